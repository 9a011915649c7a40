#pragma once
// CWnd and message maps.
//
// A CWnd owns at most one window (m_hWnd). Messages sent to that window go
// through the CWnd's message map: the entries of the most derived class
// first, in declaration order, then those of its base classes; the first
// entry that matches handles the message. Anything unhandled goes to
// DefWindowProc, i.e. the window class's own procedure (a control keeps its
// behaviour when a CWnd subclasses it).
//
// A class declares its map with DECLARE_MESSAGE_MAP() and defines it with
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(IDC_RUN, OnRun)
//       ON_COMMAND_RANGE(40370, 40400, OnMenuCommand)
//       ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabSelChange)
//       ON_MESSAGE(WM_APP + 1, OnMyMessage)
//       ON_WM_SIZE()
//   END_MESSAGE_MAP()
//
// Handler signatures: ON_COMMAND / ON_BN_CLICKED / ON_CONTROL: void (); the
// ranges: void (UINT id); ON_NOTIFY: void (NMHDR*, LRESULT*); ON_MESSAGE:
// LRESULT (WPARAM, LPARAM); the ON_WM_* entries use the handler names and
// signatures declared in CWnd (OnSize(UINT, int, int), OnTimer(UINT_PTR), ...).
// ON_CONTROL_REFLECT entries of a control's class handle its own
// notifications before its parent sees them (the _EX forms return BOOL:
// FALSE lets the parent see the notification too).

#include "platform/gui/Afx.h"
#include "platform/gui/Window.h"

#include <functional>
#include <vector>

class CWnd;
class CMenu;
class CDataExchange;

namespace xq::gui {

struct MessageMapEntry {
    enum class Kind { Message, Command, CommandRange, Notify, NotifyRange, ReflectCommand, ReflectNotify };
    Kind kind = Kind::Message;
    UINT message = 0;     // Message
    UINT code = 0;        // notification code (Command kinds: WM_COMMAND's high word)
    UINT idFirst = 0;
    UINT idLast = 0;
    bool anyCode = false; // ON_COMMAND: code 0 (menu, button click) or 1 (accelerator)
    // Returns false when the handler declines (reflect _EX forms), else true.
    std::function<bool(CWnd*, WPARAM, LPARAM, LRESULT*)> call;
};

struct MessageMap {
    const MessageMap* base = nullptr;
    std::vector<MessageMapEntry> entries;
};

template <class T>
class MessageMapBuilder {
public:
    explicit MessageMapBuilder(const MessageMap* base) { m_map.base = base; }

