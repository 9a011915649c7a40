#pragma once
// A user that answers from a queue of expected requests, in order. A request
// that is not the next expected one (other kind, or a prompt that does not
// contain the expected text) is an unexpected interaction: it is recorded and
// UnexpectedInteraction is thrown, so that a test fails.

#include "platform/user/HostUser.h"

#include <deque>
#include <functional>
#include <stdexcept>

namespace xq {

class UnexpectedInteraction : public std::runtime_error {
public:
    explicit UnexpectedInteraction(const std::string& what) : std::runtime_error(what) {}
};

class ScriptedUser : public HostUser {
public:
    // What to do with a request: either a fixed answer or an action that works
    // the request's subject (e.g. sets a modal dialog's controls) and answers.
    using Action = std::function<UserAnswer(const UserRequest&)>;

    // Expects a request of this kind whose prompt contains promptPart ("" = any).
    ScriptedUser& expect(UserRequestKind kind, const std::string& promptPart, UserAnswer answer);
    ScriptedUser& expect(UserRequestKind kind, const std::string& promptPart, Action action);

    UserAnswer answer(const UserRequest& request) override;

    bool done() const { return m_queue.empty(); }
    size_t pending() const { return m_queue.size(); }
    // Every request received, in order (for assertions).
    const std::vector<UserRequest>& received() const { return m_received; }

private:
    struct Expectation {
        UserRequestKind kind;
        std::string promptPart;
        Action action;
    };
    std::deque<Expectation> m_queue;
    std::vector<UserRequest> m_received;
};

} // namespace xq
