/*
 * Ties a window handle to a C++ object and routes the window's messages through that object's
 * message map. A message enters at DeliverToCWnd, which records it on a stack and calls
 * WindowProc; OnWndMsg looks for a handler, and a message without one goes to the window procedure
 * saved by Attach, or else to the global DefWindowProc. A handler that also wants the standard
 * behaviour calls Default, which replays the recorded message. Object and window point at each
 * other through m_hWnd and cwnd, and Attach, Detach and the destructor depend on that pair
 * agreeing. Many of the other methods just pass m_hWnd to the global function of the same name.
 */
#include "platform/gui/Wnd.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WelkoUi.h"

#include <cstdlib>
#include <vector>

using xq::gui::MessageMap;
using xq::gui::MessageMapEntry;

namespace {
// One message in progress with its raw arguments. Default needs them because handlers such as
// OnSize receive only decoded values.
struct Current {
    CWnd* wnd;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// The innermost message is at the back. A handler that sends another message nests a further
// entry, so one slot would not be enough. The stack is shared by all CWnd objects and has no lock.
std::vector<Current>& currentStack() {
    static std::vector<Current> stack;
    return stack;
}
} // namespace

LRESULT DeliverToCWnd(CWnd* wnd, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    currentStack().push_back(Current{wnd, hwnd, msg, wParam, lParam});
    // The destructor removes the entry even when a handler throws; a stale entry would make a
    // later Default replay a finished message. It does not touch wnd, so it still works if the
    // handler deleted the object.
    struct Pop {
        ~Pop() { currentStack().pop_back(); }
    } pop;
    return wnd->WindowProc(msg, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CWnd, CObject)

const CWnd CWnd::wndTop(HWND_TOP);
// Like wndTop, this holds a marker value instead of a real window, for use as the insertAfter
// argument of SetWindowPos. It must not be dereferenced, which is why the destructor tests for
// HWND_BOTTOM first.
const CWnd CWnd::wndBottom(HWND_BOTTOM);

// The root of the map chain. It adds no handlers, so a message that gets this far is left to the
// default handling.
const MessageMap* CWnd::GetThisMessageMap() {
    static const MessageMap map;
    return &map;
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Only the owner destroys the window: a wrapper made by FromHandle is not in cwnd, so deleting
    // it leaves the window alone. Derived parts are already gone here, so virtual calls during the
    // destruction resolve to CWnd. A derived class whose handlers must see it has to destroy the
    // window earlier.
    if (m_hWnd && m_hWnd != HWND_BOTTOM && IsWindow(m_hWnd) && m_hWnd->cwnd == this) ::DestroyWindow(m_hWnd);
}

// Returns only an owning object and, unlike FromHandle, creates no wrapper; null for a window that
// nobody has attached.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return IsWindow(hwnd) ? hwnd->cwnd : nullptr; }

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    if (hwnd->cwnd) return hwnd->cwnd;
    // The wrapper is made once and kept in the window, so repeated calls give the same pointer. It
    // is deleted with the window, so callers must not delete it or keep it longer. It is not
    // entered in cwnd and therefore does not become the owner.
    if (!hwnd->wrapper) {
        // The window class may supply a matching subclass; without a factory, or when it returns
        // null, a plain CWnd serves.
        CWnd* w = (hwnd->cls && hwnd->cls->makeWrapper) ? hwnd->cls->makeWrapper(hwnd) : nullptr;
        if (!w) w = new CWnd;
        w->m_hWnd = hwnd;
        hwnd->wrapper = w;
    }
    return hwnd->wrapper;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
    // An object holds one window at a time; a second creation would lose the first handle.
    if (m_hWnd) return FALSE;
    // Must come before CreateWindowEx, which sends the first messages before it returns; this
    // object's handlers would otherwise miss them.
    xq::gui::SetWindowBeingCreated(this);
    // Edges become position and size: {10, 20, 110, 50} gives a window of 100 by 30 at 10,20.
    HWND h = ::CreateWindowEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id);
    // Cleared after a failure as well, so that this object cannot claim the next window somebody
    // creates.
    xq::gui::SetWindowBeingCreated(nullptr);
    // m_hWnd is not assigned in this method; the test confirms that the creation bound the new
    // window to this object.
    return h != nullptr && m_hWnd == h;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::Attach(HWND hwnd) {
    // Refuses a dead window, an object that already has one, and a window owned by another object,
    // so the pairing stays one to one.
    if (!IsWindow(hwnd) || m_hWnd || (hwnd->cwnd && hwnd->cwnd != this)) return FALSE;
    m_hWnd = hwnd;
    hwnd->cwnd = this;
    WNDPROC* super = GetSuperWndProcAddr();
    // Remembers the window's present procedure for messages without a handler. A slot that is
    // already filled is kept, which matters when a subclass returns a different slot from
    // GetSuperWndProcAddr.
    if (super && *super == nullptr) *super = hwnd->proc;
    return TRUE;
}

// Unties the two without destroying the window and hands the handle to the caller. The saved
// procedure is cleared too, so that a later Attach records that of its own window.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (IsWindow(h) && h->cwnd == this) h->cwnd = nullptr;
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) { return Attach(hwnd); }

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND c = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return c ? SubclassWindow(c) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The result stays 0 when a handler runs without setting one.
    if (!OnWndMsg(msg, wParam, lParam, &result)) result = DefWindowProc(msg, wParam, lParam);
    return result;
}

