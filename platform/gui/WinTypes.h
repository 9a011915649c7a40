/*
 * Declares the handles, message structures, packing helpers and numeric constants that windows,
 * controls and dialogs exchange. Handles are pointers to distinct struct types, so the compiler
 * keeps an HWND from being passed as an HMENU. A message carries two pointer-wide integers, which
 * hold either a pointer or two 16-bit halves built by MAKEWPARAM and MAKELPARAM and taken apart by
 * LOWORD, HIWORD and the GET_ helpers. The constants use the Win32 numbers, and several groups
 * reuse the same values, so a number has meaning only beside its message, style or control class.
 */
#pragma once
// Basic window-system values of the GUI stand-in: handles, messages, geometry.
// Windows are models without a screen; a window handle names one of them.
// The integer types, HANDLE and TRUE/FALSE are the OS stand-in's.

#include "platform/os/OsTypes.h"

#include <cstdint>

class CWnd;
// Incomplete here: handles can be passed around with this header alone, but reading a field such
// as rect or children needs the full definition.
struct XqWindow;                 // a window's model; see Window.h
using HWND = XqWindow*;          // null is "no window"
using HMENU = struct XqMenu*;
using HINSTANCE = struct XqModule*;
using HCURSOR = struct XqCursor*;
using HBITMAP = struct XqBitmap*;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;

// Red sits in the lowest byte, the reverse of web notation: RGB(255, 128, 0) is 0x0080FF. The top
// byte stays zero.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// These undo RGB: for 0x0080FF they give 255, 128 and 0.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// The zero defaults in these structures mean a plain local such as "RECT r;" starts out empty
// rather than undefined.
struct POINT { LONG x = 0, y = 0; };
struct SIZE { LONG cx = 0, cy = 0; };
// Right and bottom lie just outside the rectangle, so left 10 and right 60 give width 50. Nothing
// is clamped: swapped edges give a negative width or height.
struct RECT {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    LONG width() const { return right - left; }
    LONG height() const { return bottom - top; }
};

// LOWORD and HIWORD look only at the low 32 bits: 0x12345678 splits into 0x5678 and 0x1234, and
// higher bits of a 64-bit value are dropped.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The high half is widened before the shift; as a promoted int, 0xFFFF shifted by 16 would not
// fit.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16); }
// Joined as a DWORD first, so a high half of 0x8000 or more is not sign-extended where LPARAM is
// 64 bits wide.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }

// ---------------------------------------------------------------------------
// More handles and the structures that travel with messages.

using HICON = struct XqIcon*;
using HFONT = struct XqFont*;
using HDC = class CDC*;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using SHORT = std::int16_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPCTSTR = const char*;
using LPTSTR = char*;

// A resource named by number where a name is expected (cursor ids, ...).
inline LPCSTR MAKEINTRESOURCE(std::uintptr_t id) { return reinterpret_cast<LPCSTR>(id); }
// Tells a number from a string by its address: up to 65535 is a number, from 65536 on a pointer.
// Null therefore counts as number 0. Check this before reading the characters.
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }

// One message on its way from the queue to a window. Code that builds one by hand, as PressKey
// does, may leave time and pt at their defaults.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Header of a WM_NOTIFY message, whose lParam points to it. Some notifications put it first in a
// larger structure, so check code before casting to that type.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// The mask says which fields take part: a caller sets TCIF_TEXT to pass or fetch pszText, and
// fields without their bit are not meaningful.
struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char* pszText = nullptr;   // UTF-8; for TCM_GETITEM a buffer of cchTextMax bytes
    // Counts the terminating zero, and matters only when text is fetched.
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

// The cast to SHORT brings back the sign: x = -5 travels as 0xFFFB, which LOWORD reads as 65531
// and this as -5. Use these for mouse positions, which can lie left of or above the client area.
constexpr SHORT GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp))); }
constexpr SHORT GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lp))); }

