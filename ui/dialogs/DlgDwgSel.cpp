/*
 * Asks for the drawing scope with a combo box and remembers the answer together with the window
 * position. OnInitDialog fills the box and selects the stored entry; OnOK copies the selection to
 * the result member and stores it. Cancelling goes through neither step.
 */
#include "ui/dialogs/DlgDwgSel.h"

#include "platform/gui/Controls.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kKeyX = "dwgSel_X";
constexpr const char* kKeyY = "dwgSel_Y";
constexpr const char* kKeyCombo = "dwgSel_Combo";
// Must equal the number of strings added in OnInitDialog, as it limits the stored index.
constexpr int kChoiceCount = 3;
} // namespace

IMPLEMENT_DYNAMIC(CDlgDwgSel, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CDlgDwgSel, CWelkoUiDialog)
END_MESSAGE_MAP()

CDlgDwgSel::CDlgDwgSel(CWnd* parent) : CWelkoUiDialog(res::IDD_DWG_SEL, parent) {}

CDlgDwgSel::~CDlgDwgSel() = default;

void CDlgDwgSel::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

BOOL CDlgDwgSel::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(res::IDC_DWG_SEL_COMBO));
    if (combo) {
        // The order of these strings gives the result its meaning: 0 current, 1 chosen, 2 all.
        for (UINT id : {res::IDS_DWG_SEL_CURRENT, res::IDS_DWG_SEL_CHOSEN, res::IDS_DWG_SEL_ALL})
            combo->AddString(LoadResourceText(id, 128).c_str());
    }
    int chosen = 0;
    DialogSettings settings;
    if (RestoreWindowPosition(this, settings, kKeyX, kKeyY)) {
        int stored = 0;
        // The stored choice counts only when the position could be restored. A value outside 0 to
        // 2 leaves the first entry selected.
        if (settings.ReadInt(kKeyCombo, stored) && stored >= 0 && stored < kChoiceCount) chosen = stored;
    }
    if (combo) combo->SetCurSel(chosen);
    return TRUE;
}

void CDlgDwgSel::OnOK() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(res::IDC_DWG_SEL_COMBO));
    // Read while the controls still exist, before the base class ends the dialog.
    m_chosenIndex = combo ? combo->GetCurSel() : 0;
    if (IsWindowRestored(this)) {
        DialogSettings settings;
        SaveWindowPosition(this, settings, kKeyX, kKeyY);
        settings.WriteInt(kKeyCombo, m_chosenIndex);
    }
    CWelkoUiDialog::OnOK();
}

void CDlgDwgSel::OnCancel() { QBMFC_UiDialogCancel(this); }
