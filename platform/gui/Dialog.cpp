/*
 * Builds dialogs from templates and runs them, modal or modeless. Create, CreateIndirect and
 * DoModal reset the end state, pick a parent and pass the template to CreateFromTemplate, which
 * makes the frame and its controls and sends WM_INITDIALOG. Handlers end a dialog through
 * EndDialog, which sets m_result and m_ended; DoModal reads both once the host user has answered.
 * The DDX functions move values between members and controls, in the direction that
 * m_bSaveAndValidate gives.
 */
#include "platform/gui/Dialog.h"
#include "platform/gui/Controls.h"
#include "platform/gui/WelkoUi.h"
#include "platform/user/HostUser.h"

#include <algorithm>
#include <cstdlib>

using xq::gui::ControlKind;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent), m_templateId(templateId) {}

// Destroys the window only while it still points back to this object. The derived part of the
// dialog is already gone, so virtual calls made meanwhile reach CDialog's own versions.
CDialog::~CDialog() {
    if (m_hWnd && IsWindow(m_hWnd) && m_hWnd->cwnd == this) ::DestroyWindow(m_hWnd);
}

ControlClassAndStyle ControlClassFor(const xq::gui::DialogControl& c) {
    switch (c.kind) {
    case ControlKind::Button: return {"Button", BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::DefaultButton: return {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP};
    case ControlKind::CheckBox: return {"Button", BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::Radio: return {"Button", BS_AUTORADIOBUTTON};
    case ControlKind::GroupBox: return {"Button", BS_GROUPBOX};
    case ControlKind::Edit: return {"Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::Static: return {"Static", SS_LEFT};
    case ControlKind::ComboDropDown: return {"ComboBox", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::ComboDropList: return {"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::ListBox: return {"ListBox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::ListBoxMultiple: return {"ListBox", LBS_NOTIFY | LBS_MULTIPLESEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::CheckListBox: return {"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::Tab: return {"SysTabControl32", WS_TABSTOP};
    case ControlKind::Progress: return {"msctls_progress32", WS_BORDER};
    // The result points into the control's own string, so it must be used while the description is
    // alive and unchanged.
    case ControlKind::Custom: return {c.className.c_str(), WS_TABSTOP};
    }
    return {"Static", 0};
}

HWND CDialog::ResolveParent(CWnd* parent) const {
    CWnd* p = parent ? parent : m_pParentWnd;
    if (!p) p = AfxGetMainWnd();
    return p ? p->m_hWnd : nullptr;
}

// Expects the caller to have reset m_ended and m_result, because OnInitDialog runs inside this
// call and may already end the dialog. TRUE means that the window exists, not that it is still
// open.
BOOL CDialog::CreateFromTemplate(const xq::gui::DialogTemplate& t, HWND parent) {
    DWORD style = t.style ? t.style : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
    bool show = (style & WS_VISIBLE) != 0;
    // Held back so that the dialog stays hidden while its controls are added and initialised; show
    // remembers the wish for the end.
    style &= ~WS_VISIBLE;
    if ((style & WS_CHILD) && !IsWindow(parent)) return FALSE;
    // Names this object as the owner of the window about to be made. Nothing here assigns m_hWnd,
    // so it has to be set during CreateWindowEx, which the check below confirms.
    xq::gui::SetWindowBeingCreated(this);
    HWND h = ::CreateWindowEx(0, "#32770", t.caption.c_str(), style, 0, 0, t.size.cx, t.size.cy, parent,
                              (style & WS_CHILD) ? t.id : 0);
    xq::gui::SetWindowBeingCreated(nullptr);
    if (!h || m_hWnd != h) return FALSE;
    m_font = std::make_unique<XqFont>();
    m_font->name = t.fontName;
    // A negative height means character height by the Windows convention, so a fontSize of 12
    // gives -12. The controls get this font's address as their handle, so m_font must live as long
    // as they use it.
    m_font->height = -t.fontSize;
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    for (const auto& c : t.controls) {
        ControlClassAndStyle cs = ControlClassFor(c);
        DWORD cstyle = WS_CHILD | cs.style | c.style | (c.hidden ? 0 : WS_VISIBLE);
        HWND ctl = ::CreateWindowEx(c.exStyle, cs.className, c.caption.c_str(), cstyle, c.rect.left, c.rect.top,
                                    c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, h,
                                    static_cast<UINT_PTR>(c.id));
        // One control that cannot be made fails the whole dialog, so no half-built window is left.
        if (!ctl) {
            ::DestroyWindow(h);
            return FALSE;
        }
        ::SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    }
    if (!IsWindow(h)) return FALSE;
    LRESULT focusDefault = ::SendMessage(h, WM_INITDIALOG, 0, 0);
    // OnInitDialog may have destroyed the window, so h is checked again before its children are
    // read.
    if (!IsWindow(h)) return FALSE;
    // A nonzero result asks for the default focus. An OnInitDialog that returns FALSE keeps the
    // focus it set itself.
    if (focusDefault) {
        for (HWND c : h->children) {
            if ((c->style & WS_TABSTOP) && c->visible() && c->enabled()) {
                ::SetFocus(c);
                break;
            }
        }
    }
    if (show && !m_ended) ::ShowWindow(h, SW_SHOW);
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (m_hWnd) return FALSE;
    m_templateId = templateId;
    m_nIDHelp = templateId;
    if (parent) m_pParentWnd = parent;
    const xq::gui::DialogTemplate* t = xq::gui::FindDialogTemplate(AfxGetResourceHandle(), templateId);
    if (!t) return FALSE;
    m_modal = false;
    // Reset before creation starts, since OnInitDialog may already call EndDialog.
    m_ended = false;
    m_result = -1;
    return CreateFromTemplate(*t, ResolveParent(parent));
}

BOOL CDialog::CreateIndirect(const xq::gui::DialogTemplate& t, CWnd* parent) {
    if (m_hWnd) return FALSE;
    m_templateId = t.id;
    if (parent) m_pParentWnd = parent;
    m_modal = false;
    m_ended = false;
    m_result = -1;
    return CreateFromTemplate(t, ResolveParent(parent));
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd) return -1;
    const xq::gui::DialogTemplate* t = xq::gui::FindDialogTemplate(AfxGetResourceHandle(), m_templateId);
    if (!t) return -1;
    HWND parent = ResolveParent(nullptr);
    HWND previousActive = ::GetActiveWindow();
    // Only a parent that was enabled is disabled here and enabled again later, so one that an
    // outer dialog had disabled stays disabled.
    bool disabledParent = parent && ::IsWindowEnabled(parent);
    if (disabledParent) ::EnableWindow(parent, FALSE);
    m_modal = true;
    m_ended = false;
    m_result = -1;

    // Shared by the normal, failed and throwing exits. The parent is enabled before activation
    // goes back, so that activation is not handed to a parent that is still disabled.
    auto finish = [&]() {
        if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        if (disabledParent && IsWindow(parent)) ::EnableWindow(parent, TRUE);
        ::SetActiveWindow(previousActive);
        m_modal = false;
    };

    if (!CreateFromTemplate(*t, parent)) {
        finish();
        return -1;
    }
    try {
        // Skipped when OnInitDialog has already ended the dialog; its code is then the result.
        if (!m_ended && IsWindow(m_hWnd)) {
            ::ShowWindow(m_hWnd, SW_SHOW);
            ::SetActiveWindow(m_hWnd);
            xq::UserRequest request;
            request.kind = xq::UserRequestKind::ModalDialog;
            request.prompt = "dialog " + std::to_string(m_templateId);
            request.caption = ::GetWindowTextString(m_hWnd);
            request.subject = static_cast<CWnd*>(this);
            xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
            if (!m_ended) m_result = answer.code;
        }
    } catch (...) {
        finish();
        throw;
    }
    // Copied first because finish destroys the window, and handlers run by that could change
    // m_result.
    INT_PTR result = m_result;
    finish();
    return result;
}

// Does not destroy the window: DoModal does that after the answer returns, while a modeless dialog
// merely stays hidden. A second call replaces the code of the first.
void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed exchange leaves the dialog open with its end state untouched.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

UINT CDialog::GetDefID() const {
    if (m_hWnd) {
        for (HWND c : m_hWnd->children) {
            // The type is compared under BS_TYPEMASK because button types are numbers, not flags:
            // BS_AUTOCHECKBOX is 3 and would pass a plain bit test for BS_DEFPUSHBUTTON, which is
            // 1.
            if (CompareTextNoCase(c->className, "Button") == 0 && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                return static_cast<UINT>(c->id);
            }
        }
    }
    return IDOK;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) ::SetFocus(control->m_hWnd);
}

// Turns Escape and Enter into button commands. TRUE means the key is used up, which includes the
// case where the matching button is disabled; FALSE passes the message on.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || msg->message != WM_KEYDOWN) return FALSE;
    bool ours = false;
    // Climbs from the target through child windows only. Another top-level window ends the climb,
    // so keys typed there are not taken.
    for (HWND h = msg->hwnd; h; h = h->parent) {
        if (h == m_hWnd) { ours = true; break; }
        if (!(h->style & WS_CHILD)) break;
    }
    if (!ours) return FALSE;
    if (msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (cancel && !::IsWindowEnabled(cancel)) return TRUE;
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
    }
    if (msg->wParam == static_cast<WPARAM>(VK_RETURN)) {
        HWND focus = ::GetFocus();
        // A multi-line edit with ES_WANTRETURN needs Enter for its own line breaks.
        if (focus && CompareTextNoCase(focus->className, "Edit") == 0 && (focus->style & ES_MULTILINE) &&
            (focus->style & ES_WANTRETURN)) {
            return FALSE;
        }
        UINT id = GetDefID();
        HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        if (button && !::IsWindowEnabled(button)) return TRUE;
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Data exchange.

namespace {
// Null when the dialog has no such control; the exchange functions that use it then return with
// the value unchanged.
HWND item(CDataExchange* dx, int id) { return ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id); }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) value = ::GetWindowTextString(c);
    else ::SetWindowText(c, value.GetString());
}

// Trailing spaces are allowed, other leftovers are not: "12 " gives 12, while "12x" and an empty
// text fail the exchange and leave value as it was.
void DDX_Text(CDataExchange* dx, int id, int& value) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) {
        std::string s = ::GetWindowTextString(c);
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        while (end && *end == ' ') ++end;
        if (s.empty() || !end || *end != '\0') dx->Fail(id);
        else value = static_cast<int>(v);
    } else {
        ::SetWindowText(c, std::to_string(value).c_str());
    }
}

// Parses by the same rules as the whole number version. Loading uses %g with its six significant
// digits, so 3.14159265 is shown as 3.14159.
void DDX_Text(CDataExchange* dx, int id, double& value) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) {
        std::string s = ::GetWindowTextString(c);
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        while (end && *end == ' ') ++end;
        if (s.empty() || !end || *end != '\0') dx->Fail(id);
        else value = v;
    } else {
        ::SetWindowText(c, FormatText("%g", value).c_str());
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(c, BM_GETCHECK));
    else ::SendMessage(c, BM_SETCHECK, static_cast<WPARAM>(value));
}

