/*
 * Carries out a session line by line, from a script or from a terminal. Both readers parse a line
 * and hand it to run(), which tries the built-in commands, then the window actions, then the
 * commands of the host's command stack. Answers and a key given on earlier lines wait in the
 * session until a later line uses them, and finish() reports those left over. Lines sent by other
 * programs are queued as they arrive and run only from a pump line. Failures travel as
 * ScriptError: a script stops at the first, a terminal session goes on.
 */
#include "host/HostSession.h"

#include "platform/product/ui/OptionTree.h"
#include "host/CheckLines.h"
#include "host/DialogAnswer.h"
#include "host/DrawingListing.h"
#include "host/LineHandling.h"
#include "host/SvgRender.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/core/XqCommandStack.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/gui/ProgramLink.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"
#include "platform/os/LineExcerpt.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/ui/OptionTree.h"
#include "platform/user/ScriptedUser.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace host {

namespace fs = std::filesystem;

namespace {

// The character goes through unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 become where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsDrawingFile(const fs::path& p) { return Lower(p.extension().string()) == ".dxf"; }

std::string Title(const XqApDocument* doc) { return doc ? doc->title() : std::string(); }

} // namespace

// Fills the command table and hooks the session into the command line output and the program link.
// Both hooks capture this, so the object must stay at its address until the destructor has removed
// them.
HostSession::HostSession(SessionOutput& out, SessionUser& user) : m_out(out), m_user(user) {
    m_builtins = {
        {"open", {&HostSession::cmdOpen, "open PATH...", "open drawings, or every drawing of a folder"}},
        {"close", {&HostSession::cmdClose, "close [DRAWING]", "close a drawing (the current one by default)"}},
        {"current", {&HostSession::cmdCurrent, "current DRAWING", "make a drawing the current one"}},
        {"drawings", {&HostSession::cmdDrawings, "drawings", "list the open drawings; * marks the current one"}},
        {"list", {&HostSession::cmdList, "list [DRAWING] [layers|blocks|entities]...", "show what a drawing holds"}},
        {"save", {&HostSession::cmdSave, "save [DRAWING]", "save a drawing to its file"}},
        {"save-as", {&HostSession::cmdSaveAs, "save-as PATH", "save the current drawing under another name"}},
        {"svg", {&HostSession::cmdSvg, "svg PATH [DRAWING]", "render a drawing with its marks to an SVG file"}},
        {"answer", {&HostSession::cmdAnswer, "answer KIND [VALUE...]", "give the answer to the next request of that kind"}},
        {"echo", {&HostSession::cmdEcho, "echo TEXT", "print a text"}},
        {"options", {&HostSession::cmdOptions, "options PAGE",
                     "open the product's option dialog at a page of its tree, as a modal dialog (answer dialog Options ...)"}},
        {"help", {&HostSession::cmdHelp, "help", "list the host's own commands"}},
        {"run-state", {&HostSession::cmdRunState, "run-state",
                       "print the simulator's steps shown and latest, stop points and how the last run ended"}},
        {"route-list-export", {&HostSession::cmdRouteListExport, "route-list-export PROJECT FOLDER FILE OVERWRITE PAGES",
                               "call the library's batch route-list export (entry 1016) and print its result"}},
        {"press-during-run", {&HostSession::cmdPressDuringRun, "press-during-run KEY [after N steps|after T ms|after T s]",
                              "press a key while the next line runs (Esc during a long run)"}},
    };
    m_builtins["pump"] = {&HostSession::cmdPump, "pump [T ms|T s] | pump until TITLE [T ms|T s]",
                          "deliver the messages other programs sent and run the commands they ask for, for a while "
                          "or until a window of that title is there"};
    m_builtins["wait-window"] = {&HostSession::cmdWaitWindow, "wait-window [gone] TITLE [T ms|T s]",
                                 "deliver window messages until a window of that title is there (or gone); default 10 s"};
    // All check lines share one handler, which finds its entry again by name. run() searches with
    // the word in lower case, so a name in that table has to be lower case to be found; one equal
    // to a built-in above replaces it.
    for (const CheckLine& c : CheckLineTable()) m_builtins[c.name] = {&HostSession::cmdCheckLine, c.usage, c.help};
    XqSetCommandLineSink([this](std::string_view text) { m_out.write(text); });
    // Programs the system starts talk to the host over a socket in the
    // user's own temporary folder.
    std::string folder;
    // The process id in the socket name keeps two sessions of one user apart. When there is no
    // private folder or listening fails, the session goes on without the program link. The handler
    // only queues what arrives; runProgramLines carries it out later.
    if (os::PrivateTempFolder(folder) &&
        xq::gui::ListenForPrograms(folder + "host-" + std::to_string(getpid()) + ".sock"))
        xq::gui::SetProgramLinesHandler(
            [this](const std::string& lines, DWORD) { m_programLines.push_back(lines); });
}

