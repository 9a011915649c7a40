#pragma once
// The host program's session: the open drawings, the person answering, and
// the lines it runs -- its own commands (open, save, list...) and the host
// commands registered on the command stack.

#include "host/KeyDuringLine.h"
#include "host/ScriptLine.h"
#include "host/SessionOutput.h"
#include "host/SessionUser.h"
#include "host/WindowActions.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

class XqApDocument;

namespace host {

class HostSession {
public:
    HostSession(SessionOutput& out, SessionUser& user);
    ~HostSession();

    // Runs one line; throws ScriptError when it cannot be carried out.
    // Returns false when the line ends the session (quit).
    bool run(const ScriptLine& line);
    // Runs every line of a script file; false when a line fails (the error is
    // printed to err as "file:line: error: ...").
    bool runScript(const std::string& path, std::ostream& err, bool& quit);
    // Reads lines from a terminal until quit or end of input; errors are
    // printed and the session goes on.
    void runInteractive(std::istream& in, std::ostream& err);
    // The end of a script: answers given but never asked for are an error.
    void finish();

    // Where "run-state" reads the open simulator's run state: the text, or
    // nothing while no simulator is open.
    using RunStateSource = std::function<std::optional<std::string>()>;
    void setRunStateSource(RunStateSource source) { m_runState = std::move(source); }

    // The library entry that "route-list-export" calls (project, output
    // folder, file name, overwrite flag, page-columns flag; 1 or 0).
    using BatchRouteExport = std::function<int(const char*, const char*, const char*, int, int)>;
    void setBatchRouteExport(BatchRouteExport entry) { m_batchRouteExport = std::move(entry); }

    // Opens a drawing, or every drawing of a folder in name order.
    void open(const std::string& path);

private:
    using Handler = void (HostSession::*)(const ScriptLine&);
    struct Builtin {
        Handler handler;
        const char* usage;
        const char* help;
    };

    void cmdOpen(const ScriptLine& line);
    void cmdClose(const ScriptLine& line);
    void cmdCurrent(const ScriptLine& line);
    void cmdDrawings(const ScriptLine& line);
    void cmdList(const ScriptLine& line);
    void cmdSave(const ScriptLine& line);
    void cmdSaveAs(const ScriptLine& line);
    void cmdSvg(const ScriptLine& line);
    void cmdAnswer(const ScriptLine& line);
    void cmdEcho(const ScriptLine& line);
    void cmdOptions(const ScriptLine& line);
    void cmdHelp(const ScriptLine& line);
    void cmdPressDuringRun(const ScriptLine& line);
    void cmdRunState(const ScriptLine& line);
    void cmdRouteListExport(const ScriptLine& line);
    void cmdCheckLine(const ScriptLine& line);
    void runHostCommand(const ScriptLine& line);
    void cmdPump(const ScriptLine& line);
    void cmdWaitWindow(const ScriptLine& line);
    // Runs the lines other programs have asked for (answers and host
    // commands only); their errors are printed and the session goes on.
    void runProgramLines();

    XqApDocument* findDocument(const std::string& name) const;
    XqApDocument* documentArgument(const ScriptLine& line, std::size_t index) const;
    void openFile(const std::string& path);

    SessionOutput& m_out;
    SessionUser& m_user;
    std::map<std::string, Builtin> m_builtins;
    WindowLines m_windows;   // the lines over the system's windows
    std::optional<KeyPress> m_keyPress; // pressed during the next line
    RunStateSource m_runState;
    BatchRouteExport m_batchRouteExport;
    std::deque<std::string> m_programLines; // asked for by other programs, not yet run
    bool m_inProgramLines = false;
};

} // namespace host
