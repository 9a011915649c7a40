/*
 * Fills a check list with the kinds, restores their ticks and the window position from the
 * settings store, and on OK turns the ticks into the list of unticked indices and stores them.
 * OnInitDialog and OnOK share the keys from CheckKey, so what one writes the other reads. Cancel
 * writes nothing.
 */
#include "ui/dialogs/FilterDlg.h"

#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kKeyX = "FILTER_X";
constexpr const char* kKeyY = "FILTER_Y";
constexpr const char* kKeyCheckPrefix = "FILTER_CHECK%";
} // namespace

IMPLEMENT_DYNAMIC(CFilterDlg, CDialog)

BEGIN_MESSAGE_MAP(CFilterDlg, CDialog)
END_MESSAGE_MAP()

CFilterDlg::CFilterDlg(CWnd* parent) : CDialog(res::IDD_FILTER, parent) {}

CFilterDlg::~CFilterDlg() = default;

// The "%" of the prefix is passed as an argument, not as part of the format, so it stays literal:
// index 1 gives "FILTER_CHECK%1".
std::string CFilterDlg::CheckKey(int index) { return FormatText("%s%d", kKeyCheckPrefix, index); }

void CFilterDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, res::IDC_FILTER_LIST, m_kindList);
}

BOOL CFilterDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_kindList.m_hWnd) {
        for (int i = 0; i < kKindCount; ++i) {
            int at = m_kindList.AddString(LoadResourceText(res::IDS_FILTER_KIND_FIRST + static_cast<UINT>(i), 256).c_str());
            // A new row starts ticked, and it stays so when no value is stored for it below.
            if (at >= 0) m_kindList.SetCheck(at, BST_CHECKED);
        }
    }
    DialogSettings settings;
    for (int i = 0; i < kKindCount; ++i) {
        int stored = 1;
        if (settings.ReadInt(CheckKey(i), stored) && m_kindList.m_hWnd)
            m_kindList.SetCheck(i, stored == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    RestoreWindowPosition(this, settings, kKeyX, kKeyY);
    return TRUE;
}

void CFilterDlg::OnOK() {
    // Cleared first, so a second use of the same object doesn't add to the earlier result. With
    // only kind 1 unticked the array becomes {1}.
    m_uncheckedKinds.RemoveAll();
    const int count = m_kindList.m_hWnd ? m_kindList.GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (m_kindList.GetCheck(i) != BST_CHECKED) m_uncheckedKinds.Add(static_cast<UINT>(i));

    DialogSettings settings;
    if (IsWindowRestored(this)) SaveWindowPosition(this, settings, kKeyX, kKeyY);
    for (int i = 0; i < count; ++i) settings.WriteInt(CheckKey(i), m_kindList.GetCheck(i) == BST_CHECKED ? 1 : 0);
    EndDialog(IDOK);
}

void CFilterDlg::OnCancel() { CDialog::OnCancel(); }