// Takes back the callbacks that capture this, so that neither a late program message nor command
// output reaches a session that is gone.
HostSession::~HostSession() {
    xq::gui::SetProgramLinesHandler({});
    xq::gui::StopListening();
    XqSetCommandLineSink(XqCommandLineSink());
}

// Returns false only for quit or exit, which are recognised before the line is echoed; an empty
// line does nothing and leaves a waiting key in place. Failures of the kinds caught below leave as
// ScriptError, so the callers need to handle just that one type.
bool HostSession::run(const ScriptLine& line) {
    if (line.empty()) return true;
    const std::string name = Lower(line.words[0]);
    if (name == "quit" || name == "exit") return false;
    m_out.startLine();
    m_out.write("Command: " + line.rest(0) + "\n");
    auto it = m_builtins.find(name);
    // A key given ahead is pressed while this line runs.
    std::optional<KeyPress> press;
    // The waiting key belongs to this line and is taken out of the session, so it cannot be
    // pressed during a later one. A press-during-run line leaves it where it is, so that its
    // handler can refuse a second key.
    if (it == m_builtins.end() || name != "press-during-run") press.swap(m_keyPress);
    // Lives outside the try block because it has to cover the whole line and be asked afterwards
    // whether the key was pressed.
    std::optional<KeyDuringLine> keyboard;
    if (press) keyboard.emplace(*press);
    try {
        // Built-in names come first, so a window action or host command of the same name cannot be
        // reached by typing it.
        if (it != m_builtins.end()) {
            (this->*(it->second.handler))(line);
        } else if (m_windows.handles(name)) {
            m_windows.run(line, [this](std::string_view text) { m_out.write(text); });
        } else {
            runHostCommand(line);
        }
    } catch (const UnansweredRequest& e) {
        throw ScriptError(e.what());
    } catch (const xq::UnexpectedInteraction& e) {
        throw ScriptError(e.what());
    }
    // Reached only when the line itself succeeded; a line that failed reports its own error and
    // not the key.
    if (keyboard && !keyboard->pressed())
        throw ScriptError("the key " + press->keyName + " (" + press->where +
                          ") was not pressed: nothing looked at the keyboard long enough during the line");
    m_out.startLine();
    return true;
}

namespace {

// "T ms" or "T s" from index on, in milliseconds; fallback when absent.
DWORD WaitTime(const ScriptLine& line, std::size_t index, DWORD fallback, const char* usage) {
    // The time is either wholly absent or exactly two words that end the line: "2 s" gives 2000,
    // while "2" alone or a third word is a usage error.
    if (line.words.size() == index) return fallback;
    if (line.words.size() != index + 2) throw ScriptError(std::string("usage: ") + usage);
    const std::string& n = line.words[index];
    const std::string unit = Lower(line.words[index + 1]);
    // Only plain digits pass, so a sign or a fraction such as 1.5 is refused.
    if (n.empty() || n.size() > 7 || n.find_first_not_of("0123456789") != std::string::npos ||
        (unit != "ms" && unit != "s"))
        throw ScriptError(std::string("usage: ") + usage);
    const DWORD value = static_cast<DWORD>(std::stoul(n));
    return unit == "s" ? value * 1000 : value;
}

// Uses the steady clock, so setting the system time during a wait neither shortens nor prolongs
// it.
DWORD MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// The title must match exactly, upper and lower case included, and windows with a parent do not
// count.
bool HasWindowTitled(const std::string& title) {
    for (HWND h : xq::gui::TopLevelWindows())
        if (IsWindow(h) && GetParent(h) == nullptr && GetWindowTextString(h) == title) return true;
    return false;
}

} // namespace

