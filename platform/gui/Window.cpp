/*
 * Keeps a whole window system in memory behind Win32-style functions: a tree of windows, a message
 * queue, timers, key and mouse state, a cursor and a clipboard. Nearly all of it sits in one
 * static System, with no locking, so callers must stay on one thread. Posted messages wait in the
 * queue; PeekMessage hands them out, then makes paint and timer messages, and DispatchMessage
 * passes them through the filters to SendMessage, which reaches the attached CWnd or the window
 * procedure. Handlers can destroy windows, so handles are looked up in the live set before use and
 * often again after a send.
 */
#include "platform/gui/Window.h"
#include "platform/gui/Menu.h"
#include "platform/gui/ProgramLink.h"
#include "platform/gui/Wnd.h"
#include "platform/os/OsClock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_set>

namespace xq::gui {

namespace {

// Only ASCII letters change, whatever the locale; other bytes, such as UTF-8 sequences, pass
// through as they are.
std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A function-local static, so registration works even from another file's static initialiser.
// Holding classes by unique_ptr keeps a WindowClass at a fixed address while others are added.
std::map<std::string, std::unique_ptr<WindowClass>>& classes() {
    static std::map<std::string, std::unique_ptr<WindowClass>> all;
    return all;
}

bool g_builtinsDone = false;
void ensureBuiltins() {
    if (!g_builtinsDone) {
        // The flag is set before the call because RegisterWindowClass comes back through
        // ensureBuiltins; set afterwards, registering the first built-in would recurse without
        // end.
        g_builtinsDone = true;
        RegisterBuiltinWindowClasses();
    }
}

// A timer belongs to a window, or to none when hwnd is null; the pair of hwnd and id identifies
// it.
struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    // An absolute tick count that wraps at 32 bits, so it has to be compared through a signed
    // difference and not with a plain less-than.
    DWORD due = 0;
    TIMERPROC proc = nullptr;
};

struct Clipboard {
    bool open = false;
    bool hasText = false;
    std::string text;
};

struct System {
    std::unordered_set<HWND> live; // asked only whether a window is in it
    // Windows without WS_CHILD, owned popups included, ordered from top to bottom: the front
    // element is the topmost.
    std::vector<HWND> topLevel;
    std::deque<MSG> queue;
    std::vector<Timer> timers;
    // Incremented before use, so the first timer without a window gets 0x7F01.
    UINT_PTR nextThreadTimer = 0x7F00;
    std::vector<MessageFilter> filters;
    HWND focus = nullptr;
    HWND active = nullptr;
    // A one-shot handover: SetWindowBeingCreated fills it and the next CreateWindowEx takes it and
    // clears it.
    CWnd* creating = nullptr;
    bool quit = false;
    int quitCode = 0;
    std::array<bool, 256> keys{};
    POINT mouse;
    Clipboard clipboard;
};

System& sys() {
    static System s;
    return s;
}

// The clock is the operating system's (GetTickCount of platform/os): a test
// clock installed there drives the timers too. UseManualClock installs one
// of the GUI's own.
os::TestOsClock& manualClock() {
    static os::TestOsClock clock;
    return clock;
}
// Null when the installed clock is not a test clock. It also recognises a test clock that was
// installed without UseManualClock.
os::TestOsClock* testClock() { return dynamic_cast<os::TestOsClock*>(&os::CurrentOsClock()); }
// The time without moving a stepping test clock on.
DWORD now() {
    // Going to the test clock directly avoids GetTickCount, whose reads may step it. The mask
    // keeps the low 32 bits, so 0x100000005 reads as 5, wrapping as a DWORD tick count does.
    if (os::TestOsClock* t = testClock()) return static_cast<DWORD>(t->Now() & 0xFFFFFFFF);
    return ::GetTickCount();
}

// The table is static and not changed after it is built, so the address of an entry serves as a
// lasting cursor handle and equal ids give equal handles.
XqCursor* systemCursor(UINT id) {
    static std::map<UINT, XqCursor> cursors = {
        {32512, {"arrow"}}, {32513, {"ibeam"}}, {32514, {"wait"}}, {32515, {"cross"}},
        {32642, {"size-nwse"}}, {32646, {"size-all"}}, {32650, {"app-starting"}},
    };
    auto it = cursors.find(id);
    return it == cursors.end() ? nullptr : &it->second;
}
HCURSOR g_cursor = nullptr;
// Falls back to the arrow on first use and after a reset, so callers can read the result without a
// null check.
HCURSOR currentCursor() {
    if (!g_cursor) g_cursor = systemCursor(32512);
    return g_cursor;
}

// Only the pointer value is looked up and h is not dereferenced, which is why a handle to a freed
// window may be asked about. HWND_BOTTOM is a marker and not a window.
bool alive(HWND h) { return h && h != HWND_BOTTOM && sys().live.count(h) != 0; }

// Must be given a live window. A popup with an owner has a parent pointer too, yet it is listed in
// topLevel; the style bit decides, not the pointer. The result is the list itself, so edits to it
// change the z-order.
std::vector<HWND>& siblingsOf(HWND h) {
    if (h->parent && (h->style & WS_CHILD)) return h->parent->children;
    return sys().topLevel;
}

void eraseFrom(std::vector<HWND>& v, HWND h) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); }

