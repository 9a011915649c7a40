/*
 * Answers a dialog the system has opened by running window actions on it, either from a prepared
 * script line or from lines typed at a terminal. MakeDialogAnswer checks the action words at once
 * and returns a function that runs them when the request arrives. WorkDialogAtTerminal prompts
 * until the dialog has ended or input runs out. Both finish with the dialog's end code, and both
 * use the same test for whether it has ended.
 */
#include "host/DialogAnswer.h"
#include "host/SessionUser.h"
#include "host/WindowActions.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/gui/Afx.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Window.h"
#include "platform/os/LineExcerpt.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace host {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The handle is tested first, so a null or destroyed window counts as ended. A window that is not
// a CDialog can end only that way.
bool Ended(CWnd* wnd, HWND h) {
    if (!::IsWindow(h)) return true;
    auto* dialog = dynamic_cast<CDialog*>(wnd);
    return dialog && dialog->HasEnded();
}

// Falls back to IDCANCEL when there is no end code to read, as when the window went away without
// its dialog being ended.
int EndCode(CWnd* wnd) {
    auto* dialog = dynamic_cast<CDialog*>(wnd);
    return dialog && dialog->HasEnded() ? dialog->GetEndCode() : IDCANCEL;
}

std::string DialogName(const xq::UserRequest& request) {
    std::string name = "dialog " + std::to_string(DialogRequestId(request));
    if (!request.caption.empty()) name += " \"" + request.caption + "\"";
    return name;
}

// A spec of digits alone is compared with the dialog's ID, so "120" never matches a dialog titled
// 120. Other text is compared with the title, ignoring case. The empty test is needed because
// all_of is true for an empty string.
bool Matches(const std::string& spec, const xq::UserRequest& request) {
    if (spec == "*") return true;
    if (!spec.empty() && std::all_of(spec.begin(), spec.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::strtoul(spec.c_str(), nullptr, 10) == DialogRequestId(request);
    return ::CompareTextNoCase(spec, request.caption) == 0;
}

std::string SpecName(const std::string& spec) {
    const bool number = !spec.empty() && std::all_of(spec.begin(), spec.end(), [](unsigned char c) { return std::isdigit(c); });
    return number ? spec : "\"" + spec + "\"";
}

// The text is passed as an argument with its length, since a string_view need not end in a NUL and
// a percent sign in it must not act as a format.
void PrintOnCommandLine(std::string_view text) {
    XQCORE10_PrintCommandLine("%.*s", static_cast<int>(text.size()), text.data());
}

std::string Join(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

} // namespace

// Takes the ID from the prompt: "dialog 120" gives 120. A prompt with another beginning, or
// without digits after the prefix, gives 0.
unsigned DialogRequestId(const xq::UserRequest& request) {
    const std::string prefix = "dialog ";
    if (request.prompt.compare(0, prefix.size(), prefix) != 0) return 0;
    return static_cast<unsigned>(std::strtoul(request.prompt.c_str() + prefix.size(), nullptr, 10));
}

DialogAnswer MakeDialogAnswer(const ScriptLine& line, std::size_t from) {
    const std::string usage = "usage: answer dialog ID|TITLE|* ACTION... (the actions end the dialog, e.g. click OK)";
    if (from >= line.words.size()) throw ScriptError(usage);
    const std::string spec = line.words[from];
    const std::vector<std::string> words = line.words;
    std::size_t pos = from + 1;
    if (pos >= words.size()) throw ScriptError(usage);
    // Checks that the words divide exactly into known actions, so a mistake is reported when the
    // line is read and not when the dialog opens. An action taking one word moves pos on by two.
    while (pos < words.size()) {
        const WindowActionInfo* action = FindWindowAction(Lower(words[pos]));
        if (!action) throw ScriptError("answer dialog: '" + os::LineExcerpt(words[pos]) + "' is no window action");
        if (words.size() - pos - 1 < action->words) throw ScriptError(std::string("answer dialog: usage: ") + action->usage);
        pos += 1 + action->words;
    }
    const std::string where = line.where();
    const std::size_t first = from + 1;
    // Captures copies, because the function may run long after the script line is gone.
    return [spec, words, where, first](const xq::UserRequest& request) -> xq::UserAnswer {
        const std::string place = "the answer at " + where;
        if (!Matches(spec, request))
            throw UnansweredRequest("the system opens " + DialogName(request) + ", but " + place + " is for dialog " + SpecName(spec));
        CWnd* wnd = static_cast<CWnd*>(request.subject);
        HWND h = wnd ? wnd->m_hWnd : nullptr;
        std::size_t pos = first;
        while (pos < words.size()) {
            // Tested before each action, so words left over after the dialog has ended are an
            // error and not silently dropped.
            if (Ended(wnd, h))
                throw UnansweredRequest(DialogName(request) + " ended before '" + os::LineExcerpt(Join(words, pos)) + "' of " + place);
            // RunWindowAction moves pos past the words it uses, and the loop depends on that to
            // finish. The start is kept so that an error can name the action that failed.
            const std::size_t start = pos;
            try {
                RunWindowAction(h, words, pos, PrintOnCommandLine);
            } catch (const ScriptError& e) {
                throw UnansweredRequest(place + ", '" + os::LineExcerpt(words[start]) + "' on " + DialogName(request) + ": " + e.what());
            }
        }
        // Running out of actions is not enough: the dialog must have ended, or there is no code to
        // answer with.
        if (!Ended(wnd, h))
            throw UnansweredRequest(DialogName(request) + " is still open after " + place +
                                    "; its last action should end it (click OK, click Cancel...)");
        xq::UserAnswer answer;
        answer.code = EndCode(wnd);
        return answer;
    };
}

// Errors are printed and the prompt returns, so a mistyped action leaves the dialog open for
// another try. End of input answers IDCANCEL.
xq::UserAnswer WorkDialogAtTerminal(const xq::UserRequest& request, std::istream& in, std::ostream& out) {
    CWnd* wnd = static_cast<CWnd*>(request.subject);
    HWND h = wnd ? wnd->m_hWnd : nullptr;
    const Print print = [&out](std::string_view text) { out << text; };
    out << "\n" << DialogName(request) << " is open; work it with window actions ('help' lists them)\n";
    if (::IsWindow(h)) out << ShowWindowText(h);
    int number = 0;
    while (!Ended(wnd, h)) {
        out << "Dialog> " << std::flush;
        std::string text;
        if (!std::getline(in, text)) {
            out << "\n";
            xq::UserAnswer cancelled;
            cancelled.code = IDCANCEL;
            return cancelled;
        }
        // Counted before parsing, so blank and faulty lines have numbers too.
        ++number;
        try {
            ScriptLine line = ParseScriptLine("<terminal>", number, text);
            if (line.empty()) continue;
            const std::string name = Lower(line.words[0]);
            if (name == "help") {
                for (const auto& a : WindowActionTable()) out << "  " << a.usage << " -- " << a.help << "\n";
                continue;
            }
            // A terminal line holds one action, so the word count must match exactly, unlike an
            // answer line where further actions may follow. An unknown name passes this test and
            // is left to RunWindowAction.
            const WindowActionInfo* action = FindWindowAction(name);
            if (action && line.words.size() - 1 != action->words)
                throw ScriptError(std::string("usage: ") + action->usage);
            std::size_t pos = 0;
            RunWindowAction(h, line.words, pos, print);
        } catch (const ScriptError& e) {
            out << "error: " << e.what() << "\n";
        }
    }
    xq::UserAnswer answer;
    answer.code = EndCode(wnd);
    return answer;
}

} // namespace host