// Each round delivers messages, runs what programs asked for and then the queued commands, and
// only then looks at the window and the clock. A plain "pump" has a time of 0 and so makes exactly
// one round.
void HostSession::cmdPump(const ScriptLine& line) {
    const char* usage = "pump [T ms|T s] | pump until TITLE [T ms|T s]";
    // "until TITLE": as long as it takes a window of that title to come (a
    // program's sign that it has done what the session waits for), at most
    // T (default 10 s).
    const bool until = line.words.size() > 1 && Lower(line.words[1]) == "until";
    if (until && line.words.size() < 3) throw ScriptError(std::string("usage: ") + usage);
    // With "until" the time starts at word 3, after the title; without it, at word 1.
    const DWORD ms = until ? WaitTime(line, 3, 10000, usage) : WaitTime(line, 1, 0, usage);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        xq::gui::PumpMessages();
        runProgramLines();
        // Commands the system queued while it handled a message (the host
        // runs them when idle, as after a line).
        XqApDocManager::instance().runQueuedCommands();
        // Tested before the time limit, so a window that appears in the last round still counts.
        if (until && HasWindowTitled(line.words[2])) break;
        const DWORD waited = MillisecondsSince(start);
        if (waited >= ms) {
            if (until)
                throw ScriptError("no window '" + os::LineExcerpt(line.words[2]) + "' came within " +
                                  std::to_string(ms) + " ms");
            break;
        }
        // Polls for the rest of the time but at most 50 ms a round, so that windows and queued
        // commands are looked at regularly: with 120 ms asked for and 100 passed, 20 are left.
        xq::gui::PollProgramLinks(std::min<DWORD>(ms - waited, 50));
    }
}

// Unlike pump, it runs neither program lines nor queued commands; these stay queued while it
// waits.
void HostSession::cmdWaitWindow(const ScriptLine& line) {
    const char* usage = "wait-window [gone] TITLE [T ms|T s]";
    // "gone" is a keyword only when another word follows; "wait-window gone" alone waits for a
    // window with the title gone.
    const bool gone = line.words.size() > 2 && Lower(line.words[1]) == "gone";
    const std::size_t at = gone ? 2 : 1;
    if (line.words.size() <= at) throw ScriptError(std::string("usage: ") + usage);
    const std::string& title = line.words[at];
    const DWORD ms = WaitTime(line, at + 1, 10000, usage);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // What programs ask the host to run waits for a pump line, so that
        // it comes at the same place of the session however fast they are.
        xq::gui::PumpMessages();
        // One comparison serves both forms: without "gone" the window has to be there, with it the
        // window has to be missing.
        if (HasWindowTitled(title) != gone) return;
        const DWORD waited = MillisecondsSince(start);
        if (waited >= ms)
            throw ScriptError("no window '" + os::LineExcerpt(title) + "' " + (gone ? "went away" : "came") +
                              " within " + std::to_string(ms) + " ms");
        xq::gui::PollProgramLinks(std::min<DWORD>(ms - waited, 50));
    }
}

void HostSession::runProgramLines() {
    // A command run below can lead back here. The inner call returns at once, and the outer loop
    // picks up whatever was added meanwhile, so texts run one after another in the order they
    // came.
    if (m_inProgramLines) return;
    m_inProgramLines = true;
    while (!m_programLines.empty()) {
        // Copied before the pop, since the queue may grow or shrink while the commands of this
        // text run.
        const std::string text = m_programLines.front();
        m_programLines.pop_front();
        std::istringstream lines(text);
        std::string one;
        int number = 0;
        // The place in the answer queue for the program's next answer: its first goes to 0, its
        // second to 1, both ahead of the script's and in the order the program gave them.
        std::size_t answers = 0;
        try {
            while (std::getline(lines, one)) {
                // The name "<program>" marks where these answers come from; dropGivenAt selects by
                // the same text, so the two have to stay in step.
                const ScriptLine line = ParseScriptLine("<program>", ++number, one);
                if (line.empty()) continue;
                if (Lower(line.words[0]) == "answer") {
                    // Its own answers go first: the script's answers are for
                    // what the script's lines ask.
                    xq::UserRequestKind kind;
                    xq::UserAnswer answer;
                    ParseAnswerWords(line.words, 1, kind, answer);
                    // Only the word form of an answer is understood here; the dialog actions and
                    // menu texts that cmdAnswer handles itself are not.
                    m_user.giveAt(answers++, kind, answer, line.where());
                } else if (line.words.size() == 1 && XqHostCommandStack().lookup(line.words[0])) {
                    run(line);
                    // Each command gets only the answers given just before it. What it left is
                    // dropped, and counting starts again at the front for the next one.
                    m_user.dropGivenAt("<program>:");
                    answers = 0;
                } else {
                    throw ScriptError("a program may ask only for answers and host commands, not '" +
                                      os::LineExcerpt(line.rest(0)) + "'");
                }
            }
        } catch (const ScriptError& e) {
            m_out.startLine();
            m_out.write("<program>:" + std::to_string(number) + ": error: " + e.what() + "\n");
        }
        // Answers a program gave and its command did not take are not the script's.
        m_user.dropGivenAt("<program>:");
    }
    m_inProgramLines = false;
}