// ---------------------------------------------------------------------------
// Window messages.
constexpr UINT WM_NULL = 0x0000;
// In a window's life WM_NCCREATE comes before WM_CREATE, and WM_NCDESTROY after WM_DESTROY as the
// last message.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
// wParam is a SIZE_ type; lParam packs the client width in its low half and the height in its high
// half.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
// The text messages carry bare pointers, so they must be sent: a posted one could be handled after
// the buffer is gone.
constexpr UINT WM_SETTEXT = 0x000C;       // lParam: const char* (UTF-8)
constexpr UINT WM_GETTEXT = 0x000D;       // wParam: buffer size in bytes, lParam: char*
// Leaves out the terminating zero, so the buffer for WM_GETTEXT needs one byte more.
constexpr UINT WM_GETTEXTLENGTH = 0x000E; // length in bytes
constexpr UINT WM_PAINT = 0x000F;
// A request, not a fact: default handling destroys the window, while a procedure that returns 0
// keeps it open.
constexpr UINT WM_CLOSE = 0x0010;
// Ends the message loop; it belongs to the queue and is not meant for a window procedure.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
// FIRST and LAST bound a range for filtering. WM_KEYFIRST equals WM_KEYDOWN, so the two cannot
// both be cases of one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_KEYLAST = 0x0109;
// Arrives when the controls exist but before the dialog is shown. Returning TRUE leaves the
// initial focus to the dialog; return FALSE after setting it yourself.
constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of wParam is the control or menu id, the high word the notification code. Since
// BN_CLICKED is 0, a click on button 5 arrives as plain wParam 5.
constexpr UINT WM_COMMAND = 0x0111;
// Win32 uses the low four bits of wParam itself, so compare (wParam & 0xFFF0) with the SC_ values.
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENURBUTTONUP = 0x0122;
constexpr UINT WM_MENUDRAG = 0x0123;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
// Unlike the other mouse messages, its position is in screen coordinates; the signed wheel
// movement is in the high word of wParam.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020D;
// From here up to WM_APP numbers are private to a window class. The progress bar messages start
// here, so sent to another class they may mean something else.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_SIZE types, WM_SYSCOMMAND commands, hit-test codes.
constexpr UINT SIZE_RESTORED = 0;
// Layout code should skip this type, as CWelkoUiDialog::OnSize does.
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTBOTTOMRIGHT = 17;

// Control notification codes (HIWORD of WM_COMMAND's wParam, or NMHDR::code).
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_MAXTEXT = 0x0501;
// List box and combo box codes overlap (both SELCHANGE are 1), so a handler must know from the
// control id which kind it is hearing from. Setting the selection by message does not raise them.
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CLBN_CHKCHANGE = 40;
// Notification codes of common controls are negative numbers held as unsigned and count downward:
// -550 becomes 4294966746, and TCN_SELCHANGE is one less. Compare them as UINT, as NMHDR::code is.
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// Sent before the tab changes; a non-zero answer keeps the current tab. TCN_SELCHANGE follows once
// the change is made.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);

// Button messages and check states.
constexpr UINT BM_GETCHECK = 0x00F0;
// Changes the state silently, where BM_CLICK also raises BN_CLICKED.
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;  // wParam IMAGE_BITMAP or IMAGE_ICON, lParam the handle
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
// A bit reported by BM_GETSTATE beside the check state, not a check state itself.
constexpr int BST_PUSHED = 4;

// Edit messages.
constexpr UINT EM_GETSEL = 0x00B0;      // wParam/lParam: DWORD* start/end (or null); result MAKELONG(start,end)
// Start 0 with end -1 selects the whole text.
constexpr UINT EM_SETSEL = 0x00B1;      // wParam start, lParam end (start -1: no selection; end -1: to the end)
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
// With an empty selection the text is inserted at the caret.
constexpr UINT EM_REPLACESEL = 0x00C2;  // lParam: const char*
constexpr UINT EM_LIMITTEXT = 0x00C5;   // wParam: limit in bytes (0 = none)
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
// The index is in lParam here, while LB_SETCURSEL takes it in wParam; swapping them selects the
// wrong item.
constexpr UINT LB_SETSEL = 0x0185;      // multiple selection: wParam select, lParam index (-1 all)
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;     // wParam index, lParam char* buffer (length + 1 bytes)
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191; // wParam max, lParam int*
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
// Matches the whole text regardless of case, where LB_FINDSTRING accepts a prefix.
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// Test for a negative result, since 0 is both LB_OKAY and the index of the first item.
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_OKAY = 0;

