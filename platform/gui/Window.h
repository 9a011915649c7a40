#pragma once
// Windows without a screen. A window is a model (XqWindow): id, parent,
// children, class, text, style (visibility, enabled state), rectangle, font,
// user data, the CWnd that owns it, and its class's state. Messages reach a
// window through SendMessage (synchronously: the owning CWnd's message map,
// then the class's window procedure) or PostMessage (queued; the pump
// dispatches). Window classes are registered by name, so other areas can add
// controls (the grid registers its class there).
//
// Text is UTF-8 throughout: WM_SETTEXT takes a const char*, WM_GETTEXT fills a
// char buffer, lengths count bytes.

#include "platform/gui/GdiRecord.h"
#include "platform/gui/WinTypes.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

namespace xq::gui {

// Class-specific data of one window (a control's items, check state...).
struct WindowState {
    virtual ~WindowState() = default;
};

struct WindowClass {
    std::string name;                                    // compared ignoring case
    WNDPROC proc = nullptr;                              // the class's window procedure
    std::function<std::unique_ptr<WindowState>()> makeState;   // per-window data, may be empty
    std::function<CWnd*(HWND)> makeWrapper;              // CWnd subclass for FromHandle, may be empty
    std::function<std::string(HWND)> describe;           // kind and state for text dumps, may be empty
};

// Registers (or replaces) a window class.
void RegisterWindowClass(WindowClass cls);
const WindowClass* FindWindowClass(const std::string& name);

} // namespace xq::gui

struct XqWindow {
    int id = 0;                            // control id (GWL_ID)
    XqWindow* parent = nullptr;            // parent (child windows) or owner (popups)
    std::vector<XqWindow*> children;       // child windows in z-order (= tab order)
    std::string className;
    const xq::gui::WindowClass* cls = nullptr;
    std::string text;
    DWORD style = 0;                       // WS_VISIBLE, WS_DISABLED, WS_MAXIMIZE, WS_MINIMIZE ...
    DWORD exStyle = 0;
    RECT rect;                             // in the parent's client coordinates (screen for top-level)
    RECT restoreRect;                      // rectangle before maximise/minimise
    HFONT font = nullptr;
    LPARAM userData = 0;                   // GWLP_USERDATA
    CWnd* cwnd = nullptr;                  // the CWnd that owns the window (its message map is used)
    CWnd* wrapper = nullptr;               // a CWnd made by FromHandle; deleted with the window
    WNDPROC proc = nullptr;                // current window procedure (the class's unless replaced)
    std::unique_ptr<xq::gui::WindowState> state;
    HMENU menu = nullptr;                  // the window's menu bar
    DWORD processId = 0;                   // for GetWindowThreadProcessId; 0 = this process
    bool redraw = true;                    // WM_SETREDRAW
    bool invalid = false;                  // needs a paint
    bool destroying = false;
    std::vector<xq::gui::GdiPrimitive> painted;  // everything painted, in order
    int paintCount = 0;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    template <class T> T* stateAs() const { return dynamic_cast<T*>(state.get()); }
};

// ---------------------------------------------------------------------------
// Windows.

constexpr int GWL_WNDPROC = -4;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// Null when the class is not registered or WM_NCCREATE / WM_CREATE refuse.
// For a child window (WS_CHILD) menuOrId is the control id.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT_PTR menuOrId, HINSTANCE instance = nullptr,
                    void* param = nullptr);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND parent);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
int SetDlgCtrlID(HWND hwnd, int id);   // returns the previous id
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

int GetWindowTextLength(HWND hwnd);
int GetWindowText(HWND hwnd, char* buffer, int size);
std::string GetWindowTextString(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);

BOOL ShowWindow(HWND hwnd, int cmd);          // returns whether it was visible
BOOL IsWindowVisible(HWND hwnd);              // visible itself and all its parents
BOOL EnableWindow(HWND hwnd, BOOL enable);    // returns whether it was disabled
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);    // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);    // {0, 0, width, height}: windows have no frame
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);                 // sends WM_PAINT now when the window needs one
BOOL RedrawWindow(HWND hwnd);

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);  // hwnd null: thread message
void PostQuitMessage(int exitCode);
// A message number of its own for a name (0xC000 and up; the same name gives the same number).
UINT RegisterWindowMessage(const char* name);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The default handling every window class falls back to.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Top-level windows; EnumWindows stops when the callback returns FALSE.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
HWND FindWindow(const char* className, const char* title);   // null arguments match any
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

HWND SetFocus(HWND hwnd);                     // returns the previous focus
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetDesktopWindow();                      // null: windows without a parent are top-level

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
int GetSystemMetrics(int index);              // the screen is 1920 x 1080
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_HIGHLIGHT = 13;
COLORREF GetSysColor(int index);

// ---------------------------------------------------------------------------
// The message queue and the pump. PeekMessage returns posted messages first
// (in order), then a WM_PAINT for a window that needs painting (removing it
// validates the window), then a WM_TIMER for a timer whose time has come.

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

