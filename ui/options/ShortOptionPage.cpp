/*
 * Moves the exclusion lists and layer list of the short check between the project settings and a
 * dialog page with one grid column and an edit box. The registered option entry forwards load and
 * save to that page once it exists. Load and save both ask which tab is selected, because that
 * decides whether the cell texts or the cell tags hold the symbols. Texts and tags must therefore
 * trade places whenever the selection changes. Edits by the user reach the option tree through the
 * owner entry.
 */
#include "ui/options/ShortOptionPage.h"

#include "foundation/ProjectSettings.h"
#include "foundation/ResourceText.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Controls.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/options/PageLayout.h"
#include "ui/options/ProjectSettingsWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace res = xq::product::res;

const char* const kShortOptionPagePath = "トルヴィク\\ショート";

namespace {

constexpr int kGridRows = 100;
constexpr int kTagBufferSize = 256;
constexpr UINT kTextTabSymbols = 5447;
constexpr UINT kTextTabNames = 5527;
constexpr int kSpreadOptGridLines = 3;

std::string TagOf(HWND grid, int row) {
    // Zeroed first, so the result is an empty string if the call writes nothing.
    char buffer[kTagBufferSize] = {};
    SSGetCellTag(grid, 1, row, buffer, kTagBufferSize);
    return buffer;
}

std::string Joined(const std::vector<std::string>& pieces) {
    std::string text;
    // The comma goes before every piece but the first: {"A", "B"} gives "A,B", and an empty list
    // gives "".
    for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? "," : "") + pieces[i];
    return text;
}

// Owns the registered entry; ShortOptionPage() hands out only a borrowed pointer to it.
std::unique_ptr<OptionBase2> g_shortPage;

} // namespace

BEGIN_MESSAGE_MAP(COptionPage2, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, res::IDC_SHORT_TAB, OnTabChange)
    ON_MESSAGE(kWelkoGridFirstChange, OnFirstChange)
    ON_EN_CHANGE(res::IDC_SHORT_LAYERS, OnLayersChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

COptionPage2::COptionPage2(OptionBase2* owner, CWnd* parent)
    : CDialog(res::IDD_OPTION_SHORT, parent), m_owner(owner) {}

COptionPage2::~COptionPage2() = default;

// The grid keeps its place and fills the width less its left margin on both
// sides and the height down to the bottom less that margin; the layers edit
// fills the width less its own left margin on both sides.
void COptionPage2::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    RECT grid, edit;
    if (type == SIZE_MINIMIZED || !ControlRect(*this, res::IDC_SHORT_GRID, grid)) return;
    // With the grid at left 10, top 40 and a client area of 300 x 200, the grid becomes 280 wide
    // and 150 high.
    PlaceControl(*this, res::IDC_SHORT_GRID, grid.left, grid.top, cx - 2 * grid.left, cy - grid.left - grid.top);
    if (ControlRect(*this, res::IDC_SHORT_LAYERS, edit))
        PlaceControl(*this, res::IDC_SHORT_LAYERS, edit.left, edit.top, cx - 2 * edit.left, edit.bottom - edit.top);
}

BOOL COptionPage2::OnInitDialog() {
    CDialog::OnInitDialog();
    // The grid has to be attached before SetUpGrid, which does nothing without a window handle.
    m_grid.AttachToDlgItem(this, res::IDC_SHORT_GRID);
    SetUpGrid(kGridRows);
    if (auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(res::IDC_SHORT_TAB))) {
        // The insertion indexes carry meaning: load and save take tab 1 as the names and any other
        // selection as the symbols.
        tabs->InsertItem(0, LoadResourceText(kTextTabSymbols, 50).c_str());
        tabs->InsertItem(1, LoadResourceText(kTextTabNames, 50).c_str());
    }
    return TRUE;
}

void COptionPage2::SetUpGrid(int rows) {
    HWND grid = m_grid.GetSafeHwnd();
    if (!grid) return;
    SSSetMaxCols(grid, 1);
    SSSetMaxRows(grid, rows);
    SSSetBorder(grid, -1, -1, 31, 1, RGB(0, 0, 0));
    SSSetBool(grid, kSpreadOptGridLines, FALSE);
    SSSetBool(grid, kSpreadOptRowResize, TRUE);
    SSSetBool(grid, kSpreadOptColResize, TRUE);
    m_grid.SetOption15(true);
    CRect client;
    m_grid.GetClientRect(&client);
    // Each load calls SetUpGrid again, so a column width the user has dragged goes back to half
    // the client width.
    SSSetColWidthInPixels(grid, 1, client.Width() / 2);
}

int COptionPage2::SelectedTab() const {
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(res::IDC_SHORT_TAB));
    // GetCurSel gives -1 when no tab is selected; callers compare only with 1, so -1 counts as the
    // symbol tab, like 0.
    return tabs ? tabs->GetCurSel() : 0;
}

void COptionPage2::MarkModified() {
    if (m_owner) WELKOOPT_PageSetModified(m_owner);
}