// Combo box messages.
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;   // wParam index, lParam char* buffer (length + 1 bytes)
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;  // wParam: index to start after (-1 whole list), lParam prefix
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// Also the answer of CB_GETCURSEL when no item is selected, for example after free text was typed
// into the edit field.
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_OKAY = 0;

// Tab control messages.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;     // wParam index, lParam TCITEM*
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;  // wParam index, lParam const TCITEM*
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;  // no notification, as for the real control

// Progress bar messages.
constexpr UINT PBM_SETRANGE = WM_USER + 1;   // lParam: MAKELPARAM(low, high)
constexpr UINT PBM_SETPOS = WM_USER + 2;     // result: previous position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// Each limit has a parameter of its own, whereas PBM_SETRANGE packs both into 16-bit halves and
// cannot go beyond 65535.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6; // wParam low, lParam high
constexpr UINT PBM_GETRANGE = WM_USER + 7;   // wParam: TRUE low, FALSE high
constexpr UINT PBM_GETPOS = WM_USER + 8;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
// The button set is a number, not bits: MB_YESNOCANCEL (3) contains the bits of 1 and 2. Mask with
// MB_TYPEMASK and compare for equality.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
// Icons are numbers too: 0x30 includes the bits of the hand (0x10) and the question mark (0x20),
// so mask with MB_ICONMASK first.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
// The masks split a combined type: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124, which
// gives 4, 0x20 and 0x100.
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFMASK = 0x0F00;
// Button ids that double as results. In dialogs Enter and Esc map to IDOK and IDCANCEL, so a
// control with one of these ids reacts to those keys.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Made of WS_BORDER and WS_DLGFRAME. Compare (style & WS_CAPTION) with WS_CAPTION; a mere non-zero
// test also accepts a bordered window without a title.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP: on a framed window the bit
// means a title-bar button, on a control it steers keyboard navigation.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Adds up to 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_SETFONT = 0x40;

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
// The button kind is a number in the low four bits: BS_AUTOCHECKBOX (3) contains BS_DEFPUSHBUTTON
// (1) and BS_CHECKBOX (2), so mask before comparing.
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_PUSHLIKE = 0x1000;

constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
// Equal to CBS_SIMPLE | CBS_DROPDOWN, so the two low bits must be compared together.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;

constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;
// LBS_NOTIFY and LBS_SORT together with WS_VSCROLL and WS_BORDER.
constexpr DWORD LBS_STANDARD = 0x00A00003;

constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_NOTIFY = 0x100;

// ShowWindow and SetWindowPos.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
// The SWP_NO flags name arguments to ignore; with no flags, position, size and order are all
// applied.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Macros because a reinterpret_cast cannot initialise a constexpr. Both are markers for the
// insert-after argument; HWND_BOTTOM is address 1 and must never be dereferenced.
#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(std::uintptr_t{1}))
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Message pump.
constexpr UINT PM_NOREMOVE = 0x0000;
// Takes the message off the queue; with PM_NOREMOVE the next peek finds the same one again.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// The Alt key.
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
// Function keys are numbered in a row: F12 is 0x70 + 11 = 0x7B.
constexpr int VK_F12 = 0x7B;

// Menus.
constexpr UINT MF_STRING = 0x0000;
// Flags with value 0 only make a call readable and cannot be tested with &. An item is enabled
// when neither MF_GRAYED nor MF_DISABLED is set.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
// The menu call returns the chosen id, or 0 when nothing was chosen, instead of raising
// WM_COMMAND.
constexpr UINT TPM_RETURNCMD = 0x0100;

// Common file dialogs.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
// With OFN_EXPLORER, several chosen files come back as the folder and then each name, separated by
// zeros and ended by an empty string.
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// Clipboard formats.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// Images.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
// Marks an image owned by its module, which the caller must not free.
constexpr UINT LR_SHARED = 0x8000;
