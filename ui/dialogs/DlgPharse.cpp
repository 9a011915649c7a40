/*
 * Offers the caller's lines in a multiple-selection list, all selected at first, and returns the
 * positions of those left selected with the state of a check box. SelectedCount governs both the
 * OK button and the double-click, so an empty choice is not accepted through them. OK and Cancel
 * both store the window position and the check box through SaveSettings.
 */
#include "ui/dialogs/DlgPharse.h"

#include "platform/gui/Controls.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kKeyX = "PHARSE_X";
constexpr const char* kKeyY = "PHARSE_Y";
constexpr const char* kKeyCheck = "Phase_Check";
} // namespace

IMPLEMENT_DYNAMIC(CDlgPharse, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CDlgPharse, CWelkoUiDialog)
    ON_LBN_SELCHANGE(res::IDC_PHARSE_LIST, OnListSelChange)
    ON_LBN_DBLCLK(res::IDC_PHARSE_LIST, OnListDblClk)
END_MESSAGE_MAP()

CDlgPharse::CDlgPharse(CWnd* parent) : CWelkoUiDialog(res::IDD_PHARSE, parent) {}

CDlgPharse::~CDlgPharse() = default;

void CDlgPharse::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

int CDlgPharse::SelectedCount() const {
    // GetSelCount and SetSel work on multiple-selection list boxes only, so the resource must keep
    // that style.
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_PHARSE_LIST));
    return list ? list->GetSelCount() : 0;
}

BOOL CDlgPharse::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_PHARSE_LIST));
    if (list) {
        for (INT_PTR i = 0; i < m_inputLines.GetSize(); ++i) {
            // The results are list positions used as indices into m_inputLines, so the list must
            // keep the order of insertion and not sort.
            int at = list->AddString(m_inputLines[i].GetString());
            if (at >= 0) list->SetSel(at, TRUE);
        }
    }
    // With no input lines nothing is selected and OK starts disabled.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(SelectedCount() != 0);

    // Ticked unless both the position and a stored zero are found; any other stored number counts
    // as ticked.
    int check = 1;
    DialogSettings settings;
    if (RestoreWindowPosition(this, settings, kKeyX, kKeyY)) {
        int stored = 1;
        if (settings.ReadInt(kKeyCheck, stored)) check = stored != 0 ? 1 : 0;
    }
    CheckDlgButton(res::IDC_PHARSE_CHECK, check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDlgPharse::OnListSelChange() {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(SelectedCount() != 0);
}

void CDlgPharse::OnListDblClk() {
    // OnOK is called directly here, so a disabled OK button would not stop it; the count has to be
    // tested again.
    if (SelectedCount() != 0) OnOK();
}

void CDlgPharse::SaveSettings() {
    // Must run before the dialog closes, since it reads the window and its check box.
    if (!IsWindowRestored(this)) return;
    DialogSettings settings;
    SaveWindowPosition(this, settings, kKeyX, kKeyY);
    settings.WriteInt(kKeyCheck, IsDlgButtonChecked(res::IDC_PHARSE_CHECK) == BST_CHECKED ? 1 : 0);
}

void CDlgPharse::OnOK() {
    // Cleared first so that showing the same object again does not append to the earlier result.
    // With three lines and the middle one deselected, the result is 0 and 2.
    m_chosenIndices.RemoveAll();
    if (auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_PHARSE_LIST))) {
        const int count = list->GetCount();
        for (int i = 0; i < count; ++i)
            if (list->GetSel(i) > 0) m_chosenIndices.Add(static_cast<UINT>(i));
    }
    m_checkState = IsDlgButtonChecked(res::IDC_PHARSE_CHECK) == BST_CHECKED ? 1 : 0;
    SaveSettings();
    CWelkoUiDialog::OnOK();
}

// The box's state as shown is kept for the next time also when the choice is
// cancelled; the result member keeps its value.
void CDlgPharse::OnCancel() {
    SaveSettings();
    QBMFC_UiDialogCancel(this);
}