// The climb stops at the first window without WS_CHILD, so a popup does not count as a descendant
// of its owner.
bool isAncestorOrSelf(HWND ancestor, HWND h) {
    for (HWND p = h; p; p = p->parent) {
        if (p == ancestor) return true;
        if (!(p->style & WS_CHILD)) break;
    }
    return false;
}

POINT clientOrigin(HWND h) {
    // Screen position of the window's client area (windows have no frame).
    POINT p{h->rect.left, h->rect.top};
    // A child's rect is relative to its parent, so the offsets add up until a non-child window is
    // reached. A child at (10,20) in a child at (5,5) of a top-level window at (100,100) starts at
    // (115,125).
    for (HWND q = h; (q->style & WS_CHILD) && q->parent; q = q->parent) {
        p.x += q->parent->rect.left;
        p.y += q->parent->rect.top;
    }
    return p;
}

// Width goes in the low word of lParam and height in the high word, each cut to 16 bits.
void sendSize(HWND h, UINT type) {
    SendMessage(h, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(h->rect.right - h->rect.left),
                                              static_cast<WORD>(h->rect.bottom - h->rect.top)));
}

} // namespace

void RegisterWindowClass(WindowClass cls) {
    // The built-ins go in first, so a caller's class with a built-in name replaces the built-in;
    // loaded later, the built-in would overwrite the caller's class.
    ensureBuiltins();
    // The key has to be made before cls is moved from on the next line.
    std::string key = lower(cls.name);
    classes()[key] = std::make_unique<WindowClass>(std::move(cls));
}

// The lookup ignores ASCII case and gives null for an unknown name.
const WindowClass* FindWindowClass(const std::string& name) {
    ensureBuiltins();
    auto it = classes().find(lower(name));
    return it == classes().end() ? nullptr : it->second.get();
}

// CreateWindowEx clears this even when the creation fails, so it must be set again before each
// attempt.
void SetWindowBeingCreated(CWnd* wnd) { sys().creating = wnd; }

bool IsInputMessage(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

// Offers the message to its own window first and then to each parent up to the top-level window.
// True means it is used up and must not be dispatched. A null or dead window skips the loop and
// gives false.
bool PreTranslateThroughParents(MSG* msg) {
    for (HWND h = msg->hwnd; alive(h); h = h->parent) {
        if (h->cwnd && h->cwnd->PreTranslateMessage(msg)) return true;
        if (!alive(msg->hwnd)) return true;  // the window went away while translating
        // The top-level window is the last to be asked; the owner of a popup gets no say.
        if (!(h->style & WS_CHILD)) break;
    }
    return false;
}

// Runs until nothing is ready, WM_QUIT comes out or the time budget is spent. The result counts
// the messages taken out, including WM_QUIT and dropped input.
int PumpMessages(const PumpOptions& options) {
    DWORD start = now();
    int count = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        if (m.message == WM_QUIT) break;
        // Dropped input has already left the queue, so it is lost and not kept for a later pump.
        if (!(options.dropInput && IsInputMessage(m.message))) {
            if (!(options.preTranslate && PreTranslateThroughParents(&m))) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
        // Checked after a message is handled, so at least one gets through. With a budget of 50
        // and a start at 1000, the loop ends after the first message that finishes at 1051 or
        // later. The unsigned difference holds across a tick wrap, and 0 means no limit.
        if (options.budgetMs != 0 && now() - start > options.budgetMs) break;
    }
    return count;
}

// Counts posted messages only; windows waiting for a paint and timers that are due are not in the
// queue.
size_t QueuedMessageCount() { return sys().queue.size(); }
void ClearMessageQueue() { sys().queue.clear(); }

// Reads a flag and not the queue, so it stays true after WM_QUIT has been taken out or the queue
// cleared, until ResetWindowSystem.
bool QuitPosted(int* exitCode) {
    if (exitCode) *exitCode = sys().quitCode;
    return sys().quit;
}

// The same filter can be installed twice and then runs twice; each RemoveMessageFilter takes away
// one entry.
void InstallMessageFilter(MessageFilter filter) {
    if (filter) sys().filters.push_back(filter);
}

void RemoveMessageFilter(MessageFilter filter) {
    auto& f = sys().filters;
    auto it = std::find(f.begin(), f.end(), filter);
    if (it != f.end()) f.erase(it);
}

// Unlike now(), this is a real read of the clock and moves a stepping test clock on.
DWORD TickCount() { return ::GetTickCount(); }

// Start and step are set before the clock is installed, so nobody reads a leftover time from an
// earlier use of the same static clock.
void UseManualClock(DWORD startMs, DWORD stepPerRead) {
    manualClock().Set(startMs);
    manualClock().SetStepPerRead(stepPerRead);
    os::SetOsClock(&manualClock());
}

void UseRealClock() {
    // Removes only the clock that UseManualClock installed; a test clock put in place by someone
    // else stays.
    if (&os::CurrentOsClock() == &manualClock()) os::SetOsClock(nullptr);
}

bool ClockIsManual() { return testClock() != nullptr; }

void AdvanceClock(DWORD ms) {
    if (os::TestOsClock* t = testClock()) t->Advance(ms);
}

void SetClockStep(DWORD stepPerRead) {
    if (os::TestOsClock* t = testClock()) t->SetStepPerRead(stepPerRead);
}

void SetKeyDown(int vk, bool down) {
    if (vk >= 0 && vk < 256) sys().keys[static_cast<size_t>(vk)] = down;
}

void ReleaseAllKeys() { sys().keys.fill(false); }

namespace {
AsyncKeyReader& asyncKeyReader() {
    static AsyncKeyReader reader;
    return reader;
}
} // namespace

void SetAsyncKeyReader(AsyncKeyReader reader) { asyncKeyReader() = std::move(reader); }

void SetMousePosition(POINT p) { sys().mouse = p; }

std::string ClipboardContent() { return sys().clipboard.hasText ? sys().clipboard.text : std::string(); }
bool ClipboardHasText() { return sys().clipboard.hasText; }
// Needs no OpenClipboard. SetClipboardText checks for that and then comes here. An empty string
// still counts as having text.
void SetClipboardContent(const std::string& text) {
    sys().clipboard.text = text;
    sys().clipboard.hasText = true;
}
void ClearClipboard() {
    sys().clipboard.text.clear();
    sys().clipboard.hasText = false;
}

std::string CurrentCursorName() { return currentCursor()->name; }

std::vector<HWND> TopLevelWindows() { return sys().topLevel; }

// Destroys the windows by the normal path first, so their handlers still run with the system
// intact; the clearing afterwards also drops whatever those handlers posted. Registered classes,
// the installed clock, the async key reader and the thread timer counter are left as they are.
void ResetWindowSystem() {
    // A copy, because DestroyWindow takes entries out of topLevel. The alive check below covers
    // popups that already went with their owner.
    std::vector<HWND> tops = sys().topLevel;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (alive(*it)) DestroyWindow(*it);
    }
    System& s = sys();
    s.queue.clear();
    s.timers.clear();
    s.filters.clear();
    s.focus = nullptr;
    s.active = nullptr;
    s.creating = nullptr;
    s.quit = false;
    s.quitCode = 0;
    s.keys.fill(false);
    s.mouse = POINT{};
    s.clipboard = Clipboard{};
    g_cursor = nullptr;
}

} // namespace xq::gui

