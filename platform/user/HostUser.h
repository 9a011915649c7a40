#pragma once
// The person at the screen. Whatever the system asks of a user -- a pick in a
// drawing, a prompt on the command line, a message box, a file dialog, a modal
// dialog -- is one request to the current HostUser. The host program answers
// from a script or the terminal; tests answer from a queue of expected
// requests (ScriptedUser).

#include <string>
#include <vector>

namespace xq {

enum class UserRequestKind {
    PickEntity,      // pick one object in the current drawing
    PickPoint,       // pick a point in the current drawing
    GetInteger,      // integer prompt on the command line
    GetReal,         // real prompt on the command line
    GetString,       // text prompt on the command line
    SelectObjects,   // selection of objects (filter: entity type such as "INSERT")
    MessageBox,      // a message box; the answer's code is the button (IDOK, IDYES...)
    OpenFileDialog,  // file-open dialog; the answer's text is the chosen path
    SaveFileDialog,  // file-save dialog; the answer's text is the chosen path
    ModalDialog,     // a modal dialog runs; the user works its controls (subject)
    PopupMenu,       // a popup menu is tracked (subject: its HMENU, prompt: its items);
                     // the answer's code is the chosen command id, 0 for none
};

const char* UserRequestKindName(UserRequestKind kind);

struct UserRequest {
    UserRequestKind kind = UserRequestKind::GetString;
    std::string prompt;       // prompt or message text
    std::string caption;      // message box caption, dialog title
    unsigned style = 0;       // message box style, file dialog flags
    std::string filter;       // file dialog filter, selection entity-type filter
    std::string defaultText;  // default extension or initial file name, default answer
    bool allowSpaces = false; // text prompts: spaces belong to the answer
    void* subject = nullptr;  // the dialog (CWnd*) of a ModalDialog request, the HMENU of a PopupMenu
    std::string folder;       // file dialogs: the initial folder
    std::string fileName;     // file dialogs: the initial file name
};

struct UserAnswer {
    // Command-line result code: 5100 normal, -5001 error, -5002 cancel.
    // For message boxes, the button pressed (IDOK=1, IDCANCEL=2, IDYES=6, IDNO=7...).
    // For modal dialogs, the dialog's end code.
    int code = 5100;
    std::string text;                 // text answer, chosen path, picked handle
    long long integer = 0;            // integer answer
    double real = 0.0;                // real answer
    double point[3] = {0.0, 0.0, 0.0};// picked point
    std::vector<std::string> handles; // selected objects by handle, in order
    int filterIndex = 1;              // chosen file-dialog filter (1-based)
    int errorNumber = 0;              // value of ERRNO after a -5001 answer (52: empty input)
};

class HostUser {
public:
    virtual ~HostUser() = default;
    virtual UserAnswer answer(const UserRequest& request) = 0;
};

// The user every request goes to; never null (a default user cancels everything).
HostUser& CurrentHostUser();
// Installs a user; returns the previous one. nullptr restores the default.
HostUser* SetHostUser(HostUser* user);

// RAII installation of a user for a scope.
class ScopedHostUser {
public:
    explicit ScopedHostUser(HostUser& user) : m_previous(SetHostUser(&user)) {}
    ~ScopedHostUser() { SetHostUser(m_previous); }
    ScopedHostUser(const ScopedHostUser&) = delete;
    ScopedHostUser& operator=(const ScopedHostUser&) = delete;
private:
    HostUser* m_previous;
};

} // namespace xq