    MessageMapBuilder& OnMessage(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
        return add(entry(MessageMapEntry::Kind::Message, msg, 0, 0, 0,
                         [fn](CWnd* w, WPARAM wp, LPARAM lp, LRESULT* r) { *r = (self(w)->*fn)(wp, lp); return true; }));
    }
    // Any message with a handler that ignores its parameters.
    MessageMapBuilder& OnMessageVoid(UINT msg, void (T::*fn)()) {
        return add(entry(MessageMapEntry::Kind::Message, msg, 0, 0, 0,
                         [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) { (self(w)->*fn)(); *r = 0; return true; }));
    }
    MessageMapBuilder& OnCommand(UINT id, void (T::*fn)()) {
        MessageMapEntry e = entry(MessageMapEntry::Kind::Command, WM_COMMAND, 0, id, id,
                                  [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) { (self(w)->*fn)(); *r = 0; return true; });
        e.anyCode = true;
        return add(std::move(e));
    }
    MessageMapBuilder& OnCommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
        MessageMapEntry e = entry(MessageMapEntry::Kind::CommandRange, WM_COMMAND, 0, first, last,
                                  [fn](CWnd* w, WPARAM wp, LPARAM, LRESULT* r) { (self(w)->*fn)(LOWORD(wp)); *r = 0; return true; });
        e.anyCode = true;
        return add(std::move(e));
    }
    MessageMapBuilder& OnControl(UINT code, UINT id, void (T::*fn)()) {
        return add(entry(MessageMapEntry::Kind::Command, WM_COMMAND, code, id, id,
                         [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) { (self(w)->*fn)(); *r = 0; return true; }));
    }
    MessageMapBuilder& OnControlRange(UINT code, UINT first, UINT last, void (T::*fn)(UINT)) {
        return add(entry(MessageMapEntry::Kind::CommandRange, WM_COMMAND, code, first, last,
                         [fn](CWnd* w, WPARAM wp, LPARAM, LRESULT* r) { (self(w)->*fn)(LOWORD(wp)); *r = 0; return true; }));
    }
    MessageMapBuilder& OnNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*)) {
        return add(entry(MessageMapEntry::Kind::Notify, WM_NOTIFY, code, id, id,
                         [fn](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) {
                             *r = 0; (self(w)->*fn)(reinterpret_cast<NMHDR*>(lp), r); return true; }));
    }
    MessageMapBuilder& OnNotifyRange(UINT code, UINT first, UINT last, void (T::*fn)(UINT, NMHDR*, LRESULT*)) {
        return add(entry(MessageMapEntry::Kind::NotifyRange, WM_NOTIFY, code, first, last,
                         [fn](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) {
                             NMHDR* h = reinterpret_cast<NMHDR*>(lp);
                             *r = 0; (self(w)->*fn)(static_cast<UINT>(h->idFrom), h, r); return true; }));
    }
    MessageMapBuilder& OnControlReflect(UINT code, void (T::*fn)()) {
        return add(entry(MessageMapEntry::Kind::ReflectCommand, WM_COMMAND, code, 0, 0,
                         [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) { (self(w)->*fn)(); *r = 0; return true; }));
    }
    MessageMapBuilder& OnControlReflectEx(UINT code, BOOL (T::*fn)()) {
        return add(entry(MessageMapEntry::Kind::ReflectCommand, WM_COMMAND, code, 0, 0,
                         [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) { *r = 0; return (self(w)->*fn)() != FALSE; }));
    }
    MessageMapBuilder& OnNotifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
        return add(entry(MessageMapEntry::Kind::ReflectNotify, WM_NOTIFY, code, 0, 0,
                         [fn](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) {
                             *r = 0; (self(w)->*fn)(reinterpret_cast<NMHDR*>(lp), r); return true; }));
    }

    // Typed window messages.
    MessageMapBuilder& OnWmSize(void (T::*fn)(UINT, int, int)) {
        return msg(WM_SIZE, [fn](CWnd* w, WPARAM wp, LPARAM lp) {
            (self(w)->*fn)(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return LRESULT{0}; });
    }
    MessageMapBuilder& OnWmVoid(UINT message, void (T::*fn)()) {
        return msg(message, [fn](CWnd* w, WPARAM, LPARAM) { (self(w)->*fn)(); return LRESULT{0}; });
    }
    MessageMapBuilder& OnWmTimer(void (T::*fn)(UINT_PTR)) {
        return msg(WM_TIMER, [fn](CWnd* w, WPARAM wp, LPARAM) { (self(w)->*fn)(wp); return LRESULT{0}; });
    }
    MessageMapBuilder& OnWmNcHitTest(LRESULT (T::*fn)(CPoint)) {
        return msg(WM_NCHITTEST, [fn](CWnd* w, WPARAM, LPARAM lp) { return (self(w)->*fn)(CPoint(lp)); });
    }
    MessageMapBuilder& OnWmKey(UINT message, void (T::*fn)(UINT, UINT, UINT)) {
        return msg(message, [fn](CWnd* w, WPARAM wp, LPARAM lp) {
            (self(w)->*fn)(static_cast<UINT>(wp), static_cast<UINT>(lp & 0xFFFF), static_cast<UINT>((lp >> 16) & 0xFFFF)); return LRESULT{0}; });
    }
    MessageMapBuilder& OnWmMouse(UINT message, void (T::*fn)(UINT, CPoint)) {
        return msg(message, [fn](CWnd* w, WPARAM wp, LPARAM lp) { (self(w)->*fn)(static_cast<UINT>(wp), CPoint(lp)); return LRESULT{0}; });
    }
    MessageMapBuilder& OnWmContextMenu(void (T::*fn)(CWnd*, CPoint)) {
        return msg(WM_CONTEXTMENU, [fn](CWnd* w, WPARAM wp, LPARAM lp) {
            (self(w)->*fn)(T::FromHandle(reinterpret_cast<HWND>(wp)), CPoint(lp)); return LRESULT{0}; });
    }
    MessageMapBuilder& OnWmShowWindow(void (T::*fn)(BOOL, UINT)) {
        return msg(WM_SHOWWINDOW, [fn](CWnd* w, WPARAM wp, LPARAM lp) {
            (self(w)->*fn)(static_cast<BOOL>(wp), static_cast<UINT>(lp)); return LRESULT{0}; });
    }

    MessageMap build() { return std::move(m_map); }

private:
    static T* self(CWnd* w) { return static_cast<T*>(w); }
    static MessageMapEntry entry(MessageMapEntry::Kind kind, UINT message, UINT code, UINT first, UINT last,
                                 std::function<bool(CWnd*, WPARAM, LPARAM, LRESULT*)> call) {
        MessageMapEntry e;
        e.kind = kind;
        e.message = message;
        e.code = code;
        e.idFirst = first;
        e.idLast = last;
        e.call = std::move(call);
        return e;
    }
    MessageMapBuilder& msg(UINT message, std::function<LRESULT(CWnd*, WPARAM, LPARAM)> fn) {
        return add(entry(MessageMapEntry::Kind::Message, message, 0, 0, 0,
                         [fn](CWnd* w, WPARAM wp, LPARAM lp, LRESULT* r) { *r = fn(w, wp, lp); return true; }));
    }
    MessageMapBuilder& add(MessageMapEntry e) {
        m_map.entries.push_back(std::move(e));
        return *this;
    }
    MessageMap m_map;
};

} // namespace xq::gui