// Walks the siblings from the first button up to the next one with WS_GROUP. When loading, an
// index of -1 matches no position and so clears the group.
void DDX_Radio(CDataExchange* dx, int firstId, int& index) {
    HWND first = item(dx, firstId);
    if (!first) return;
    std::vector<HWND>& sib = first->parent->children;
    auto it = std::find(sib.begin(), sib.end(), first);
    if (dx->m_bSaveAndValidate) index = -1;
    int i = 0;
    for (; it != sib.end(); ++it, ++i) {
        HWND c = *it;
        // The first button may carry WS_GROUP itself, so the test starts after it.
        if (i > 0 && (c->style & WS_GROUP)) break;
        if (CompareTextNoCase(c->className, "Button") != 0) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(c, BM_GETCHECK) == BST_CHECKED) { index = i; }
        } else {
            ::SendMessage(c, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(c, CB_GETCURSEL));
    else ::SendMessage(c, CB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) {
        value = ::GetWindowTextString(c);
    } else {
        // A start of -1 searches from the top of the list; without a match the text is set
        // directly.
        LRESULT i = ::SendMessage(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
        if (i == CB_ERR) ::SetWindowText(c, value.GetString());
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND c = item(dx, id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(c, LB_GETCURSEL));
    else ::SendMessage(c, LB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange can run many times for one dialog, so a control that is already attached is
    // left alone.
    if (control.m_hWnd) return;
    if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd)) dx->Fail(id);
}
