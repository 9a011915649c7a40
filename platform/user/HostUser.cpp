/*
 * Routes each request for user input to one current user object and supplies two such users. With
 * no user installed, requests reach a fallback that cancels them. The scripted user instead holds
 * a queue of expectations, filled in advance through expect and consumed from the front, one per
 * matching request; a request out of turn throws.
 */
#include "platform/user/HostUser.h"
#include "platform/user/ScriptedUser.h"

namespace xq {

namespace {

// Nobody at the screen: every prompt is cancelled, every box closed.
class AbsentUser : public HostUser {
public:
    UserAnswer answer(const UserRequest& request) override {
        UserAnswer a;
        switch (request.kind) {
        case UserRequestKind::MessageBox:
        case UserRequestKind::ModalDialog:
        case UserRequestKind::OpenFileDialog:
        case UserRequestKind::SaveFileDialog:
            a.code = 2; // IDCANCEL
            break;
        case UserRequestKind::PopupMenu:
            a.code = 0; // nothing chosen
            break;
        // Picks, command-line prompts and selections land here; without a code set, the answer
        // would keep its default 5100, a normal result.
        default:
            a.code = -5002; // RTCAN
            break;
        }
        return a;
    }
};

AbsentUser g_absentUser;
HostUser* g_user = nullptr;

} // namespace

const char* UserRequestKindName(UserRequestKind kind) {
    switch (kind) {
    case UserRequestKind::PickEntity: return "pick-entity";
    case UserRequestKind::PickPoint: return "pick-point";
    case UserRequestKind::GetInteger: return "get-integer";
    case UserRequestKind::GetReal: return "get-real";
    case UserRequestKind::GetString: return "get-string";
    case UserRequestKind::SelectObjects: return "select";
    case UserRequestKind::MessageBox: return "message-box";
    case UserRequestKind::OpenFileDialog: return "open-file";
    case UserRequestKind::SaveFileDialog: return "save-file";
    case UserRequestKind::ModalDialog: return "dialog";
    case UserRequestKind::PopupMenu: return "popup-menu";
    }
    return "?";
}

HostUser& CurrentHostUser() { return g_user ? *g_user : g_absentUser; }

// Ownership stays with the caller. The result is null when the fallback was active, and passing
// that null back restores it.
HostUser* SetHostUser(HostUser* user) {
    HostUser* previous = g_user;
    g_user = user;
    return previous;
}

ScriptedUser& ScriptedUser::expect(UserRequestKind kind, const std::string& promptPart, UserAnswer answer) {
    return expect(kind, promptPart, Action([answer](const UserRequest&) { return answer; }));
}

ScriptedUser& ScriptedUser::expect(UserRequestKind kind, const std::string& promptPart, Action action) {
    m_queue.push_back(Expectation{kind, promptPart, std::move(action)});
    return *this;
}

UserAnswer ScriptedUser::answer(const UserRequest& request) {
    // Recorded before the checks, so a request that throws is still in the list.
    m_received.push_back(request);
    if (m_queue.empty()) {
        throw UnexpectedInteraction(std::string("unexpected ") + UserRequestKindName(request.kind) +
                                    " \"" + request.prompt + "\": nothing more was expected");
    }
    // Copied so that the action outlives the pop below.
    Expectation next = m_queue.front();
    // The kind must be equal, and a non-empty promptPart must occur, case-sensitively, in the
    // prompt or the caption: "Save" fits a box captioned "Save drawing" with an empty prompt. A
    // mismatch leaves the expectation queued.
    if (next.kind != request.kind ||
        (!next.promptPart.empty() && request.prompt.find(next.promptPart) == std::string::npos &&
         request.caption.find(next.promptPart) == std::string::npos)) {
        throw UnexpectedInteraction(std::string("unexpected ") + UserRequestKindName(request.kind) +
                                    " \"" + request.prompt + "\": expected " +
                                    UserRequestKindName(next.kind) + " \"" + next.promptPart + "\"");
    }
    m_queue.pop_front();
    return next.action(request);
}

} // namespace xq
