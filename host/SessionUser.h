#pragma once
// The person at the host program: answers what the system asks. In a script
// the answers are given ahead, by "answer" lines, and taken in order; at the
// terminal, a request without a given answer is asked on the terminal.

#include "platform/user/HostUser.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <vector>
#include <string>

namespace host {

class SessionUser : public xq::HostUser {
public:
    // interactive: ask on in/out when no answer was given ahead.
    SessionUser(bool interactive, std::istream& in, std::ostream& out);

    // A given answer: the kind it answers and the answer itself. Where is the
    // script place that gave it, for messages.
    void give(xq::UserRequestKind kind, xq::UserAnswer answer, std::string where);
    // An answer taken before those given so far from the index'th on (a
    // program's answers to the command it asks for come before the script's).
    void giveAt(std::size_t index, xq::UserRequestKind kind, xq::UserAnswer answer, std::string where);
    // Drops the answers given from places that start with where.
    void dropGivenAt(const std::string& where);
    // An answer that works the request's subject (a modal dialog) and answers.
    using Action = std::function<xq::UserAnswer(const xq::UserRequest&)>;
    void giveAction(xq::UserRequestKind kind, Action action, std::string where);
    std::size_t pending() const { return m_given.size(); }
    // The place of the first answer not yet taken, "" when none.
    std::string firstPendingPlace() const;
    void dropPending() { m_given.clear(); }

    xq::UserAnswer answer(const xq::UserRequest& request) override;

private:
    struct Given {
        xq::UserRequestKind kind;
        xq::UserAnswer answer;
        std::string where;
        Action action;   // when set, it answers in place of `answer`
    };
    xq::UserAnswer askTerminal(const xq::UserRequest& request);

    bool m_interactive;
    std::istream& m_in;
    std::ostream& m_out;
    std::deque<Given> m_given;
};

// The script could not answer a request: no answer given, or the next given
// answer is of another kind.
class UnansweredRequest : public std::runtime_error {
public:
    explicit UnansweredRequest(const std::string& what) : std::runtime_error(what) {}
};

// Reads an answer line's words ("pick 1A2", "int 5", "point 10,20", "cancel"...)
// into a request kind and answer; throws ScriptError when malformed.
void ParseAnswerWords(const std::vector<std::string>& words, std::size_t from, xq::UserRequestKind& kind,
                      xq::UserAnswer& answer);

} // namespace host
