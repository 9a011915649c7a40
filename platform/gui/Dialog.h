#pragma once
// Dialogs made from the templates of the current resource module.
//
// DoModal creates the dialog (hidden), runs OnInitDialog, shows it and asks
// the HostUser (UserRequestKind::ModalDialog, subject = the dialog as CWnd*,
// prompt "dialog <template id>", caption = the dialog's title). The person's
// actions work the dialog's controls through its real message handling; when
// a handler ends the dialog (EndDialog, OnOK, OnCancel) its code is returned,
// otherwise the answer's code. The window is destroyed before DoModal returns.
// Create makes a modeless dialog that lives until DestroyWindow.

#include "platform/gui/Resource.h"
#include "platform/gui/Wnd.h"

#include <memory>

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless; the parent defaults to the application's main window.
    using CWnd::Create;
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const xq::gui::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }
    bool HasEnded() const { return m_ended; }
    int GetEndCode() const { return m_result; }
    // The id that Enter presses: the default push button, else IDOK.
    UINT GetDefID() const;
    void GotoDlgCtrl(CWnd* control);

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT HandleInitDialog(WPARAM, LPARAM);
    HWND ResolveParent(CWnd* parent) const;
    BOOL CreateFromTemplate(const xq::gui::DialogTemplate& t, HWND parent);

    UINT m_templateId = 0;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = -1;
    std::unique_ptr<XqFont> m_font;
};

// The window class and style that a template control becomes.
struct ControlClassAndStyle {
    const char* className;
    DWORD style;
};
ControlClassAndStyle ControlClassFor(const xq::gui::DialogControl& control);

// ---------------------------------------------------------------------------
// Data exchange between dialog members and controls (UpdateData).

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_failed = false;
    int m_failedId = 0;
    void Fail(int id) { if (!m_failed) { m_failed = true; m_failedId = id; } }
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);      // not a whole number: the exchange fails
void DDX_Text(CDataExchange* dx, int id, double& value);   // not a number: the exchange fails
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int firstId, int& index); // index in the group starting at firstId, -1 none
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Control(CDataExchange* dx, int id, CWnd& control); // subclasses the control once