bool COptionPage2::LoadShortSettings() {
    // Setting the layers text below can raise EN_CHANGE at once; the flag keeps OnLayersChange
    // from marking the page modified for it.
    m_loading = 1;
    std::vector<std::string> symbols, names, layers;
    ReadShortCheckSettings(symbols, names, layers);
    SetDlgItemText(res::IDC_SHORT_LAYERS, Joined(layers).c_str());
    if (HWND grid = m_grid.GetSafeHwnd()) {
        // 20 symbols and 130 names give 130 rows, so the hidden list fits in the tags as well as
        // the shown one in the texts.
        const int rows = std::max({kGridRows, static_cast<int>(symbols.size()), static_cast<int>(names.size())});
        SetUpGrid(rows);
        // The cell texts hold the list of the tab shown, the tags the other:
        // a load while the name tab shows puts the names in the texts.
        const bool namesShown = SelectedTab() == 1;
        const std::vector<std::string>& texts = namesShown ? names : symbols;
        const std::vector<std::string>& tags = namesShown ? symbols : names;
        for (int row = 1; row <= rows; ++row) {
            const std::size_t i = static_cast<std::size_t>(row - 1);
            // Rows past the end of a list are written as empty, which clears what an earlier load
            // or edit left there.
            SSSetData(grid, 1, row, i < texts.size() ? texts[i].c_str() : "");
            SSSetCellTag(grid, 1, row, i < tags.size() ? tags[i].c_str() : "");
        }
    }
    m_loading = 0;
    return true;
}

bool COptionPage2::SaveShortSettings() {
    SettingsDocumentHandle document = OpenProjectSettingsSection("CheckShort");
    if (!document) return false;
    SettingsDocument* d = document.get();
    CString layers;
    GetDlgItemText(res::IDC_SHORT_LAYERS, layers);
    WELKOPM_SettingsWriteString(d, "ExclusiveLayer", layers.GetString());

    std::vector<std::string> texts, tags;
    HWND grid = m_grid.GetSafeHwnd();
    const int rows = grid ? SSGetMaxRows(grid) : 0;
    for (int row = 1; row <= rows; ++row) {
        std::string text = m_grid.GetCellText(1, row);
        // Empty cells are dropped and the rest close up: "A", blank, "B" is saved as a count of 2
        // with Symbol1=A and Symbol2=B. Texts and tags are gathered separately, so a blank in one
        // list does not shift the other.
        if (!text.empty()) texts.push_back(std::move(text));
        std::string tag = TagOf(grid, row);
        if (!tag.empty()) tags.push_back(std::move(tag));
    }
    // From here on texts must hold the symbols and tags the names, whichever tab is showing.
    if (SelectedTab() == 1) std::swap(texts, tags);

    WELKOPM_SettingsWriteInt(d, "SymbolCount", static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) WELKOPM_SettingsWriteString(d, "Symbol" + std::to_string(i + 1), texts[i]);
    WELKOPM_SettingsWriteInt(d, "NameCount", static_cast<int>(tags.size()));
    for (std::size_t i = 0; i < tags.size(); ++i) WELKOPM_SettingsWriteString(d, "Name" + std::to_string(i + 1), tags[i]);
    return WELKOPM_SettingsDocSave(d);
}

// Exchanges text and tag in every row without looking at the selection. This works because there
// are just two tabs, so a change of selection always means the other list. Edits made on the tab
// being left survive in the tags.
void COptionPage2::OnTabChange(NMHDR*, LRESULT* result) {
    HWND grid = m_grid.GetSafeHwnd();
    const int rows = grid ? SSGetMaxRows(grid) : 0;
    for (int row = 1; row <= rows; ++row) {
        const std::string text = m_grid.GetCellText(1, row);
        const std::string tag = TagOf(grid, row);
        SSSetData(grid, 1, row, tag.c_str());
        SSSetCellTag(grid, 1, row, text.c_str());
    }
    if (result) *result = 0;
}

void COptionPage2::OnLayersChange() {
    if (!m_loading) MarkModified();
}

LRESULT COptionPage2::OnFirstChange(WPARAM, LPARAM) {
    MarkModified();
    // Put back to 0 after every notice, since the page itself keeps no record of having been
    // marked.
    m_grid.m_firstChange = 0;
    return 0;
}

OptionBase2::OptionBase2() : OptionPageEntry(kShortOptionPagePath, res::IDD_OPTION_SHORT) {}

// HasPage() is tested first so that m_page is not used before the page exists; saving then reports
// false.
bool OptionBase2::Save() { return HasPage() && m_page->SaveShortSettings(); }

bool OptionBase2::Load() { return HasPage() && m_page->LoadShortSettings(); }

bool OptionBase2::Validate() { return true; }

void RegisterShortOptionPage(bool on) { RegisterOptionEntry(g_shortPage, on); }

OptionBase2* ShortOptionPage() { return g_shortPage.get(); }