namespace xq::gui {

// Keyboard (0x100-0x109) and mouse (0x200-0x20D) input.
bool IsInputMessage(UINT msg);

struct PumpOptions {
    bool dropInput = false;      // remove keyboard and mouse messages without dispatching them
    bool preTranslate = true;    // offer each message to PreTranslateMessage of its window and parents
    DWORD budgetMs = 0;          // stop after a message once this many ms have passed (0: until empty)
};
// Removes and dispatches queued messages; returns how many were removed.
int PumpMessages(const PumpOptions& options = {});
// Offers a message to the PreTranslateMessage of its window's CWnd and its
// parents' (innermost first); true when one of them handled it.
bool PreTranslateThroughParents(MSG* msg);
size_t QueuedMessageCount();
void ClearMessageQueue();
bool QuitPosted(int* exitCode = nullptr);

// Message filters: each is called for every message that DispatchMessage
// gets, in installation order; a non-zero result means the filter handled
// the message and it is not delivered.
using MessageFilter = BOOL (*)(MSG*);
void InstallMessageFilter(MessageFilter filter);
void RemoveMessageFilter(MessageFilter filter);

// ---------------------------------------------------------------------------
// The clock behind the timers is the operating system's clock (GetTickCount
// and Sleep of platform/os, os::CurrentOsClock): a test clock installed there
// drives the timers as well. UseManualClock installs a test clock of the
// GUI's own that moves only when told (and by stepPerRead ms at every reading
// of GetTickCount, so that loops waiting for time to pass end); AdvanceClock
// and SetClockStep act on whichever test clock is current.
DWORD TickCount();
void UseManualClock(DWORD startMs = 0, DWORD stepPerRead = 0);
void UseRealClock();
bool ClockIsManual();
void AdvanceClock(DWORD ms);
void SetClockStep(DWORD stepPerRead);

class ScopedManualClock {
public:
    explicit ScopedManualClock(DWORD startMs = 0, DWORD stepPerRead = 0) { UseManualClock(startMs, stepPerRead); }
    ~ScopedManualClock() { UseRealClock(); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
};

// ---------------------------------------------------------------------------
// Keyboard state, as the user's input leaves it.
void SetKeyDown(int virtualKey, bool down);
void ReleaseAllKeys();
// A person at the keyboard while the program works without waiting for
// input (a long run that looks at Esc between its steps): the reader is told
// of every look at the asynchronous key state (GetAsyncKeyState) before it
// is answered, and may press or let go keys then. An empty reader: none.
using AsyncKeyReader = std::function<void(int virtualKey)>;
void SetAsyncKeyReader(AsyncKeyReader reader);

// Mouse position (screen coordinates).
void SetMousePosition(POINT p);

// ---------------------------------------------------------------------------
// Clipboard content, without opening (tests, the host's display).
std::string ClipboardContent();
bool ClipboardHasText();
void SetClipboardContent(const std::string& text);
void ClearClipboard();

// ---------------------------------------------------------------------------
// The cursor.
std::string CurrentCursorName();   // "arrow", "wait", ...

// Every window that exists, top-level ones and children (for tests and dumps).
std::vector<HWND> TopLevelWindows();

// Destroys every window, timer and queued message (tests).
void ResetWindowSystem();

} // namespace xq::gui

// Timers: WM_TIMER (wParam = id, lParam = proc) is generated by the pump when
// the clock has reached the due time; a timer fires at most once per pump
// pass and is then due again one interval later.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// GetTickCount (the same clock; see xq::gui::TickCount).
DWORD GuiTickCount();

// Key state: the high bit (value negative) while the key is down.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y);

// Cursors: LoadCursor(nullptr, IDC_WAIT) gives the system's wait cursor.
struct XqCursor {
    std::string name;
};
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);            // returns the previous cursor
HCURSOR GetCursor();

// Clipboard: text only (CF_TEXT and CF_UNICODETEXT are the same UTF-8 text).
BOOL OpenClipboard(HWND owner);               // fails while it is open
BOOL CloseClipboard();
BOOL EmptyClipboard();                        // needs it open
BOOL IsClipboardFormatAvailable(UINT format);
// Needs the clipboard open; false when closed or (get) when it holds no text.
bool SetClipboardText(const std::string& text);
bool GetClipboardText(std::string& text);

// An error of the window system's users that a program cannot go on from
// (e.g. a script clicks a button that is not there).
class GuiUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    const char* lpszName = "";
    const char* lpszClass = "";
    DWORD dwExStyle = 0;
};

namespace xq::gui {
// The window that the next CreateWindowEx makes is owned by this CWnd from
// its first message on (used by CWnd::CreateEx and dialog creation).
void SetWindowBeingCreated(CWnd* wnd);
// Adds built-in classes; called on first use of the class registry.
void RegisterBuiltinWindowClasses();
}