#define DECLARE_MESSAGE_MAP()                                                        \
protected:                                                                           \
    static const ::xq::gui::MessageMap* GetThisMessageMap();                         \
public:                                                                              \
    const ::xq::gui::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const ::xq::gui::MessageMap* theClass::GetThisMessageMap() {                     \
        using ThisClass = theClass;                                                  \
        static const ::xq::gui::MessageMap s_map =                                   \
            ::xq::gui::MessageMapBuilder<ThisClass>(baseClass::GetThisMessageMap())

#define END_MESSAGE_MAP()                                                            \
            .build();                                                                \
        return &s_map;                                                               \
    }

#define ON_MESSAGE(msg, fn) .OnMessage(msg, &ThisClass::fn)
#define ON_COMMAND(id, fn) .OnCommand(id, &ThisClass::fn)
#define ON_COMMAND_RANGE(first, last, fn) .OnCommandRange(first, last, &ThisClass::fn)
#define ON_CONTROL(code, id, fn) .OnControl(code, id, &ThisClass::fn)
#define ON_CONTROL_RANGE(code, first, last, fn) .OnControlRange(code, first, last, &ThisClass::fn)
#define ON_BN_CLICKED(id, fn) .OnControl(BN_CLICKED, id, &ThisClass::fn)
#define ON_BN_DOUBLECLICKED(id, fn) .OnControl(BN_DOUBLECLICKED, id, &ThisClass::fn)
#define ON_EN_CHANGE(id, fn) .OnControl(EN_CHANGE, id, &ThisClass::fn)
#define ON_EN_KILLFOCUS(id, fn) .OnControl(EN_KILLFOCUS, id, &ThisClass::fn)
#define ON_LBN_SELCHANGE(id, fn) .OnControl(LBN_SELCHANGE, id, &ThisClass::fn)
#define ON_LBN_DBLCLK(id, fn) .OnControl(LBN_DBLCLK, id, &ThisClass::fn)
#define ON_CBN_SELCHANGE(id, fn) .OnControl(CBN_SELCHANGE, id, &ThisClass::fn)
#define ON_CBN_EDITCHANGE(id, fn) .OnControl(CBN_EDITCHANGE, id, &ThisClass::fn)
#define ON_CBN_DROPDOWN(id, fn) .OnControl(CBN_DROPDOWN, id, &ThisClass::fn)
#define ON_CLBN_CHKCHANGE(id, fn) .OnControl(CLBN_CHKCHANGE, id, &ThisClass::fn)
#define ON_NOTIFY(code, id, fn) .OnNotify(code, id, &ThisClass::fn)
#define ON_NOTIFY_RANGE(code, first, last, fn) .OnNotifyRange(code, first, last, &ThisClass::fn)
#define ON_CONTROL_REFLECT(code, fn) .OnControlReflect(code, &ThisClass::fn)
#define ON_CONTROL_REFLECT_EX(code, fn) .OnControlReflectEx(code, &ThisClass::fn)
#define ON_EN_CHANGE_REFLECT(fn) .OnControlReflect(EN_CHANGE, &ThisClass::fn)
#define ON_NOTIFY_REFLECT(code, fn) .OnNotifyReflect(code, &ThisClass::fn)
#define ON_WM_SIZE() .OnWmSize(&ThisClass::OnSize)
#define ON_WM_PAINT() .OnWmVoid(WM_PAINT, &ThisClass::OnPaint)
#define ON_WM_DESTROY() .OnWmVoid(WM_DESTROY, &ThisClass::OnDestroy)
#define ON_WM_CLOSE() .OnWmVoid(WM_CLOSE, &ThisClass::OnClose)
#define ON_WM_TIMER() .OnWmTimer(&ThisClass::OnTimer)
#define ON_WM_NCHITTEST() .OnWmNcHitTest(&ThisClass::OnNcHitTest)
#define ON_WM_KEYDOWN() .OnWmKey(WM_KEYDOWN, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() .OnWmKey(WM_KEYUP, &ThisClass::OnKeyUp)
#define ON_WM_CHAR() .OnWmKey(WM_CHAR, &ThisClass::OnChar)
#define ON_WM_LBUTTONDOWN() .OnWmMouse(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() .OnWmMouse(WM_LBUTTONUP, &ThisClass::OnLButtonUp)
#define ON_WM_RBUTTONDOWN() .OnWmMouse(WM_RBUTTONDOWN, &ThisClass::OnRButtonDown)
#define ON_WM_MOUSEMOVE() .OnWmMouse(WM_MOUSEMOVE, &ThisClass::OnMouseMove)
#define ON_WM_CONTEXTMENU() .OnWmContextMenu(&ThisClass::OnContextMenu)
#define ON_WM_SHOWWINDOW() .OnWmShowWindow(&ThisClass::OnShowWindow)