using namespace xq::gui;

// ---------------------------------------------------------------------------
// Creation and destruction.

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT_PTR menuOrId, HINSTANCE instance, void* param) {
    // Taken and cleared before any return or message, so a window that a handler creates during
    // WM_CREATE does not pick up this CWnd.
    CWnd* creating = sys().creating;
    sys().creating = nullptr;
    const WindowClass* cls = FindWindowClass(className ? className : "");
    if (!cls) return nullptr;
    // A child cannot exist without a live parent, whereas a top-level window with a dead owner is
    // simply created without one.
    if ((style & WS_CHILD) && !alive(parent)) return nullptr;
    if (parent && !alive(parent)) parent = nullptr;

    auto* w = new XqWindow;
    w->className = cls->name;
    w->cls = cls;
    w->text = text ? text : "";
    w->style = style;
    w->exStyle = exStyle;
    w->rect = RECT{x, y, x + width, y + height};
    w->restoreRect = w->rect;
    w->parent = parent;
    w->proc = cls->proc;
    if (cls->makeState) w->state = cls->makeState();
    if (style & WS_CHILD) {
        // The same argument is a control id for a child and a menu handle for any other window.
        w->id = static_cast<int>(menuOrId);
        parent->children.push_back(w);
    } else {
        sys().topLevel.push_back(w);
        if (menuOrId) w->menu = reinterpret_cast<HMENU>(menuOrId);
    }
    // Has to happen before the first send, since SendMessage ignores windows that are not in the
    // live set.
    sys().live.insert(w);
    w->invalid = (style & WS_VISIBLE) != 0;
    // Attached ahead of WM_NCCREATE so that the CWnd can see the creation messages too.
    if (creating) creating->Attach(w);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = w->text.c_str();
    cs.lpszClass = w->className.c_str();
    cs.dwExStyle = exStyle;
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. DefWindowProc answers TRUE
    // and 0, so a window with default handling is accepted. If the handler has already destroyed
    // the window, DestroyWindow just returns.
    if (!SendMessage(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(w);
        return nullptr;
    }
    if (alive(w) && SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!alive(w)) return nullptr;
    // The first WM_SIZE is sent even to a hidden window, so layout code has run before the handle
    // is returned.
    sendSize(w, SIZE_RESTORED);
    return alive(w) ? w : nullptr;
}

// The order is: owned popups, WM_DESTROY while the children still exist, the children,
// WM_NCDESTROY, unlinking, freeing, and last PostNcDestroy on the CWnd.
BOOL DestroyWindow(HWND h) {
    if (!alive(h)) return FALSE;
    // A handler may call DestroyWindow on the window that is already going; the inner call does
    // nothing and the outer one finishes, so it is freed once.
    if (h->destroying) return TRUE;
    h->destroying = true;
    xq::gui::ForgetOtherProgramWindow(h);
    System& s = sys();

    // Owned popups go first.
    std::vector<HWND> owned;
    // Collected first because each destruction changes topLevel, which would upset this loop.
    for (HWND t : s.topLevel) {
        if (t->parent == h) owned.push_back(t);
    }
    for (HWND t : owned) DestroyWindow(t);

    // Focus anywhere in the subtree is dropped without a WM_KILLFOCUS.
    if (alive(s.focus) && isAncestorOrSelf(h, s.focus)) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
                   s.timers.end());
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [h](const MSG& m) { return m.hwnd == h; }),
                  s.queue.end());
    h->style &= ~WS_VISIBLE;

    SendMessage(h, WM_DESTROY);
    // A copy, since each child removes itself from h->children as it dies. Children go from last
    // to first.
    std::vector<HWND> kids = h->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyWindow(*it);
    SendMessage(h, WM_NCDESTROY);

    // Kept in a local because h is gone by the time PostNcDestroy is called; both ends of the link
    // are cut here.
    CWnd* owner = h->cwnd;
    if (owner) {
        owner->m_hWnd = nullptr;
        h->cwnd = nullptr;
    }
    // The window owns its wrapper. The handle is cleared first so the destructor finds no window
    // to act on.
    if (h->wrapper) {
        h->wrapper->m_hWnd = nullptr;
        delete h->wrapper;
        h->wrapper = nullptr;
    }
    if (h->parent && (h->style & WS_CHILD)) {
        eraseFrom(h->parent->children, h);
    } else {
        eraseFrom(s.topLevel, h);
    }
    // Popups that named this window as owner (already destroyed above), and
    // children of the destroyed window's parent keep nothing pointing here.
    if (h->menu && IsMenu(h->menu)) DestroyMenu(h->menu);
    // Taken out of the live set before the delete, so alive() denies the handle from here on.
    s.live.erase(h);
    delete h;
    // Comes last because an override may delete the CWnd itself; neither owner nor h is touched
    // after it.
    if (owner) owner->PostNcDestroy();
    return TRUE;
}

