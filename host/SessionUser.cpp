/*
 * Answers the system's requests to the person, from a queue filled ahead or from the terminal.
 * ParseAnswerWords turns words into a request kind and an answer; give, giveAt and giveAction put
 * answers or actions in the queue together with the script place they came from. When the system
 * asks, answer() takes the front entry, which must be of the requested kind. With the queue empty,
 * an interactive session asks at the terminal, where the typed words go through the same parser,
 * and any other session throws UnansweredRequest.
 */
#include "host/SessionUser.h"

#include <algorithm>
#include "host/DialogAnswer.h"
#include "host/ScriptLine.h"
#include "platform/os/LineExcerpt.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

namespace host {

namespace {

constexpr int kRtError = -5001;
constexpr int kRtCancel = -5002;
constexpr int kEmptyInput = 52; // ERRNO after an empty answer

// The whole text must be one number: 12x stops at the x and is refused. Empty text is tested first
// because strtod would consume nothing and still leave end at the terminator.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// Needs two or three numbers between commas; a missing z stays 0, so 10,20 gives 10, 20, 0. A
// fourth part is refused before it could be written past the array. On failure the point may
// already be partly overwritten.
bool ParsePoint(const std::string& text, double point[3]) {
    std::stringstream in(text);
    std::string part;
    int n = 0;
    point[0] = point[1] = point[2] = 0.0;
    while (std::getline(in, part, ',')) {
        if (n == 3 || !ParseNumber(part, point[n])) return false;
        ++n;
    }
    return n >= 2;
}

// 0 stands for a word that names no button, which no entry of the table uses as its code.
int ButtonCode(const std::string& word) {
    static const struct { const char* name; int code; } buttons[] = {
        {"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7},
    };
    for (const auto& b : buttons)
        if (word == b.name) return b.code;
    return 0;
}

struct KindName {
    const char* word;
    xq::UserRequestKind kind;
};
// Read in both directions: KindFromWord goes from word to kind, and askTerminal from kind back to
// word. A kind without an entry cannot be answered by words, and the terminal treats it as
// cancelled.
const KindName kKinds[] = {
    {"pick", xq::UserRequestKind::PickEntity},      {"point", xq::UserRequestKind::PickPoint},
    {"int", xq::UserRequestKind::GetInteger},       {"real", xq::UserRequestKind::GetReal},
    {"string", xq::UserRequestKind::GetString},     {"select", xq::UserRequestKind::SelectObjects},
    {"message-box", xq::UserRequestKind::MessageBox}, {"open-file", xq::UserRequestKind::OpenFileDialog},
    {"save-file", xq::UserRequestKind::SaveFileDialog}, {"popup-menu", xq::UserRequestKind::PopupMenu},
    {"dialog", xq::UserRequestKind::ModalDialog},
};

bool KindFromWord(const std::string& word, xq::UserRequestKind& kind) {
    for (const auto& k : kKinds)
        if (word == k.word) {
            kind = k.kind;
            return true;
        }
    return false;
}

std::string Join(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// What the system does that needs the person, for messages: "asks
// message-box \"...\"", "opens dialog 1860 \"Drawings to simulate\"".
std::string Asked(const xq::UserRequest& request) {
    if (request.kind == xq::UserRequestKind::ModalDialog)
        return "opens " + request.prompt + (request.caption.empty() ? std::string() : " \"" + request.caption + "\"");
    return std::string("asks ") + xq::UserRequestKindName(request.kind) + " \"" + request.prompt + "\"";
}

} // namespace

// words[from] names the kind and argc counts the words after it. With from 1, the words answer int
// 42 give the kind GetInteger, argc 1 and the integer 42. The answer is reset first, so fields
// that a kind does not set keep their defaults. On a ScriptError both kind and answer may already
// have been changed.
void ParseAnswerWords(const std::vector<std::string>& words, std::size_t from, xq::UserRequestKind& kind,
                      xq::UserAnswer& answer) {
    if (from >= words.size()) throw ScriptError("answer: say what it answers (pick, point, int, real, string, select, message-box, open-file, save-file, cancel)");
    answer = xq::UserAnswer();
    const std::string& what = words[from];
    const std::size_t argc = words.size() - from - 1;
    if (what == "cancel") {
        if (argc != 1 || !KindFromWord(words[from + 1], kind))
            throw ScriptError("answer cancel: name the request it cancels (pick, point, int, real, string, select)");
        answer.code = kRtCancel;
        // Boxes, file dialogs and modal dialogs report a cancel as 2, the code ButtonCode gives
        // for that word; the other kinds keep kRtCancel.
        if (kind == xq::UserRequestKind::MessageBox || kind == xq::UserRequestKind::OpenFileDialog ||
            kind == xq::UserRequestKind::SaveFileDialog || kind == xq::UserRequestKind::ModalDialog)
            answer.code = 2;
        return;
    }
    if (!KindFromWord(what, kind)) throw ScriptError("answer: unknown request kind '" + os::LineExcerpt(what) + "'");
    switch (kind) {
    case xq::UserRequestKind::PickEntity:
        // No handle means the person just pressed Enter: an error code plus the number that marks
        // an empty input, not a cancel.
        if (argc == 0) {
            answer.code = kRtError;
            answer.errorNumber = kEmptyInput;
        } else if (argc == 1) {
            answer.text = words[from + 1];
        } else {
            throw ScriptError("answer pick: one handle, or nothing for an empty input");
        }
        return;
    case xq::UserRequestKind::PickPoint:
        if (argc == 0) {
            answer.code = kRtError;
            answer.errorNumber = kEmptyInput;
        } else if (argc != 1 || !ParsePoint(words[from + 1], answer.point)) {
            throw ScriptError("answer point: a point as x,y or x,y,z");
        }
        return;
    case xq::UserRequestKind::GetInteger: {
        double v = 0;
        // The round trip through long long refuses fractions: 2.5 becomes 2 and no longer matches,
        // while 1e3 passes as 1000.
        if (argc != 1 || !ParseNumber(words[from + 1], v) || v != static_cast<double>(static_cast<long long>(v)))
            throw ScriptError("answer int: one whole number");
        answer.integer = static_cast<long long>(v);
        return;
    }
    case xq::UserRequestKind::GetReal:
        if (argc != 1 || !ParseNumber(words[from + 1], answer.real)) throw ScriptError("answer real: one number");
        return;
    case xq::UserRequestKind::GetString:
        // Words are joined again by single blanks, so wider gaps survive only inside quotes. No
        // words at all give an empty string, which is a valid answer.
        answer.text = Join(words, from + 1);
        return;
    case xq::UserRequestKind::SelectObjects:
        if (argc == 0) throw ScriptError("answer select: the handles of the selected objects");
        answer.handles.assign(words.begin() + static_cast<long>(from) + 1, words.end());
        return;
    case xq::UserRequestKind::MessageBox:
        // The code is stored as part of the test, after the word count has been checked.
        if (argc != 1 || (answer.code = ButtonCode(words[from + 1])) == 0)
            throw ScriptError("answer message-box: ok, cancel, yes, no, abort, retry or ignore");
        return;
    case xq::UserRequestKind::OpenFileDialog:
    case xq::UserRequestKind::SaveFileDialog: {
        if (argc < 1 || argc > 2) throw ScriptError("answer " + what + ": a path and an optional filter number");
        answer.code = 1;
        answer.text = words[from + 1];
        // Stays at the first filter when the script names none.
        double index = 1;
        if (argc == 2 && (!ParseNumber(words[from + 2], index) || index < 1))
            throw ScriptError("answer " + what + ": the filter number counts from 1");
        answer.filterIndex = static_cast<int>(index);
        return;
    }
    case xq::UserRequestKind::PopupMenu: {
        double id = 0;
        if (argc != 1 || !ParseNumber(words[from + 1], id) || id < 0)
            throw ScriptError("answer popup-menu: the id of the chosen item, 0 for none");
        answer.code = static_cast<int>(id);
        return;
    }
    // Reached for "dialog", which is in the table so that it can be cancelled but has no answer in
    // words here.
    default:
        throw ScriptError("answer: '" + os::LineExcerpt(what) + "' cannot be answered ahead");
    }
}

SessionUser::SessionUser(bool interactive, std::istream& in, std::ostream& out)
    : m_interactive(interactive), m_in(in), m_out(out) {}

// The empty Action marks a plain answer; answer() tests it to decide what to return.
void SessionUser::give(xq::UserRequestKind kind, xq::UserAnswer answer, std::string where) {
    m_given.push_back(Given{kind, std::move(answer), std::move(where), Action()});
}

// Index 0 is the answer used next. An index beyond the end is cut to the size, so 5 with two
// entries waiting appends.
void SessionUser::giveAt(std::size_t index, xq::UserRequestKind kind, xq::UserAnswer answer, std::string where) {
    index = std::min(index, m_given.size());
    m_given.insert(m_given.begin() + static_cast<long>(index), Given{kind, std::move(answer), std::move(where), Action()});
}

// Matches by prefix: "a.txt:" drops what was given at a.txt:3 and at a.txt:12. An empty place
// would drop everything.
void SessionUser::dropGivenAt(const std::string& where) {
    std::erase_if(m_given, [&where](const Given& g) { return g.where.rfind(where, 0) == 0; });
}

// The action is not run now but when its turn comes, and it then gets the request and makes the
// answer itself.
void SessionUser::giveAction(xq::UserRequestKind kind, Action action, std::string where) {
    m_given.push_back(Given{kind, xq::UserAnswer(), std::move(where), std::move(action)});
}

std::string SessionUser::firstPendingPlace() const { return m_given.empty() ? std::string() : m_given.front().where; }

xq::UserAnswer SessionUser::answer(const xq::UserRequest& request) {
    if (!m_given.empty()) {
        Given next = m_given.front();
        // Answers are used strictly in order. A wrong kind is not skipped: it throws with the
        // entry still at the front of the queue.
        if (next.kind != request.kind) {
            throw UnansweredRequest("the system " + Asked(request) + ", but the next answer (" + next.where +
                                    ") is for " + xq::UserRequestKindName(next.kind));
        }
        // Removed before the action runs, so that requests raised by the action see the following
        // entry. next is a copy and outlives the removal.
        m_given.pop_front();
        if (next.action) return next.action(request);
        return next.answer;
    }
    if (m_interactive) return askTerminal(request);
    throw UnansweredRequest("the system " + Asked(request) + " and the script gives no answer");
}

xq::UserAnswer SessionUser::askTerminal(const xq::UserRequest& request) {
    if (request.kind == xq::UserRequestKind::ModalDialog) return WorkDialogAtTerminal(request, m_in, m_out);
    xq::UserAnswer a;
    std::string prompt = request.prompt;
    while (!prompt.empty() && prompt.front() == '\n') prompt.erase(prompt.begin());
    m_out << prompt;
    if (request.kind == xq::UserRequestKind::MessageBox) m_out << " [ok/cancel/yes/no]";
    m_out << " " << std::flush;
    std::string line;
    // End of input counts as a cancel, which also ends the retries below.
    if (!std::getline(m_in, line)) {
        a.code = request.kind == xq::UserRequestKind::MessageBox ? 2 : kRtCancel;
        return a;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For a message box "cancel" is one of the buttons, so it goes on to the parser and becomes 2.
    if (line == "cancel" && request.kind != xq::UserRequestKind::MessageBox) {
        a.code = kRtCancel;
        return a;
    }
    std::vector<std::string> words{"x"};
    // Taken before the split, so the line keeps its blanks exactly as typed.
    if (request.kind == xq::UserRequestKind::GetString) {
        a.text = line;
        return a;
    }
    std::istringstream split(line);
    for (std::string w; split >> w;) words.push_back(w);
    // The first word is a placeholder that becomes the kind's own word, so the list reads like a
    // script's answer. For a pick, an empty line leaves only "pick" and so counts as an empty
    // input.
    words[0] = "";
    for (const auto& k : kKinds)
        if (k.kind == request.kind) words[0] = k.word;
    if (words[0].empty()) {
        a.code = kRtCancel;
        return a;
    }
    try {
        xq::UserRequestKind kind;
        ParseAnswerWords(words, 0, kind, a);
    } catch (const ScriptError& e) {
        m_out << e.what() << "\n";
        // Shows the prompt again and reads a new line, until one parses, cancels or the input
        // ends.
        return askTerminal(request);
    }
    return a;
}

} // namespace host
