/*
 * Reads four pin names from the edits and lets KeepPinsAcceptable decide whether OK is enabled.
 * Both the start of the dialog and every change of an edit go through CheckPins, which also
 * refreshes m_pins; OnOK calls it once more and stores the result.
 */
#include "ui/dialogs/SetAtrKpDlg.h"

#include "extraction/TextCompare.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kSection = "ITVK_SetAtrFlt";
// The order is that of m_pins and of the stored keys; the fourth pin is in IDC_SETATR_EDIT5.
constexpr int kEdits[] = {res::IDC_SETATR_EDIT1, res::IDC_SETATR_EDIT2, res::IDC_SETATR_EDIT3, res::IDC_SETATR_EDIT5};
std::string PinKey(int i) { return "Pin" + std::to_string(i); }
} // namespace

bool KeepPinsAcceptable(const std::array<std::string, 4>& pins) {
    for (const std::string& pin : pins)
        if (pin.empty()) return false;
    if (pins[0] == pins[1] || pins[2] == pins[3]) return false;
    auto inReset = [&pins](const std::string& pin) { return pin == pins[2] || pin == pins[3]; };
    // As the pins within each pair differ, both SET pins being found among the RESET pins means
    // the same pair in either order. "1","2" with "2","1" is refused, while "1","2" with "2","3"
    // passes because "1" is not shared.
    return !inReset(pins[0]) || !inReset(pins[1]);
}

IMPLEMENT_DYNAMIC(CSetAtrKpDlg, CSetAtrDialogBase)

BEGIN_MESSAGE_MAP(CSetAtrKpDlg, CSetAtrDialogBase)
    ON_CONTROL_RANGE(EN_CHANGE, res::IDC_SETATR_EDIT1, res::IDC_SETATR_EDIT5, OnPinChanged)
END_MESSAGE_MAP()

CSetAtrKpDlg::CSetAtrKpDlg(CWnd* parent, HINSTANCE resources)
    : CSetAtrDialogBase(res::IDD_SETATR_KP, kSection, parent, resources) {}

CSetAtrKpDlg::~CSetAtrKpDlg() = default;

BOOL CSetAtrKpDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    {
        DialogSettings settings(kSection);
        for (int i = 0; i < 4; ++i) {
            std::string pin;
            if (settings.ReadText(PinKey(i), pin)) {
                m_pins[static_cast<std::size_t>(i)] = pin;
                SetDlgItemText(kEdits[i], pin.c_str());
            }
        }
    }
    RestorePosition();
    // Sets the OK button for the loaded pins, and also when nothing was stored and the edits were
    // left untouched.
    CheckPins();
    return TRUE;
}

bool CSetAtrKpDlg::CheckPins() {
    std::array<std::string, 4> pins;
    for (int i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(kEdits[i], text);
        pins[static_cast<std::size_t>(i)] = tvkext::Trim(text.GetString());
        // One empty pin already rules out OK, so the rest are not read and stay empty in m_pins
        // until a later call.
        if (pins[static_cast<std::size_t>(i)].empty()) break;
    }
    m_pins = pins;
    const bool acceptable = KeepPinsAcceptable(pins);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(acceptable);
    return acceptable;
}

void CSetAtrKpDlg::OnPinChanged(UINT) { CheckPins(); }

void CSetAtrKpDlg::OnOK() {
    // The pins as the edits hold them, trimmed.
    CheckPins();
    DialogSettings settings(kSection);
    for (int i = 0; i < 4; ++i) settings.WriteText(PinKey(i), m_pins[static_cast<std::size_t>(i)]);
    CWelkoUiDialog::OnOK();
}
