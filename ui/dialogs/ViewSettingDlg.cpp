/*
 * Collects a watch message and two radio choices. OnOK checks the message first and only then
 * copies the controls into the members, so a refused OK leaves the members unchanged and the
 * dialog open.
 */
#include "ui/dialogs/ViewSettingDlg.h"

#include "platform/product/ui/WelkoResources.h"

namespace res = xq::product::res;

IMPLEMENT_DYNAMIC(CViewSettingDlg, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CViewSettingDlg, CWelkoUiDialog)
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CViewSettingDlg::CViewSettingDlg(CWnd* parent) : CWelkoUiDialog(res::IDD_VIEW_SETTING, parent) {}

CViewSettingDlg::~CViewSettingDlg() = default;

void CViewSettingDlg::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

BOOL CViewSettingDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    // The radios start at fixed choices, not at m_mode and m_polarity, so values the caller sets
    // beforehand are not shown.
    CheckRadioButton(res::IDC_VIEW_MODE_OFF, res::IDC_VIEW_MODE_BOTH, res::IDC_VIEW_MODE_OFF);
    CheckRadioButton(res::IDC_VIEW_POLARITY_BOTH, res::IDC_VIEW_POLARITY_ON, res::IDC_VIEW_POLARITY_BOTH);
    return TRUE;
}

void CViewSettingDlg::OnOK() {
    CString message;
    GetDlgItemText(res::IDC_VIEW_MESSAGE, message);
    if (message.IsEmpty()) {
        GotoDlgCtrl(GetDlgItem(res::IDC_VIEW_MESSAGE));
        MessageBox("メッセージを入力してください。");
        return;
    }
    m_message = message;
    // The last choice is the fallback: mode becomes 2 whenever neither of the first two radios is
    // checked, and polarity works alike.
    if (IsDlgButtonChecked(res::IDC_VIEW_MODE_OFF) == BST_CHECKED) m_mode = 0;
    else if (IsDlgButtonChecked(res::IDC_VIEW_MODE_ON) == BST_CHECKED) m_mode = 1;
    else m_mode = 2;
    if (IsDlgButtonChecked(res::IDC_VIEW_POLARITY_BOTH) == BST_CHECKED) m_polarity = 0;
    else if (IsDlgButtonChecked(res::IDC_VIEW_POLARITY_OFF) == BST_CHECKED) m_polarity = 1;
    else m_polarity = 2;
    CWelkoUiDialog::OnOK();
}

void CViewSettingDlg::OnCancel() { QBMFC_UiDialogCancel(this); }