class CWnd : public CObject {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;  // destroys the window when it still exists
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    // Insert-after values for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The owning CWnd of a window; otherwise a wrapper of the class's CWnd
    // kind that lives as long as the window. Null for null.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);  // the owning CWnd only

    // --- creation and ownership
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    BOOL Attach(HWND hwnd);           // owns an existing window (its messages go through this map)
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // --- messages
    virtual const xq::gui::MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Where the procedure that unhandled messages reach is kept.
    virtual WNDPROC* GetSuperWndProcAddr();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // A notification of this window to its parent, offered to this window's
    // reflect entries first; TRUE when handled here (the parent skips it).
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy() {}
    LRESULT Default();   // the current message's default handling

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // --- default handlers for the ON_WM_* entries (base behaviour)
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnDestroy();
    void OnClose();
    void OnTimer(UINT_PTR id);
    LRESULT OnNcHitTest(CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnShowWindow(BOOL show, UINT status);

    // --- children and relatives
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetTopWindow() const;
    CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const;

    // --- text
    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    CString GetWindowTextString() const;
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;

    // --- buttons
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int checked);
    int GetCheckedRadioButton(int first, int last) const;

    // --- state
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;

    // --- geometry
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void CenterWindow(CWnd* alternate = nullptr);

    // --- painting
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    void RedrawWindow();

    // --- menu, timers, focus
    BOOL SetMenu(CMenu* menu);
    CMenu* GetMenu() const;
    void DrawMenuBar() {}
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // --- data exchange
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
    static const xq::gui::MessageMap* GetThisMessageMap();
    WNDPROC m_pfnSuper = nullptr;
private:
    explicit CWnd(HWND special) : m_hWnd(special) {}
};

// Runs WindowProc of the window's CWnd with the message noted for Default().
LRESULT DeliverToCWnd(CWnd* wnd, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The application's main window (the host's main window; see WelkoUi.h).
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();  // "Torvik"; the default message-box caption