// Returns false when the script cannot be read or a line fails, after writing the reason to err;
// the lines after a failed one are not run. quit is set only once the script has been opened, and
// is true when a quit line ended it.
bool HostSession::runScript(const std::string& path, std::ostream& err, bool& quit) {
    // A script may come through a pipe (/dev/stdin, a shell's <(...)), so
    // only a folder is refused before reading: it opens as a stream and
    // would read as an empty script.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        err << path << ": error: cannot read the script: is a folder\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": error: cannot read the script\n";
        return false;
    }
    quit = false;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        ScriptLine line;
        try {
            // Parsing stands inside the try block as well, so a malformed line stops the script
            // with its line number just like one that fails to run.
            line = ParseScriptLine(path, number, text);
            if (!run(line)) {
                quit = true;
                break;
            }
        } catch (const ScriptError& e) {
            m_out.startLine();
            err << path << ":" << number << ": error: " << e.what() << "\n";
            return false;
        }
    }
    return true;
}

// Runs until quit or the end of the input. An error is shown and the next line is read, since the
// person can correct it.
void HostSession::runInteractive(std::istream& in, std::ostream& err) {
    std::string text;
    int number = 0;
    for (;;) {
        m_out.startLine();
        // The prompt has no line end, so it is flushed to be visible before the read blocks.
        m_out.stream() << "Command> " << std::flush;
        if (!std::getline(in, text)) break;
        ++number;
        try {
            ScriptLine line = ParseScriptLine("<terminal>", number, text);
            if (!run(line)) break;
        } catch (const ScriptError& e) {
            m_out.startLine();
            err << "error: " << e.what() << "\n";
        }
    }
    m_out.startLine();
}

// Meant for the end of a session: an answer or key that nothing used is an error, as the session
// did not go as its lines expected. Each is cleared before the throw, so a second call does not
// report it again; with both left over, the first call names the answer and the next one the key.
void HostSession::finish() {
    if (m_user.pending() > 0) {
        // The place has to be read before dropPending empties the queue.
        std::string where = m_user.firstPendingPlace();
        m_user.dropPending();
        throw ScriptError("the answer given at " + where + " was never asked for");
    }
    if (m_keyPress) {
        const std::string where = m_keyPress->where;
        m_keyPress.reset();
        throw ScriptError("the key given at " + where + " has no line after it to be pressed during");
    }
}

void HostSession::open(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        openFile(path);
        return;
    }
    // A project folder opens as the current project, with its drawings in
    // project order; any other folder opens its drawings in name order. The
    // first drawing of the folder is the current one afterwards.
    std::vector<std::string> files;
    if (fs::exists(fs::path(path) / "project.tvkprj", ec)) {
        std::string error;
        if (!QBPRJ_OpenProject(path, &error)) throw ScriptError(error.empty() ? "cannot open project " + path : error);
        WelkoProject* project = KARVOPJT_CurrentProject();
        m_out.write("Opened project " + project->name() + "\n");
        for (const auto& drawing : project->drawings()) files.push_back(drawing->path());
    } else {
        std::vector<fs::path> found;
        // Looks only at the folder itself, not at folders inside it, and takes .dxf in upper or
        // lower case. If the folder cannot be read, the loop has no entries and the error for no
        // drawings follows.
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file() && IsDrawingFile(entry.path())) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        for (const auto& f : found) files.push_back(f.string());
    }
    if (files.empty()) throw ScriptError("no drawings in folder " + path);
    XqApDocument* first = nullptr;
    // A drawing that cannot be opened ends the loop with its error; those opened before it stay
    // open.
    for (const auto& f : files) {
        openFile(f);
        // Taken from the manager right after the first file, as openFile returns no document.
        if (!first) first = XqApDocManager::instance().curDocument();
    }
    if (first) XqApDocManager::instance().setCurDocument(first, true);
}