BOOL IsWindow(HWND h) { return alive(h) ? TRUE : FALSE; }

// For a popup this is its owner; only a child has a true parent here.
HWND GetParent(HWND h) { return alive(h) ? h->parent : nullptr; }

// A child moves to the bottom of the new parent's list and keeps its rect, so its place on screen
// shifts with the parent. For other windows only the owner changes. Null can mean failure or that
// there was no previous parent.
HWND SetParent(HWND h, HWND parent) {
    if (!alive(h)) return nullptr;
    HWND previous = h->parent;
    if (h->style & WS_CHILD) {
        if (!alive(parent)) return nullptr;
        if (previous) eraseFrom(previous->children, h);
        parent->children.push_back(h);
    }
    h->parent = parent;
    return previous;
}

// Looks at direct children only; with duplicate ids the one highest in the z-order wins.
HWND GetDlgItem(HWND dialog, int id) {
    if (!alive(dialog)) return nullptr;
    for (HWND c : dialog->children) {
        if (c->id == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND h) { return alive(h) ? h->id : 0; }

int SetDlgCtrlID(HWND h, int id) {
    if (!alive(h)) return 0;
    int previous = h->id;
    h->id = id;
    return previous;
}

HWND GetWindow(HWND h, UINT cmd) {
    if (!alive(h)) return nullptr;
    if (cmd == GW_CHILD) return h->children.empty() ? nullptr : h->children.front();
    if (cmd == GW_OWNER) return (h->style & WS_CHILD) ? nullptr : h->parent;
    // The list runs from top to bottom, so GW_HWNDNEXT is the window below and GW_HWNDPREV the one
    // above.
    std::vector<HWND>& sib = siblingsOf(h);
    auto it = std::find(sib.begin(), sib.end(), h);
    switch (cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.begin() || it == sib.end()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND h) {
    if (!h) return sys().topLevel.empty() ? nullptr : sys().topLevel.front();
    return GetWindow(h, GW_CHILD);
}

std::intptr_t GetWindowLongPtr(HWND h, int index) {
    if (!alive(h)) return 0;
    switch (index) {
    // The cast to LONG sign-extends, so a style with the top bit set, such as 0x80000000, comes
    // back negative.
    case GWL_STYLE: return static_cast<LONG>(h->style);
    case GWL_EXSTYLE: return static_cast<LONG>(h->exStyle);
    case GWL_ID: return h->id;
    case GWLP_USERDATA: return h->userData;
    case GWLP_WNDPROC: return reinterpret_cast<std::intptr_t>(h->proc);
    default: return 0;
    }
}

// Stores the raw value and sends no message: turning WS_VISIBLE on here neither sends
// WM_SHOWWINDOW nor marks the window for painting, as ShowWindow does. An unknown index gives 0
// and stores nothing.
std::intptr_t SetWindowLongPtr(HWND h, int index, std::intptr_t value) {
    if (!alive(h)) return 0;
    std::intptr_t previous = GetWindowLongPtr(h, index);
    switch (index) {
    case GWL_STYLE: h->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: h->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: h->id = static_cast<int>(value); break;
    case GWLP_USERDATA: h->userData = value; break;
    case GWLP_WNDPROC: h->proc = reinterpret_cast<WNDPROC>(value); break;
    default: return 0;
    }
    return previous;
}

LONG GetWindowLong(HWND h, int index) { return static_cast<LONG>(GetWindowLongPtr(h, index)); }
LONG SetWindowLong(HWND h, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtr(h, index, value)); }

// ---------------------------------------------------------------------------
// Text.

int GetWindowTextLength(HWND h) { return static_cast<int>(SendMessage(h, WM_GETTEXTLENGTH)); }

int GetWindowText(HWND h, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so the caller has a valid string even if the window is dead or its handler
    // ignores WM_GETTEXT.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

std::string GetWindowTextString(HWND h) {
    if (!alive(h)) return {};
    int n = GetWindowTextLength(h);
    // One extra byte for the terminator, then cut to the length reported: "abc" gives n = 3, a
    // buffer of 4 and a result of 3. A negative answer becomes an empty string.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowText(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

BOOL SetWindowText(HWND h, const char* text) {
    if (!alive(h)) return FALSE;
    return SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // A missing control still leaves an empty string in the buffer.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(c, buffer, size));
}

// ---------------------------------------------------------------------------
// State.

BOOL ShowWindow(HWND h, int cmd) {
    if (!alive(h)) return FALSE;
    bool wasVisible = h->visible();
    // Every command but SW_HIDE shows the window, minimising included. Commands without a case
    // below change visibility alone.
    bool show = cmd != SW_HIDE;
    UINT sizeType = 0;
    bool sized = false;
    switch (cmd) {
    case SW_MAXIMIZE:
        if (!(h->style & WS_MAXIMIZE)) {
            // The rect is saved only when leaving the normal state. A 300x200 window that is
            // minimised, then maximised, then restored is 300x200 again, because the second step
            // does not overwrite the saved rect.
            if (!(h->style & WS_MINIMIZE)) h->restoreRect = h->rect;
            h->style = (h->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            // With the fixed metrics this is 1920 by 1040, leaving the lowest 40 rows free.
            h->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 40};
            sizeType = SIZE_MAXIMIZED;
            sized = true;
        }
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (!(h->style & WS_MINIMIZE)) {
            if (!(h->style & WS_MAXIMIZE)) h->restoreRect = h->rect;
            h->style = (h->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            sizeType = SIZE_MINIMIZED;
            sized = true;
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (h->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            h->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            h->rect = h->restoreRect;
            sizeType = SIZE_RESTORED;
            sized = true;
        }
        break;
    default: break;
    }
    // The style changes before WM_SHOWWINDOW goes out, so a handler already sees the new state.
    // The function returns the earlier visibility and not success.
    if (show != wasVisible) {
        if (show) h->style |= WS_VISIBLE; else h->style &= ~WS_VISIBLE;
        SendMessage(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!alive(h)) return wasVisible ? TRUE : FALSE;
    }
    if (sized) {
        if (sizeType == SIZE_MINIMIZED) {
            // Reports a size of zero although h->rect keeps its normal or maximised value.
            SendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
        } else {
            sendSize(h, sizeType);
        }
    }
    if (alive(h) && show) h->invalid = true;
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND h) {
    if (!alive(h)) return FALSE;
    // Every window up to the top-level one must be visible; whether a popup's owner is hidden does
    // not matter.
    for (HWND p = h; p; p = p->parent) {
        if (!p->visible()) return FALSE;
        if (!(p->style & WS_CHILD)) break;
    }
    return TRUE;
}

BOOL EnableWindow(HWND h, BOOL enable) {
    if (!alive(h)) return FALSE;
    // The result is whether the window was disabled before the call, and WM_ENABLE is sent only on
    // a real change.
    bool wasDisabled = !h->enabled();
    if (enable && wasDisabled) {
        h->style &= ~WS_DISABLED;
        SendMessage(h, WM_ENABLE, TRUE);
    } else if (!enable && !wasDisabled) {
        h->style |= WS_DISABLED;
        // A disabled window must not keep the focus, nor may its children; it is dropped without
        // WM_KILLFOCUS.
        if (alive(sys().focus) && isAncestorOrSelf(h, sys().focus)) sys().focus = nullptr;
        SendMessage(h, WM_ENABLE, FALSE);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND h) { return alive(h) && h->enabled() ? TRUE : FALSE; }
BOOL IsZoomed(HWND h) { return alive(h) && (h->style & WS_MAXIMIZE) ? TRUE : FALSE; }
BOOL IsIconic(HWND h) { return alive(h) && (h->style & WS_MINIMIZE) ? TRUE : FALSE; }

// ---------------------------------------------------------------------------
// Geometry.

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Works in a fixed order: z-order, then the stored rect, then WM_MOVE and WM_SIZE, then showing or
// hiding. Handlers therefore see the final position.
BOOL SetWindowPos(HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!alive(h)) return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        std::vector<HWND>& sib = siblingsOf(h);
        // Naming the window itself as its predecessor leaves the order alone; otherwise it is
        // taken out and put back. With siblings A, B, C, placing A after B gives B, C and then B,
        // A, C.
        if (insertAfter != h) {
            eraseFrom(sib, h);
            if (insertAfter == HWND_TOP) {
                sib.insert(sib.begin(), h);
            } else if (insertAfter == HWND_BOTTOM || !alive(insertAfter)) {
                sib.push_back(h);
            } else {
                // Searched after the erase, which would have invalidated an earlier iterator. A
                // live window that is not a sibling sends h to the bottom.
                auto it = std::find(sib.begin(), sib.end(), insertAfter);
                sib.insert(it == sib.end() ? sib.end() : it + 1, h);
            }
        }
    }
    RECT old = h->rect;
    RECT r = old;
    // Moving keeps the size: (10,10)-(110,60) moved to (50,50) becomes (50,50)-(150,100). The size
    // step then works from the new left and top, so a width of 30 ends at 80. Negative sizes count
    // as 0.
    if (!(flags & SWP_NOMOVE)) {
        r.right = x + (old.right - old.left);
        r.bottom = y + (old.bottom - old.top);
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    h->rect = r;
    // The restore rect follows the window only in its normal state, so moving a maximised one does
    // not lose the place to return to.
    if (!(h->style & (WS_MAXIMIZE | WS_MINIMIZE))) h->restoreRect = r;
    bool moved = r.left != old.left || r.top != old.top;
    bool sized = (r.right - r.left) != (old.right - old.left) || (r.bottom - r.top) != (old.bottom - old.top);
    if (moved) SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
    // The WM_MOVE handler may have destroyed the window, hence the check before its style is read.
    if (sized && alive(h)) sendSize(h, (h->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED);
    if (!alive(h)) return TRUE;
    if ((moved || sized) && !(flags & SWP_NOREDRAW)) h->invalid = true;
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* rect) {
    if (!alive(h) || !rect) return FALSE;
    POINT o = clientOrigin(h);
    *rect = RECT{o.x, o.y, o.x + (h->rect.right - h->rect.left), o.y + (h->rect.bottom - h->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND h, RECT* rect) {
    if (!alive(h) || !rect) return FALSE;
    *rect = RECT{0, 0, h->rect.right - h->rect.left, h->rect.bottom - h->rect.top};
    return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
    if (!alive(h) || !p) return FALSE;
    POINT o = clientOrigin(h);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
    if (!alive(h) || !p) return FALSE;
    POINT o = clientOrigin(h);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    // A null or dead window stands for the screen, with origin (0,0). Mapping from a window at
    // (100,50) to one at (30,20) adds (70,30) to each point, and the same offset is returned
    // packed in two words.
    POINT a = alive(from) ? clientOrigin(from) : POINT{};
    POINT b = alive(to) ? clientOrigin(to) : POINT{};
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return MAKELPARAM(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

// ---------------------------------------------------------------------------
// Painting.

BOOL InvalidateRect(HWND h, const RECT*, BOOL) {
    // The rectangle is ignored: a window is either wholly invalid or not at all. A null handle
    // marks every live window.
    if (!h) {
        for (HWND w : sys().live) w->invalid = true;
        return TRUE;
    }
    if (!alive(h)) return FALSE;
    h->invalid = true;
    return TRUE;
}

BOOL ValidateRect(HWND h, const RECT*) {
    if (!alive(h)) return FALSE;
    h->invalid = false;
    return TRUE;
}

BOOL UpdateWindow(HWND h) {
    if (!alive(h)) return FALSE;
    if (h->invalid && IsWindowVisible(h)) {
        // Cleared before the send and not after it, so this function does not wipe an invalidation
        // made by the paint handler.
        h->invalid = false;
        SendMessage(h, WM_PAINT);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND h) {
    if (!alive(h)) return FALSE;
    h->invalid = true;
    return UpdateWindow(h);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null or dead window yields 0, so callers such as SendDlgItemMessage can pass on a failed
    // lookup. After that, messages for another program's window leave through the link, an
    // attached CWnd comes next, and h->proc is used only without one.
    if (!alive(h)) return 0;
    if (xq::gui::CrossesToOtherProgram(msg) && xq::gui::IsOtherProgramWindow(h))
        return xq::gui::SendToOtherProgram(h, msg, wParam, lParam, xq::gui::kCrossProgramSendTimeoutMs, nullptr);
    if (h->cwnd) return DeliverToCWnd(h->cwnd, h, msg, wParam, lParam);
    return CallWindowProc(h->proc, h, msg, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), msg, wParam, lParam);
}

BOOL PostMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed: such a message is queued, offered to the filters by
    // DispatchMessage and then dropped. A dead window is an error.
    if (h && !alive(h)) return FALSE;
    if (h && xq::gui::CrossesToOtherProgram(msg) && xq::gui::IsOtherProgramWindow(h)) return xq::gui::PostToOtherProgram(h, msg, wParam, lParam);
    MSG m;
    m.hwnd = h;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = now();
    m.pt = sys().mouse;
    sys().queue.push_back(m);
    return TRUE;
}

// Sets the lasting flag and also queues WM_QUIT, which waits its turn behind messages posted
// earlier. It has no window, so a PeekMessage limited to one window passes over it.
void PostQuitMessage(int exitCode) {
    sys().quit = true;
    sys().quitCode = exitCode;
    PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

UINT RegisterWindowMessage(const char* name) {
    static std::map<std::string, UINT> registered;
    if (!name || !*name) return 0;
    auto it = registered.find(name);
    if (it != registered.end()) return it->second;
    // Ids are handed out in order of first use, 0xC000, then 0xC001; a known name gets its old id
    // back. Names are case-sensitive.
    UINT id = 0xC000 + static_cast<UINT>(registered.size());
    registered.emplace(name, id);
    return id;
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!alive(h)) return 0;
    return proc ? proc(h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!alive(h)) return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
        h->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam includes the terminator. The loop below backs up while the cut falls on a UTF-8
        // continuation byte, so no character is split: "aé" is 3 bytes, and with wParam 3 the cut
        // starts at 2, inside the é, and moves to 1, giving "a".
        size_t n = std::min(h->text.size(), static_cast<size_t>(wParam) - 1);
        while (n > 0 && n < h->text.size() && (static_cast<unsigned char>(h->text[n]) & 0xC0) == 0x80) --n;
        std::memcpy(buffer, h->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    // A length in bytes and not in characters, matching the buffer size that WM_GETTEXT expects.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(h->text.size());
    // Closing destroys the window by default; a handler that wants to refuse must keep WM_CLOSE
    // from getting here.
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of it: 0xF063 is treated as 0xF060,
        // SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(h, WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETFONT: h->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h->font);
    case WM_SETREDRAW:
        h->redraw = wParam != 0;
        // Changes made while redrawing was off are caught up by painting the window once it is on
        // again.
        if (h->redraw) h->invalid = true;
        return 0;
    case WM_PAINT: h->invalid = false; return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_CONTEXTMENU:
        // Climbs from child to parent until a handler takes it or a top-level window is reached.
        if ((h->style & WS_CHILD) && h->parent) return SendMessage(h->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    default: return 0;
    }
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    // A copy, because the callback may create or destroy windows; those that died meanwhile are
    // skipped. A false answer from the callback ends the walk and is returned as FALSE.
    std::vector<HWND> tops = sys().topLevel;
    for (HWND h : tops) {
        if (alive(h) && !callback(h, lParam)) return FALSE;
    }
    return TRUE;
}

namespace {
// Depth first, each child before its own children. The second alive check is needed because the
// callback may destroy the child it was just given.
bool enumChildren(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> kids = parent->children;
    for (HWND c : kids) {
        if (!alive(c)) continue;
        if (!callback(c, lParam)) return false;
        if (alive(c) && !enumChildren(c, callback, lParam)) return false;
    }
    return true;
}
} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    if (!alive(parent)) return FALSE;
    return enumChildren(parent, callback, lParam) ? TRUE : FALSE;
}

// Returns the topmost match; a null argument matches anything. The title is compared exactly with
// the stored text and no WM_GETTEXT is sent, while the class name ignores case.
HWND FindWindow(const char* className, const char* title) {
    for (HWND h : sys().topLevel) {
        if (className && CompareTextNoCase(h->className, className) != 0) continue;
        if (title && h->text != title) continue;
        return h;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND h, DWORD* processId) {
    if (!alive(h)) return 0;
    if (processId) *processId = h->processId;
    return 1;
}

HWND SetFocus(HWND h) {
    System& s = sys();
    HWND previous = alive(s.focus) ? s.focus : nullptr;
    if (h && !alive(h)) return nullptr;
    if (h == previous) return previous;
    // Changed before the messages go out, so GetFocus inside either handler gives the new window.
    // A null h clears the focus, while a dead one leaves it unchanged.
    s.focus = h;
    if (previous) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h));
    // Checked again because the WM_KILLFOCUS handler may have destroyed h.
    if (alive(h)) SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous));
    return previous;
}

HWND GetFocus() { return alive(sys().focus) ? sys().focus : nullptr; }

HWND SetActiveWindow(HWND h) {
    // Read before the change, as it is the return value. The climb that follows makes a child
    // stand for its top-level window, and a null or dead handle leaves no window active. No
    // message is sent.
    HWND previous = GetActiveWindow();
    while (alive(h) && (h->style & WS_CHILD) && h->parent) h = h->parent;
    sys().active = alive(h) ? h : nullptr;
    return previous;
}

HWND GetActiveWindow() { return alive(sys().active) ? sys().active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND h) {
    if (!alive(h)) return FALSE;
    SetActiveWindow(h);
    return TRUE;
}
// Null fits the other calls, where it stands for the screen, as in MapWindowPoints.
HWND GetDesktopWindow() { return nullptr; }

// Fixed values, so layout comes out the same on every machine; an unlisted index gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    default: return 0;
    }
}

COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    default: return RGB(0, 0, 0);
    }
}

// ---------------------------------------------------------------------------
// The queue.

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    // What other programs sent or posted joins the queue first.
    if (xq::gui::HasProgramLinks()) xq::gui::PollProgramLinks(0);
    // Queued messages come first, then paints, then timers. Paint and timer messages are made up
    // here from the invalid flags and due times, so they come only when no queued message matches.
    System& s = sys();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    // Both limits at 0 mean no filter; otherwise the range includes both ends.
    auto inRange = [&](UINT m) { return (filterMin == 0 && filterMax == 0) || (m >= filterMin && m <= filterMax); };
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if ((hwnd && it->hwnd != hwnd) || !inRange(it->message)) continue;
        if (msg) *msg = *it;
        if (remove) s.queue.erase(it);
        return TRUE;
    }
    if (inRange(WM_PAINT)) {
        // A flat list with parents ahead of their children and top-level windows from top to
        // bottom, so a parent is painted before what lies on it.
        std::vector<HWND> order;
        std::function<void(HWND)> walk = [&](HWND h) {
            order.push_back(h);
            for (HWND c : h->children) walk(c);
        };
        for (HWND t : s.topLevel) walk(t);
        for (HWND h : order) {
            // A hidden window keeps its flag and gets its paint once it is shown.
            if (!h->invalid || !IsWindowVisible(h) || (hwnd && h != hwnd)) continue;
            if (msg) {
                *msg = MSG{};
                msg->hwnd = h;
                msg->message = WM_PAINT;
                msg->time = now();
            }
            // Without removal the flag stays, so the same paint is reported again on the next
            // call.
            if (remove) h->invalid = false;
            return TRUE;
        }
    }
    if (inRange(WM_TIMER)) {
        DWORD t = now();
        Timer* due = nullptr;
        for (Timer& tm : s.timers) {
            if (hwnd && tm.hwnd != hwnd) continue;
            // The signed difference survives the tick wrap: with due at 0xFFFFFFF0 and t at 0x10
            // it is 32, so the timer is due. Of several, the one due longest wins, and on a tie
            // the one set first.
            if (static_cast<std::int32_t>(t - tm.due) >= 0 && (!due || static_cast<std::int32_t>(tm.due - due->due) < 0)) due = &tm;
        }
        if (due) {
            if (msg) {
                *msg = MSG{};
                msg->hwnd = due->hwnd;
                msg->message = WM_TIMER;
                msg->wParam = due->id;
                msg->lParam = reinterpret_cast<LPARAM>(due->proc);
                msg->time = t;
            }
            // Counted from now and not from the old due time, so missed ticks do not pile up: with
            // an interval of 100, due at 1000 and read at 1350, there is one message and the next
            // is due at 1450.
            if (remove) due->due = t + due->interval;
            return TRUE;
        }
    }
    return FALSE;
}

// No WM_CHAR is made from key messages; whoever simulates typing has to post the characters.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // Filters get a pointer to this copy, so a change they make affects the delivery but not the
    // caller's message.
    MSG copy = *msg;
    // The list is copied too, so a filter may remove itself or add others while it runs.
    std::vector<MessageFilter> filters = sys().filters;
    for (MessageFilter f : filters) {
        if (f(&copy)) return 0;
    }
    // A timer with its own callback bypasses the window, which is how timers without a window get
    // delivered.
    if (copy.message == WM_TIMER && copy.lParam) {
        reinterpret_cast<TIMERPROC>(copy.lParam)(copy.hwnd, WM_TIMER, copy.wParam, copy.time);
        return 0;
    }
    if (!alive(copy.hwnd)) return 0;
    return SendMessage(copy.hwnd, copy.message, copy.wParam, copy.lParam);
}

