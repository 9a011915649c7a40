/*
 * Keeps four value edits, three unit lists and the OK button in step with the chosen delay type.
 * OnInitDialog loads the last input and only then subclasses the edits as CMyEB, which post
 * kMsgNumericEditChanged on each change. That message and the radio buttons both lead to
 * UpdateControls, which enables the chosen type's controls and asks CanAccept about OK. OnOK reads
 * all the controls back into the members and stores them. m_busy stays true until the controls are
 * filled, so handlers called earlier do nothing.
 */
#include "ui/dialogs/SetAtrDlyDlg.h"

#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

#include <cstdlib>

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kCoilSection = "ITVK_SetAtrDly_Coil";
constexpr const char* kContactSection = "ITVK_SetAtr_Dlg_Mom";
constexpr UINT kTextCoilCaption = 7896;
constexpr UINT kTextContactCaption = 7897;
constexpr UINT kTextSeconds = 7912;
constexpr UINT kTextMinutes = 7913;
constexpr double kSmallestDelay = 1e-8;
// Entries 0 to 2 are indexed by the delay type, and entry 3 is the second value of type 2. The two
// values of that type share the unit list at index 2.
constexpr int kEdits[] = {res::IDC_SETATR_EDIT1, res::IDC_SETATR_EDIT2, res::IDC_SETATR_EDIT3, res::IDC_SETATR_EDIT4};
constexpr int kCombos[] = {res::IDC_SETATR_COMBO1, res::IDC_SETATR_COMBO2, res::IDC_SETATR_COMBO3};

std::string Key(const char* stem, int i) { return stem + std::to_string(i); }
} // namespace

IMPLEMENT_DYNAMIC(CSetAtrDlyDlg, CSetAtrDialogBase)

BEGIN_MESSAGE_MAP(CSetAtrDlyDlg, CSetAtrDialogBase)
    ON_CONTROL_RANGE(BN_CLICKED, res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO3, OnTypeChosen)
    ON_MESSAGE(kMsgNumericEditChanged, OnValueChanged)
END_MESSAGE_MAP()

CSetAtrDlyDlg::CSetAtrDlyDlg(int isContact, CWnd* parent, HINSTANCE resources)
    : CSetAtrDialogBase(res::IDD_SETATR_DLY, isContact ? kContactSection : kCoilSection, parent, resources),
      m_isContact(isContact) {}

CSetAtrDlyDlg::~CSetAtrDlyDlg() = default;

BOOL CSetAtrDlyDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    SetWindowText(LoadResourceText(m_isContact ? kTextContactCaption : kTextCoilCaption, 256).c_str());
    // The fourth edit carries another id in the template. It is renumbered before anything else
    // uses it, since the loading, the subclassing and CanAccept all look it up as
    // IDC_SETATR_EDIT4.
    if (CWnd* both = GetDlgItem(res::IDC_SETATR_EDIT5)) both->SetDlgCtrlID(res::IDC_SETATR_EDIT4);
    for (int id : kCombos) {
        if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id))) {
            combo->AddString(LoadResourceText(kTextSeconds, 256).c_str());
            combo->AddString(LoadResourceText(kTextMinutes, 256).c_str());
            combo->SetCurSel(0);
        }
    }
    {
        DialogSettings settings(SettingsSection().c_str());
        for (int i = 0; i < 4; ++i) {
            std::string value;
            if (settings.ReadText(Key("TimeVal", i), value)) {
                m_values[static_cast<std::size_t>(i)] = value;
                SetDlgItemText(kEdits[i], value.c_str());
            }
        }
        for (int i = 0; i < 3; ++i) {
            int unit = 0;
            if (settings.ReadInt(Key("TimeUnit", i), unit)) {
                // List entry 0 is seconds and entry 1 minutes, in the order added above. Any
                // stored value but 0 counts as minutes.
                m_minutes[static_cast<std::size_t>(i)] = unit != 0;
                if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombos[i]))) combo->SetCurSel(unit != 0 ? 1 : 0);
            }
        }
        int type = 0;
        if (settings.ReadInt("DelayType", type)) m_delayType = type;
    }
    // The type indexes kEdits and is added to a radio button id, so a stored value outside 0 to 2
    // must not get further.
    if (m_delayType < 0 || m_delayType > 2) m_delayType = 0;
    RestorePosition();
    // Subclassing comes after the stored texts are set, so loading them doesn't go through
    // CMyEB::OnChange.
    for (std::size_t i = 0; i < m_edits.size(); ++i) m_edits[i].SubclassDlgItem(static_cast<UINT>(kEdits[i]), this);
    CheckRadioButton(res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO3, res::IDC_SETATR_RADIO1 + m_delayType);
    UpdateControls();
    m_busy = false;
    return TRUE;
}

bool CSetAtrDlyDlg::CanAccept() const {
    auto value = [this](int id) {
        CString text;
        GetDlgItemText(id, text);
        // strtod gives 0 for an empty text or a lone ".", so both fail the test below.
        return std::strtod(text.GetString(), nullptr);
    };
    // The number is compared as typed, without regard to its unit. For type 2 with "5" and an
    // empty second value, the first test passes and the second one refuses.
    if (!(value(kEdits[m_delayType]) > kSmallestDelay)) return false;
    return m_delayType != 2 || value(res::IDC_SETATR_EDIT4) > kSmallestDelay;
}

void CSetAtrDlyDlg::UpdateControls() {
    for (int i = 0; i < 3; ++i) {
        const BOOL on = i == m_delayType;
        if (CWnd* edit = GetDlgItem(kEdits[i])) edit->EnableWindow(on);
        if (CWnd* combo = GetDlgItem(kCombos[i])) combo->EnableWindow(on);
        if (i == 2)
            if (CWnd* edit = GetDlgItem(res::IDC_SETATR_EDIT4)) edit->EnableWindow(on);
    }
    // CanAccept reads the edits and m_delayType, so the type must be set before this method is
    // called.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(CanAccept());
}

void CSetAtrDlyDlg::OnTypeChosen(UINT id) {
    if (m_busy) return;
    // Relies on the radio button ids being consecutive: the third button gives 2.
    m_delayType = static_cast<int>(id) - res::IDC_SETATR_RADIO1;
    UpdateControls();
}

LRESULT CSetAtrDlyDlg::OnValueChanged(WPARAM, LPARAM) {
    if (!m_busy) UpdateControls();
    return 0;
}

void CSetAtrDlyDlg::OnOK() {
    if (m_busy) return;
    // The edits of the types not chosen are read and stored too, so their values are there again
    // next time.
    for (int i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(kEdits[i], text);
        m_values[static_cast<std::size_t>(i)] = text.GetString();
    }
    std::array<int, 3> selections{-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombos[i]));
        selections[static_cast<std::size_t>(i)] = combo ? combo->GetCurSel() : -1;
        // Without a selection the unit flag keeps its earlier value, and the stored unit isn't
        // overwritten below.
        if (selections[static_cast<std::size_t>(i)] >= 0)
            m_minutes[static_cast<std::size_t>(i)] = selections[static_cast<std::size_t>(i)] != 0;
    }
    DialogSettings settings(SettingsSection().c_str());
    if (settings.IsOpen()) {
        for (int i = 0; i < 4; ++i) settings.WriteText(Key("TimeVal", i), m_values[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 3; ++i)
            if (selections[static_cast<std::size_t>(i)] >= 0)
                settings.WriteInt(Key("TimeUnit", i), selections[static_cast<std::size_t>(i)] != 0 ? 1 : 0);
        settings.WriteInt("DelayType", m_delayType);
    }
    CWelkoUiDialog::OnOK();
}
