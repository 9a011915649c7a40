/*
 * Offers three contact forms as radio buttons, with captions for a push button or a limit switch
 * according to m_isPushButton. The choice is kept as an index from 0 to 2 in m_radio, loaded by
 * OnInitDialog and stored by OnOK. Both kinds use one settings section, so the last choice for one
 * is preselected for the other.
 */
#include "ui/dialogs/SetAtrPbcDlg.h"

#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kSection = "ITVK_SetAtrPbc";
constexpr UINT kPushButtonForms[] = {8004, 8005, 8247};
constexpr UINT kLimitSwitchForms[] = {8006, 8007, 8248};
constexpr UINT kTextPushButtonCaption = 8008;
constexpr UINT kTextLimitSwitchCaption = 8009;
constexpr int kRadios[] = {res::IDC_SETATR_FORM_A, res::IDC_SETATR_FORM_B, res::IDC_SETATR_FORM_C};
} // namespace

IMPLEMENT_DYNAMIC(CSetAtrPbcDlg, CSetAtrDialogBase)

BEGIN_MESSAGE_MAP(CSetAtrPbcDlg, CSetAtrDialogBase)
END_MESSAGE_MAP()

CSetAtrPbcDlg::CSetAtrPbcDlg(int isPushButton, CWnd* parent, HINSTANCE resources)
    : CSetAtrDialogBase(res::IDD_SETATR_PBC, kSection, parent, resources), m_isPushButton(isPushButton) {}

CSetAtrPbcDlg::~CSetAtrPbcDlg() = default;

BOOL CSetAtrPbcDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    {
        DialogSettings settings(kSection);
        int radio = 0;
        if (settings.ReadInt("Radio", radio)) m_radio = radio;
    }
    // The index is added to a control id below, so a stored value out of range falls back to the
    // first form.
    if (m_radio < 0 || m_radio > 2) m_radio = 0;
    RestorePosition();
    // The third button has a different id in the template. It must be renumbered before the
    // captions are set and the button is checked, since both find it as IDC_SETATR_FORM_C.
    if (CWnd* third = GetDlgItem(res::IDC_SETATR_RADIO3)) third->SetDlgCtrlID(res::IDC_SETATR_FORM_C);
    const UINT* forms = m_isPushButton ? kPushButtonForms : kLimitSwitchForms;
    for (int i = 0; i < 3; ++i) SetDlgItemText(kRadios[i], LoadResourceText(forms[i], 256).c_str());
    SetWindowText(LoadResourceText(m_isPushButton ? kTextPushButtonCaption : kTextLimitSwitchCaption, 256).c_str());
    CheckRadioButton(res::IDC_SETATR_FORM_A, res::IDC_SETATR_FORM_C, res::IDC_SETATR_FORM_A + m_radio);
    return TRUE;
}

void CSetAtrPbcDlg::OnOK() {
    const int checked = GetCheckedRadioButton(res::IDC_SETATR_FORM_A, res::IDC_SETATR_FORM_C);
    // GetCheckedRadioButton returns 0 when no button is checked, which gives form 0. With the
    // third button checked the difference is 2, as the ids are taken to be consecutive.
    m_radio = checked >= res::IDC_SETATR_FORM_A ? checked - res::IDC_SETATR_FORM_A : 0;
    DialogSettings settings(kSection);
    settings.WriteInt("Radio", m_radio);
    CWelkoUiDialog::OnOK();
}