// ---------------------------------------------------------------------------
// Timers, clock, keys, cursor, clipboard.

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    System& s = sys();
    if (hwnd && !alive(hwnd)) return 0;
    // Without a window the id passed in is ignored and a new one is made, so each such call starts
    // another timer and the returned id is needed to kill it.
    if (!hwnd) id = ++s.nextThreadTimer;
    if (id == 0) return 0;
    for (Timer& t : s.timers) {
        // The same window and id restart the existing timer with a full new interval instead of
        // adding a second one.
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = elapseMs;
            t.due = now() + elapseMs;
            t.proc = proc;
            return id;
        }
    }
    s.timers.push_back(Timer{hwnd, id, elapseMs, now() + elapseMs, proc});
    return id;
}

// A timer without a window is killed with a null hwnd and the id that SetTimer returned.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = sys().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

DWORD GuiTickCount() { return xq::gui::TickCount(); }

SHORT GetKeyState(int vk) {
    if (vk < 0 || vk >= 256) return 0;
    // A key that is down sets the top bit, 0x8000, which is -32768 as a SHORT; callers can test
    // for a negative value. The toggle bit is not reported.
    return sys().keys[static_cast<size_t>(vk)] ? static_cast<SHORT>(-32768) : SHORT{0};
}

// The reader is told first and the key table read afterwards, so a key it sets with SetKeyDown
// shows in this same answer.
SHORT GetAsyncKeyState(int vk) {
    // A copy: the reader may replace itself while it is told.
    if (const xq::gui::AsyncKeyReader reader = xq::gui::asyncKeyReader()) reader(vk);
    return GetKeyState(vk);
}

