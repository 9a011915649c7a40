#pragma once
// The standard controls: thin CWnd classes that talk to the control windows
// through their messages (BM_*, EM_*, CB_*, LB_*, TCM_*, PBM_*). The window
// classes are "Button", "Edit", "Static", "ComboBox", "ListBox",
// "SysTabControl32" and "msctls_progress32". Strings are UTF-8.
//
// Notifications to the parent: buttons BN_CLICKED when clicked (BM_CLICK;
// auto check boxes toggle, auto radio buttons check themselves and clear the
// other radios of their group); edits EN_CHANGE whenever their text changes
// (also by SetWindowText, as the real control does); list boxes LBN_SELCHANGE
// and combo boxes CBN_SELCHANGE only for the person's choices (see
// UserInput.h), not for CB_SETCURSEL / LB_SETCURSEL; tab controls
// TCN_SELCHANGING / TCN_SELCHANGE for the person's choice, not for
// TCM_SETCURSEL; check list boxes CLBN_CHKCHANGE when the person ticks.

#include "platform/gui/Wnd.h"

#include <vector>

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    using CWnd::Create;
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    void Click();
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    using CWnd::Create;
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    void SetLimitText(UINT max);
    void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    int GetLineCount() const;
    void Clear();
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, const char* prefix) const;      // ignoring case
    int FindStringExact(int startAfter, const char* text) const;   // ignoring case
    int SelectString(int startAfter, const char* prefix);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    BOOL LimitText(int max);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int start, int end);
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;            // single selection
    int SetCurSel(int index);
    int GetSel(int index) const;      // > 0 when selected
    int SetSel(int index, BOOL select = TRUE);  // multiple selection; -1 = all
    int GetSelCount() const;
    int GetSelItems(int max, int* indices) const;
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int FindString(int startAfter, const char* prefix) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* prefix);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
};

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    using CListBox::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck(int index) const;    // BST_UNCHECKED / BST_CHECKED / BST_INDETERMINATE; -1 no item
    void SetCheck(int index, int check);
    void Enable(int index, BOOL enable = TRUE);
    BOOL IsEnabled(int index) const;
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int index, const char* text);
    LONG InsertItem(int index, TCITEM* item);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);         // no notification
    BOOL GetItem(int index, TCITEM* item) const;
    BOOL SetItem(int index, TCITEM* item);
    CString GetItemText(int index) const;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int GetPos() const;
    int SetPos(int pos);              // returns the previous position
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
};

// Private messages of the check list box (check state per item).
constexpr UINT XQ_LB_GETCHECK = WM_USER + 0x7A0;     // wParam index
constexpr UINT XQ_LB_SETCHECK = WM_USER + 0x7A1;     // wParam index, lParam state
constexpr UINT XQ_LB_ENABLEITEM = WM_USER + 0x7A2;   // wParam index, lParam enable
constexpr UINT XQ_LB_ISITEMENABLED = WM_USER + 0x7A3;
// What a person does to a control (sent by UserInput.h; the control checks
// that the person could do it and raises the notifications).
constexpr UINT XQ_USER_TYPE = WM_USER + 0x7B0;       // edit / combo edit: lParam const char* new text
constexpr UINT XQ_USER_SELECT = WM_USER + 0x7B1;     // list / combo / tab: wParam index, lParam 1 = toggle (multi)
constexpr UINT XQ_USER_DBLCLK = WM_USER + 0x7B2;     // list: wParam index
constexpr UINT XQ_USER_TOGGLECHECK = WM_USER + 0x7B3;// check list: wParam index