void HostSession::openFile(const std::string& path) {
    XqApDocument* doc = nullptr;
    XqStatus st = XqApDocManager::instance().openDocument(path, doc);
    // The manager's own explanation is preferred; the status text serves when it has none.
    if (st != eOk || !doc) {
        std::string why = XqApDocManager::instance().lastError();
        throw ScriptError(why.empty() ? path + ": cannot open the drawing (" + XqStatusText(st) + ")" : why);
    }
    m_out.write("Opened " + doc->title() + "\n");
}

// Asks the manager first, then compares without regard to case, with the file extension or without
// it: "plan" finds Plan.dxf. Returns null when nothing matches, and the first document in the
// manager's order when several do.
XqApDocument* HostSession::findDocument(const std::string& name) const {
    XqApDocManager& dm = XqApDocManager::instance();
    if (XqApDocument* doc = dm.findDocument(name)) return doc;
    const std::string want = Lower(name);
    for (XqApDocument* doc : dm.documents()) {
        if (Lower(doc->title()) == want) return doc;
        if (Lower(fs::path(doc->title()).stem().string()) == want) return doc;
    }
    return nullptr;
}

// A word at index must name an open drawing; an index past the end of the line means the current
// drawing. It never returns null, so the handlers use the result unchecked.
XqApDocument* HostSession::documentArgument(const ScriptLine& line, std::size_t index) const {
    if (index < line.words.size()) {
        XqApDocument* doc = findDocument(line.words[index]);
        if (!doc) throw ScriptError("no open drawing '" + os::LineExcerpt(line.words[index]) + "'");
        return doc;
    }
    XqApDocument* doc = XqApDocManager::instance().curDocument();
    if (!doc) throw ScriptError("no drawing is open");
    return doc;
}

void HostSession::cmdOpen(const ScriptLine& line) {
    if (line.words.size() < 2) throw ScriptError("usage: open PATH...");
    for (std::size_t i = 1; i < line.words.size(); ++i) open(line.words[i]);
}

void HostSession::cmdClose(const ScriptLine& line) {
    XqApDocument* doc = documentArgument(line, 1);
    // The title is read before the close, after which doc must not be used.
    std::string title = Title(doc);
    XqApDocManager::instance().closeDocument(doc);
    m_out.write("Closed " + title + "\n");
}

void HostSession::cmdCurrent(const ScriptLine& line) {
    if (line.words.size() != 2) throw ScriptError("usage: current DRAWING");
    XqApDocument* doc = documentArgument(line, 1);
    XqApDocManager::instance().setCurDocument(doc, true);
    m_out.write("Current drawing: " + Title(doc) + "\n");
}

void HostSession::cmdDrawings(const ScriptLine&) {
    XqApDocManager& dm = XqApDocManager::instance();
    for (XqApDocument* doc : dm.documents())
        m_out.write(std::string(doc == dm.curDocument() ? "* " : "  ") + doc->title() + "\n");
}

// A drawing can be named only as the first word: "list Plan layers" works, "list layers Plan" is a
// usage error. The part names win over drawings, so a drawing called layers.dxf has to be given
// with its extension.
void HostSession::cmdList(const ScriptLine& line) {
    std::size_t i = 1;
    XqApDocument* doc = nullptr;
    unsigned parts = 0;
    for (; i < line.words.size(); ++i) {
        std::string w = Lower(line.words[i]);
        if (w == "layers") parts |= kListLayers;
        else if (w == "blocks") parts |= kListBlocks;
        else if (w == "entities") parts |= kListEntities;
        else if (!doc && i == 1) doc = documentArgument(line, 1);
        else throw ScriptError("usage: list [DRAWING] [layers|blocks|entities]...");
    }
    // The index just past the last word makes documentArgument choose the current drawing.
    if (!doc) doc = documentArgument(line, line.words.size());
    if (parts == 0) parts = kListAll;
    std::ostringstream text;
    ListDrawing(text, *doc->database(), doc->title(), parts);
    m_out.write(text.str());
}