BOOL GetCursorPos(POINT* p) {
    if (!p) return FALSE;
    *p = sys().mouse;
    return TRUE;
}

// Only the recorded position changes; no mouse message is queued.
BOOL SetCursorPos(int x, int y) {
    sys().mouse = POINT{x, y};
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    // Only the numbered system cursors can be loaded; a module handle or a cursor named by a
    // string gives null.
    if (instance || !IS_INTRESOURCE(name)) return nullptr;
    return systemCursor(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor();
    // Null selects the arrow again, so there is no state without a cursor.
    g_cursor = cursor ? cursor : systemCursor(32512);
    return previous;
}

HCURSOR GetCursor() { return currentCursor(); }

// One flag for everyone with no record of who opened it: a second open fails until CloseClipboard.
BOOL OpenClipboard(HWND) {
    if (sys().clipboard.open) return FALSE;
    sys().clipboard.open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!sys().clipboard.open) return FALSE;
    sys().clipboard.open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!sys().clipboard.open) return FALSE;
    ClearClipboard();
    return TRUE;
}

// May be asked without opening the clipboard. Both text formats give the same answer, as only one
// string is stored.
BOOL IsClipboardFormatAvailable(UINT format) {
    return (format == CF_TEXT || format == CF_UNICODETEXT) && sys().clipboard.hasText ? TRUE : FALSE;
}

bool SetClipboardText(const std::string& text) {
    if (!sys().clipboard.open) return false;
    SetClipboardContent(text);
    return true;
}

// On false the caller's string is left untouched; an empty string on the clipboard is still a
// success.
bool GetClipboardText(std::string& text) {
    if (!sys().clipboard.open || !sys().clipboard.hasText) return false;
    text = sys().clipboard.text;
    return true;
}