namespace {

bool matches(const MessageMapEntry& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (e.kind) {
    case MessageMapEntry::Kind::Message:
        return e.message == msg;
    case MessageMapEntry::Kind::Command:
    case MessageMapEntry::Kind::CommandRange: {
        if (msg != WM_COMMAND) return false;
        UINT id = LOWORD(wParam), code = HIWORD(wParam);
        // An entry for any code accepts only 0 and 1, the codes of menu items, button clicks and
        // accelerators. With wParam 0x00010064 the id is 100 and the code 1, so it matches; an
        // edit control's change notice with the same id does not.
        bool codeOk = e.anyCode ? code <= 1 : code == e.code;
        return codeOk && id >= e.idFirst && id <= e.idLast;
    }
    case MessageMapEntry::Kind::Notify:
    case MessageMapEntry::Kind::NotifyRange: {
        if (msg != WM_NOTIFY || !lParam) return false;
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        return h->code == e.code && h->idFrom >= e.idFirst && h->idFrom <= e.idLast;
    }
    // Reflected kinds never match here; OnChildNotify looks for them itself.
    default:
        return false;
    }
}

} // namespace

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A control's notification is first offered to the control itself.
    if (msg == WM_COMMAND && lParam) {
        // Menu and accelerator commands carry no control handle in lParam, so they skip this step.
        HWND ctl = reinterpret_cast<HWND>(lParam);
        CWnd* child = FromHandlePermanent(ctl);
        if (child && child != this && child->OnChildNotify(msg, wParam, lParam, result)) return TRUE;
    } else if (msg == WM_NOTIFY && lParam) {
        CWnd* child = FromHandlePermanent(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
        if (child && child != this && child->OnChildNotify(msg, wParam, lParam, result)) return TRUE;
    }
    // Goes from the most derived class to its bases and stops at the first match, so a derived
    // entry hides a base entry for the same message, and order within a map counts.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& e : map->entries) {
            if (matches(e, msg, wParam, lParam)) {
                e.call(this, wParam, lParam, result);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// Runs on the control's own object with the message meant for its parent. Only the notification
// code is compared, as the id was settled by finding the control.
BOOL CWnd::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT code = 0;
    MessageMapEntry::Kind kind;
    if (msg == WM_COMMAND) {
        code = HIWORD(wParam);
        kind = MessageMapEntry::Kind::ReflectCommand;
    } else if (msg == WM_NOTIFY) {
        code = reinterpret_cast<const NMHDR*>(lParam)->code;
        kind = MessageMapEntry::Kind::ReflectNotify;
    } else {
        return FALSE;
    }
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& e : map->entries) {
            // The first matching entry decides. If its call returns false, the search ends and the
            // parent's map gets its turn in OnWndMsg.
            if (e.kind == kind && e.code == code) return e.call(this, wParam, lParam, result) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    WNDPROC* super = GetSuperWndProcAddr();
    WNDPROC proc = super ? *super : nullptr;
    return proc ? ::CallWindowProc(proc, m_hWnd, msg, wParam, lParam) : ::DefWindowProc(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::Default() {
    auto& stack = currentStack();
    // Searches from the newest entry because messages of other windows may lie on top. The
    // original arguments are replayed, so a handler's changes to its parameters have no effect.
    // Outside any message of this object the result is 0.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->wnd == this) return DefWindowProc(it->msg, it->wParam, it->lParam);
    }
    return 0;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const { return ::SendMessage(m_hWnd, msg, wParam, lParam); }
BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return m_hWnd ? ::PostMessage(m_hWnd, msg, wParam, lParam) : FALSE;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, id, msg, wParam, lParam);
}

void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }

// Gives the control's owner or a wrapper that lives as long as the window; neither is the caller's
// to delete.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return ::SetDlgCtrlID(m_hWnd, id); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }

void CWnd::SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text); }
void CWnd::GetWindowText(CString& text) const { text = ::GetWindowTextString(m_hWnd); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
CString CWnd::GetWindowTextString() const { return CString(::GetWindowTextString(m_hWnd)); }
void CWnd::SetDlgItemText(int id, const char* text) { ::SetDlgItemText(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = ::GetWindowTextString(::GetDlgItem(m_hWnd, id));
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    // With isSigned the same bits are written as a negative number: 4294967295 becomes "-1".
    std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    ::SetDlgItemText(m_hWnd, id, s.c_str());
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    std::string s = ::GetWindowTextString(::GetDlgItem(m_hWnd, id));
    const char* begin = s.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    long long v = isSigned ? std::strtoll(begin, &end, 10) : static_cast<long long>(std::strtoull(begin, &end, 10));
    bool ok = end != begin && *begin != '\0';
    while (ok && *end == ' ') ++end;
    // Only spaces may follow the digits: " 42 " gives 42, while "42a" and an empty text fail and
    // give 0. A caller that passes no translated pointer cannot tell failure from a real 0.
    ok = ok && *end == '\0';
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return static_cast<UINT>(SendDlgItemMessage(id, BM_GETCHECK)); }

void CWnd::CheckRadioButton(int first, int last, int checked) {
    // Sets every id in the range, so the group's ids must be consecutive with no foreign control
    // between them. A checked id outside the range clears the whole group.
    for (int id = first; id <= last; ++id) SendDlgItemMessage(id, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id) {
        if (IsDlgButtonChecked(id)) return id;
    }
    return 0;
}

BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (!IsWindow(m_hWnd)) return FALSE;
    DWORD old = m_hWnd->style;
    // Writes the bits directly, without a message or repaint, and the flags argument is ignored. A
    // bit in both masks ends up set, as add is applied last: style 3, remove 1, add 4 gives 6. The
    // result tells whether anything changed.
    m_hWnd->style = (old & ~remove) | add;
    return old != m_hWnd->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    if (!IsWindow(m_hWnd)) return FALSE;
    DWORD old = m_hWnd->exStyle;
    m_hWnd->exStyle = (old & ~remove) | add;
    return old != m_hWnd->exStyle;
}

void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
void CWnd::MoveWindow(const RECT& r, BOOL repaint) { ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // No insertAfter means the top, so a caller that wants to keep the z-order must pass
    // SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(RECT* rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }

void CWnd::ClientToScreen(RECT* rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::CenterWindow(CWnd* alternate) {
    if (!IsWindow(m_hWnd)) return;
    // The whole screen is the fallback when there is neither an alternate nor a parent window.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND around = alternate ? alternate->m_hWnd : ::GetParent(m_hWnd);
    if (IsWindow(around)) ::GetWindowRect(around, &area);
    RECT mine;
    ::GetWindowRect(m_hWnd, &mine);
    int w = mine.right - mine.left, h = mine.bottom - mine.top;
    // Centres in screen coordinates: a window 400 wide on a 1920 screen gets x = (0 + 1920 - 400)
    // / 2 = 760.
    POINT p{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
    // A child's position counts from its parent's client area, so the screen point must be
    // converted before the move.
    if ((m_hWnd->style & WS_CHILD) && m_hWnd->parent) ::ScreenToClient(m_hWnd->parent, &p);
    ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { if (m_hWnd) ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::RedrawWindow() { ::RedrawWindow(m_hWnd); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
// The zeros are placeholders; the flags keep position and size, so only the z-order changes.
void CWnd::BringWindowToTop() { ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// Nothing to exchange at this level; derived classes override it to link controls with members.
void CWnd::DoDataExchange(CDataExchange*) {}

// TRUE copies from the controls to the members, FALSE the other way. The exchange reports failure
// through m_failed, so DoDataExchange needs no return value.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_failed ? FALSE : TRUE;
}

// Asks the host at each call and caches nothing, so the answer follows a change of main window.
CWnd* AfxGetMainWnd() { return QBMFC_HostMainWindow(); }
const char* AfxGetAppName() { return "Torvik"; }