void HostSession::cmdSave(const ScriptLine& line) {
    XqApDocument* doc = documentArgument(line, 1);
    XqStatus st = XqApDocManager::instance().saveDocument(doc);
    if (st != eOk) {
        std::string why = XqApDocManager::instance().lastError();
        throw ScriptError(why.empty() ? std::string("cannot save ") + doc->title() : why);
    }
    m_out.write("Saved " + doc->title() + "\n");
}

void HostSession::cmdSaveAs(const ScriptLine& line) {
    if (line.words.size() != 2) throw ScriptError("usage: save-as PATH");
    // The line has exactly two words here, so index 2 is past the end and the current drawing is
    // the one saved.
    XqApDocument* doc = documentArgument(line, 2);
    XqStatus st = XqApDocManager::instance().saveDocumentAs(doc, line.words[1]);
    if (st != eOk) {
        std::string why = XqApDocManager::instance().lastError();
        throw ScriptError(why.empty() ? "cannot save " + line.words[1] : why);
    }
    m_out.write("Saved " + fs::path(line.words[1]).filename().string() + "\n");
}

void HostSession::cmdSvg(const ScriptLine& line) {
    if (line.words.size() < 2 || line.words.size() > 3) throw ScriptError("usage: svg PATH [DRAWING]");
    XqApDocument* doc = documentArgument(line, 2);
    std::string why;
    SvgNotDrawn notDrawn;
    if (!WriteDrawingSvg(*doc->database(), line.words[1], why, &notDrawn)) throw ScriptError(why);
    m_out.write("Rendered " + doc->title() + " to " + fs::path(line.words[1]).filename().string() + "\n");
    // Content that could not be drawn is not a failure: the file is written, and a further line
    // tells what is left out of it.
    if (const std::string left = NotDrawnLine(notDrawn); !left.empty()) m_out.write(left + "\n");
}

// Takes three forms: dialog actions, a menu item named by its text, and answers made of plain
// words. The first two are stored as functions, because they can be worked out only when the
// request comes.
void HostSession::cmdAnswer(const ScriptLine& line) {
    if (line.words.size() > 1 && Lower(line.words[1]) == "dialog") {
        m_user.giveAction(xq::UserRequestKind::ModalDialog, MakeDialogAnswer(line, 2), line.where());
        return;
    }
    // A value of digits alone is left to ParseAnswerWords below; a single other character, as in
    // "Row 2", makes it a text to look for.
    if (line.words.size() == 3 && Lower(line.words[1]) == "popup-menu" &&
        line.words[2].find_first_not_of("0123456789") != std::string::npos) {
        // An item named by its text: looked up in the menu when it is shown.
        const std::string text = line.words[2];
        const std::string where = line.where();
        // Captures copies, because the function runs during a later line, when this one is gone.
        m_user.giveAction(xq::UserRequestKind::PopupMenu, [text, where](const xq::UserRequest& request) {
            xq::UserAnswer answer;
            try {
                answer.code = static_cast<int>(FindPopupMenuItem(static_cast<HMENU>(request.subject), text));
            } catch (const ScriptError& e) {
                // Thrown as an unanswered request with the place of the answer line, since the
                // line running by then is another one; run() makes a ScriptError of it.
                throw UnansweredRequest(std::string(e.what()) + " (" + where + ")");
            }
            return answer;
        }, where);
        return;
    }
    xq::UserRequestKind kind;
    xq::UserAnswer answer;
    ParseAnswerWords(line.words, 1, kind, answer);
    m_user.give(kind, answer, line.where());
}

void HostSession::cmdPressDuringRun(const ScriptLine& line) {
    if (line.words.size() < 2) throw ScriptError("usage: press-during-run KEY [after N steps|after T ms|after T s]");
    // Only one key can wait at a time. The next line that is not empty takes it, whether or not
    // that line ever looks at the keyboard.
    if (m_keyPress) throw ScriptError("a key (" + m_keyPress->where + ") is already waiting for the next line");
    m_keyPress = ParseKeyPress(line.words, 1, VirtualKeyOfName(line.words[1]), line.where());
}

void HostSession::cmdRunState(const ScriptLine& line) {
    if (line.words.size() != 1) throw ScriptError("usage: run-state");
    // No callback set and a callback without a result are treated alike: there is no simulator to
    // report on.
    const std::optional<std::string> text = m_runState ? m_runState() : std::nullopt;
    if (!text) throw ScriptError("no simulator is open");
    m_out.write("Run state: " + *text + "\n");
}

