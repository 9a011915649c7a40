/*
 * Works dialogs from outside by sending their windows messages. Calls that take a control id
 * resolve it through UserControl, then send the action to that control and wait for the answer; a
 * zero answer to an XQ_USER_ message becomes a GuiUsageError. PostKey, MoveMouse and PostClick
 * queue their messages instead, so handlers see them only once the pump runs. PressKey lies
 * between: it sends directly, but lets the parents take the key first.
 */
#include "platform/gui/UserInput.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Wnd.h"

namespace xq::gui {

namespace {
// Being noreturn, it lets callers go on using a handle after the check without an else branch.
[[noreturn]] void refuse(int id, const std::string& why) {
    throw GuiUsageError("control " + std::to_string(id) + ": " + why);
}

bool isClass(HWND h, const char* name) { return CompareTextNoCase(h->className, name) == 0; }

// A control of a child window of the dialog (a page shown inside it), the
// first in window order.
HWND descendantControl(HWND parent, int id) {
    // Goes depth first: a child's whole subtree is searched before its next sibling, so a nested
    // match in an earlier child wins over a later direct child.
    for (HWND c : parent->children) {
        if (c->id == id) return c;
        if (HWND inner = descendantControl(c, id)) return inner;
    }
    return nullptr;
}
} // namespace

HWND UserControl(CWnd* dialog, int id) {
    if (!dialog || !IsWindow(dialog->m_hWnd)) throw GuiUsageError("no dialog window to work");
    HWND c = ::GetDlgItem(dialog->m_hWnd, id);
    // The dialog's own children come first, so an embedded page that reuses an id does not hide
    // the dialog's control.
    if (!c) c = descendantControl(dialog->m_hWnd, id);
    if (!c) refuse(id, "no such control");
    if (!::IsWindowVisible(c)) refuse(id, "hidden");
    if (!::IsWindowEnabled(c)) refuse(id, "disabled");
    return c;
}

void ClickButton(CWnd* dialog, int id) {
    HWND c = UserControl(dialog, id);
    if (!isClass(c, "Button")) refuse(id, "not a button");
    ::SendMessage(c, BM_CLICK);
}

void SetCheckBox(CWnd* dialog, int id, bool checked) {
    HWND c = UserControl(dialog, id);
    if (!isClass(c, "Button")) refuse(id, "not a check box");
    bool now = ::SendMessage(c, BM_GETCHECK) == BST_CHECKED;
    // A click, unlike BM_SETCHECK, also notifies the dialog. An indeterminate box counts as not
    // checked.
    if (now != checked) ::SendMessage(c, BM_CLICK);
}

void TypeText(CWnd* dialog, int id, const std::string& text) {
    HWND c = UserControl(dialog, id);
    ::SetFocus(c);
    // The text is passed as a bare pointer, so the message must be sent, not posted: the string
    // need not outlive this call.
    if (!::SendMessage(c, XQ_USER_TYPE, 0, reinterpret_cast<LPARAM>(text.c_str()))) refuse(id, "does not take typing");
}

void ChooseItem(CWnd* dialog, int id, int index) {
    HWND c = UserControl(dialog, id);
    if (!::SendMessage(c, XQ_USER_SELECT, static_cast<WPARAM>(index), 0)) refuse(id, "item " + std::to_string(index) + " cannot be chosen");
}

void ChooseItemText(CWnd* dialog, int id, const std::string& text) {
    HWND c = UserControl(dialog, id);
    // List and combo boxes use different message numbers for the same search; a control that is
    // not a combo box is taken as a list box.
    UINT find = isClass(c, "ComboBox") ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
    LRESULT index = ::SendMessage(c, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) refuse(id, "no item \"" + text + "\"");
    // Goes back through ChooseItem, so the control is looked up and checked a second time.
    ChooseItem(dialog, id, static_cast<int>(index));
}

void ToggleItem(CWnd* dialog, int id, int index) {
    HWND c = UserControl(dialog, id);
    if (!::SendMessage(c, XQ_USER_SELECT, static_cast<WPARAM>(index), 1)) refuse(id, "item " + std::to_string(index) + " cannot be toggled");
}

void DoubleClickItem(CWnd* dialog, int id, int index) {
    HWND c = UserControl(dialog, id);
    if (!::SendMessage(c, XQ_USER_DBLCLK, static_cast<WPARAM>(index))) refuse(id, "item " + std::to_string(index) + " cannot be double-clicked");
}

void ToggleCheckItem(CWnd* dialog, int id, int index) {
    HWND c = UserControl(dialog, id);
    if (!::SendMessage(c, XQ_USER_TOGGLECHECK, static_cast<WPARAM>(index))) refuse(id, "item " + std::to_string(index) + " cannot be ticked");
}

void PressKey(HWND target, int vk) {
    if (!IsWindow(target)) throw GuiUsageError("key press on no window");
    SetKeyDown(vk, true);
    MSG m;
    m.hwnd = target;
    m.message = WM_KEYDOWN;
    m.wParam = static_cast<WPARAM>(vk);
    m.lParam = 1;
    // A translated key may destroy the target, as Esc does when it closes a dialog, so the handle
    // is tested again before each send.
    if (!PreTranslateThroughParents(&m) && IsWindow(target)) ::SendMessage(target, WM_KEYDOWN, m.wParam, m.lParam);
    SetKeyDown(vk, false);
    // Repeat count 1 with bits 30 and 31 set: the key was down and is now being released.
    if (IsWindow(target)) ::SendMessage(target, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
}

void PostKey(HWND target, int vk) {
    ::PostMessage(target, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    ::PostMessage(target, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
}

void MoveMouse(HWND target, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(target, &p);
    // The stored position is in screen coordinates, while the queued message keeps the client
    // ones.
    SetMousePosition(p);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    ::PostMessage(target, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void PostClick(HWND target, int x, int y) {
    ::PostMessage(target, WM_LBUTTONDOWN, 1, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    ::PostMessage(target, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void CloseBox(CWnd* window) {
    // The command goes through WM_SYSCOMMAND rather than straight to WM_CLOSE, so a window that
    // handles SC_CLOSE sees it first.
    if (!window || !IsWindow(window->m_hWnd)) throw GuiUsageError("close box of no window");
    ::SendMessage(window->m_hWnd, WM_SYSCOMMAND, SC_CLOSE);
}

} // namespace xq::gui