void HostSession::cmdRouteListExport(const ScriptLine& line) {
    const char* usage = "usage: route-list-export PROJECT FOLDER FILE OVERWRITE PAGES (the flags 0 or 1)";
    if (line.words.size() != 6) throw ScriptError(usage);
    // Accepts exactly 0 or 1, so that a misplaced word is not taken for a flag. Both flags are
    // checked before the library is looked for.
    const auto flag = [&](const std::string& word) {
        if (word != "0" && word != "1") throw ScriptError(usage);
        return word == "1" ? 1 : 0;
    };
    const int overwrite = flag(line.words[4]);
    const int pages = flag(line.words[5]);
    if (!m_batchRouteExport) throw ScriptError("the library is not loaded: no route-list export");
    const int result = m_batchRouteExport(line.words[1].c_str(), line.words[2].c_str(), line.words[3].c_str(),
                                          overwrite, pages);
    // The result is printed as it came and not judged; a script sees the number whatever it is.
    m_out.write("Route-list export: " + std::to_string(result) + "\n");
}

void HostSession::cmdCheckLine(const ScriptLine& line) {
    const std::string name = Lower(line.words[0]);
    for (const CheckLine& c : CheckLineTable())
        if (name == c.name) return c.run(line, m_out);
}

void HostSession::cmdOptions(const ScriptLine& line) {
    if (line.words.size() != 2) throw ScriptError("usage: options PAGE");
    const std::string& path = line.words[1];
    // Checked before the dialog is made, so that a mistyped page gets an error listing the pages
    // there are.
    if (!WELKOOPT_FindPage(path)) {
        std::string pages;
        for (const WelkoOptionTreeEntry& e : WELKOOPT_ListPages()) pages += (pages.empty() ? "" : ", ") + e.path;
        throw ScriptError("the option tree has no page \"" + path + "\" (pages: " + (pages.empty() ? "none" : pages) +
                          ")");
    }
    WelkoOptionDialog dialog;
    // Returns only when the dialog has ended, so a script has to give its dialog answer on a line
    // before this one.
    const int code = dialog.DoModal(path);
    if (code < 0) throw ScriptError("the option page \"" + path + "\" cannot be shown");
    // A code that is neither negative nor IDOK is reported as Cancel.
    m_out.write(std::string("Options: ") + (code == IDOK ? "OK" : "Cancel") + "\n");
}

void HostSession::cmdEcho(const ScriptLine& line) { m_out.write(line.rest(1) + "\n"); }

void HostSession::cmdHelp(const ScriptLine&) {
    for (const auto& [name, b] : m_builtins) m_out.write("  " + std::string(b.usage) + " -- " + b.help + "\n");
    // Written by hand because run() handles quit before it looks at the table; the two window
    // lines below are not in the table either.
    m_out.write("  quit -- end the session\n");
    m_out.write("On windows (the one chosen, else the window in front):\n");
    m_out.write("  windows -- list the open windows; * marks the one the actions go to\n");
    m_out.write("  window TITLE|ID -- choose the window to work on\n");
    for (const auto& a : WindowActionTable()) m_out.write("  " + std::string(a.usage) + " -- " + a.help + "\n");
    const auto groups = XqHostCommandStack().groups();
    for (const auto& group : groups) {
        m_out.write("Commands of " + group + ":\n");
        for (const XqCommand* c : XqHostCommandStack().commandsOfGroup(group)) m_out.write("  " + c->globalName + "\n");
    }
}

// The last resort of run(), so a mistyped built-in ends here too. The word count is tested before
// the name, so an unknown name with words after it gets the message about answers.
void HostSession::runHostCommand(const ScriptLine& line) {
    if (line.words.size() != 1)
        throw ScriptError("a host command takes no words after it; give its answers with 'answer' lines first");
    // The word as typed, not the lower-case form that run() used for its own table.
    const std::string& name = line.words[0];
    if (!XqHostCommandStack().lookup(name)) throw ScriptError("unknown command '" + os::LineExcerpt(name) + "'");
    // What a command lets escape ends up in the host's command dispatch: the
    // command has failed, the line is not carried out.
    RunLineHandling([&name] { XqRunCommand(name); }, "the command " + name + " failed: ");
}

} // namespace host
