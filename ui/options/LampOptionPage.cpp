/*
 * Shows the project's lamp list in an editable grid and writes it back. LoadLamps fills the grid
 * from the settings document; after that the cells themselves are the working data, and the
 * handlers change them, redraw the colour button derived from the number and mark the page
 * modified. ValidateLamps copies the cells into m_rows and m_symbols, the only data SaveLamps
 * reads. OptionBase1 passes the dialog's calls on to the page window and answers false while there
 * is none. Column widths go a separate way, through the user settings.
 */
#include "ui/options/LampOptionPage.h"

#include "foundation/ProjectSettings.h"
#include "foundation/ResourceText.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/product/project/WelkoSettings.h"
#include "ui/dialogs/ColDlg.h"
#include "ui/dialogs/ColorIndexPalette.h"
#include "ui/dialogs/SmallDialogCommon.h"
#include "ui/options/PageLayout.h"
#include "ui/options/ProjectSettingsWriter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace res = xq::product::res;

const char* const kLampOptionPagePath = "トルヴィク\\ランプ";

namespace {

constexpr int kGridRows = 100;
constexpr int kColCode = 1;
constexpr int kColDescription = 2;
constexpr int kColNumber = 3;
constexpr int kColFace = 4;
constexpr int kFaceDefault = 7;  // white

constexpr const char* kWidthSection = "WELKO_TORVIK_CHECK";

constexpr UINT kTextColCode = 7935;
constexpr UINT kTextColDescription = 7936;
constexpr UINT kTextColNumber = 7937;
constexpr UINT kTextBadNumber = 8001;
constexpr UINT kTextNoCode = 8073;
constexpr UINT kTextDuplicateCode = 8074;

// Equal lengths let the loop index both texts. The cast is needed because tolower is undefined for
// negative values other than EOF, which bytes of Japanese text can give where char is signed.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A null value reads as empty text. The characters are copied before the buffer goes to
// WELKOPM_SettingsPostProcessString, so the result does not depend on the buffer afterwards.
std::string TextOf(SettingsDocument* document, const std::string& key) {
    char* value = WELKOPM_SettingsReadString(document, key, "");
    std::string text = value ? value : "";
    if (value) WELKOPM_SettingsPostProcessString(value);
    return text;
}

// A false answer makes LoadLamps show an empty page and succeed, whereas a valid project whose
// settings cannot be read makes it fail.
bool HasValidCurrentProject() {
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    if (!WELKOPM_HandleIsValid(manager)) return false;
    WelkoProject* project = WELKOPM_CurrentProject(manager);
    return project && WELKOPM_ProjectIsValid(project);
}

// Owns the registered entry. LampOptionPage hands out a plain pointer to it, which must not be
// used after RegisterLampOptionPage(false).
std::unique_ptr<OptionBase1> g_lampPage;

} // namespace

BEGIN_MESSAGE_MAP(COptionPage1, CDialog)
    ON_EN_CHANGE(res::IDC_LAMP_SYMBOLS, OnSymbolsChange)
    ON_MESSAGE(kSpreadNotifyEdited, OnCellEdited)
    ON_MESSAGE(kWelkoGridFirstChange, OnFirstChange)
    ON_MESSAGE(kSpreadNotifyButtonClick, OnColourButton)
    ON_MESSAGE(kSpreadNotifyColWidth, OnColWidthChanged)
    ON_BN_CLICKED(res::IDC_LAMP_DELETE, OnDeleteRows)
    ON_BN_CLICKED(res::IDC_LAMP_UP, OnMoveUp)
    ON_BN_CLICKED(res::IDC_LAMP_DOWN, OnMoveDown)
    ON_WM_SIZE()
END_MESSAGE_MAP()

COptionPage1::COptionPage1(OptionBase1* owner, CWnd* parent)
    : CDialog(res::IDD_OPTION_LAMP, parent), m_owner(owner) {}

COptionPage1::~COptionPage1() = default;

BOOL COptionPage1::OnInitDialog() {
    // The grid has to be attached first: SetUpGrid and RestoreColumnWidths work through its window
    // handle, and SetUpGrid does nothing without one.
    m_grid.AttachToDlgItem(this, res::IDC_LAMP_GRID);
    CDialog::OnInitDialog();
    // The four columns are set up before their stored widths are applied.
    SetUpGrid(kGridRows);
    RestoreColumnWidths();
    return TRUE;
}

// The buttons keep their x and stand at the bottom, the grid's left margin
// below them; the grid keeps its place and fills the width less that margin
// on both sides and the height down to the buttons less the margin; the
// symbols edit fills the width less its own left margin on both sides.
void COptionPage1::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    RECT grid, edit;
    if (type == SIZE_MINIMIZED || !ControlRect(*this, res::IDC_LAMP_GRID, grid)) return;
    // The margin is read from the grid's present left edge. The placement below keeps that edge,
    // so repeated size messages give the same margin.
    const int margin = grid.left;
    int buttonsTop = cy - margin;
    for (int id : {res::IDC_LAMP_UP, res::IDC_LAMP_DOWN, res::IDC_LAMP_DELETE}) {
        RECT r;
        if (!ControlRect(*this, id, r)) continue;
        const int height = r.bottom - r.top;
        PlaceControl(*this, id, r.left, cy - margin - height, r.right - r.left, height);
        buttonsTop = std::min(buttonsTop, cy - margin - height);
    }
    // With cy 300, margin 10, buttons 20 high and the grid at y 40, the buttons stand at 270 and
    // the grid gets 270 - 10 - 40 = 220, ending 10 above them.
    PlaceControl(*this, res::IDC_LAMP_GRID, grid.left, grid.top, cx - 2 * margin, buttonsTop - margin - grid.top);
    if (ControlRect(*this, res::IDC_LAMP_SYMBOLS, edit))
        PlaceControl(*this, res::IDC_LAMP_SYMBOLS, edit.left, edit.top, cx - 2 * edit.left, edit.bottom - edit.top);
}

// The pixel widths of columns 1 to 4 live in the user settings store; a
// missing or zero width leaves the column as it is.
void COptionPage1::RestoreColumnWidths() {
    torvik::ui::DialogSettings settings(kWidthSection);
    for (int i = 0; i < 4; ++i) {
        int width = 0;
        // The keys count from 0 and the columns from 1: LAMP_WIDTH0 belongs to column 1,
        // LAMP_WIDTH3 to column 4. OnColWidthChanged writes with the same offset.
        if (settings.ReadInt("LAMP_WIDTH" + std::to_string(i), width) && width != 0)
            SSSetColWidthInPixels(m_grid.GetSafeHwnd(), i + 1, width);
    }
}

LRESULT COptionPage1::OnColWidthChanged(WPARAM, LPARAM) {
    torvik::ui::DialogSettings settings(kWidthSection);
    for (int i = 0; i < 4; ++i) {
        const int width = SSGetColWidthInPixels(m_grid.GetSafeHwnd(), i + 1);
        // A column dragged to zero width is not stored, so its last positive width comes back when
        // the page is next created.
        if (width > 0) settings.WriteInt("LAMP_WIDTH" + std::to_string(i), width);
    }
    return 0;
}

LRESULT COptionPage1::OnColourButton(WPARAM, LPARAM lParam) {
    const auto* cell = reinterpret_cast<const SpreadCellCoord*>(lParam);
    // Row 0 holds the titles, so a click there has no lamp row to colour.
    if (!cell || cell->Col != kColFace || cell->Row < 1) return 0;
    const int row = cell->Row;
    const std::string number = m_grid.GetCellText(kColNumber, row);
    const int colour = number.empty() ? 0 : std::atoi(number.c_str());
    CColDlg picker(this);
    // An unusable number only changes what the picker starts with; colour keeps the parsed value
    // for the comparison below. An empty cell gives 0, so confirming the preselected 7 still
    // differs and writes 7 into the cell.
    picker.m_colorIndex = colour >= 1 && colour <= 255 ? colour : kFaceDefault;
    INT_PTR answer = IDCANCEL;
    {
        CResourceScope scope(ResourceTextModule());
        answer = picker.DoModal();
    }
    if (answer != IDOK || picker.m_colorIndex == colour) return 0;
    SSSetData(m_grid.GetSafeHwnd(), kColNumber, row, std::to_string(picker.m_colorIndex).c_str());
    RefreshFace(row);
    // This row's face is already up to date, so the next OnFirstChange can skip its repaint of all
    // rows.
    m_repaint = 0;
    MarkModified();
    return 0;
}

// The rows of the selection (or the active row) are emptied and go to the
// bottom; the rows below them move up.
void COptionPage1::OnDeleteRows() {
    MarkModified();
    SpreadCellCoord first, last;
    if (!m_grid.GetSelection(&first, &last)) return;
    HWND grid = m_grid.GetSafeHwnd();
    const int rows = SSGetMaxRows(grid);
    // The two ends of the selection may come in either order and are clipped to the data rows;
    // when nothing is left between them, the grid stays as it is.
    const int top = std::max(1, std::min(first.Row, last.Row));
    const int bottom = std::min(rows, std::max(first.Row, last.Row));
    if (top > bottom) return;
    m_grid.SetRedraw(false);
    // The rows below the selection are read before the clear wipes them. With 100 rows and 3 to 5
    // selected, rows 6 to 100 are kept and written back to 3 to 97, leaving 98 to 100 empty.
    std::vector<LampColorRow> kept;
    for (int row = bottom + 1; row <= rows; ++row)
        kept.push_back({m_grid.GetCellText(kColCode, row), m_grid.GetCellText(kColDescription, row),
                        m_grid.GetCellText(kColNumber, row)});
    SSClearDataRange(grid, kColCode, top, kColNumber, rows);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const int row = top + static_cast<int>(i);
        SSSetData(grid, kColCode, row, kept[i].code.c_str());
        SSSetData(grid, kColDescription, row, kept[i].description.c_str());
        SSSetData(grid, kColNumber, row, kept[i].colourNumber.c_str());
    }
    // The faces do not move with the data, so each row from the top of the selection down is
    // recoloured from the number it now holds.
    for (int row = top; row <= rows; ++row) RefreshFace(row);
    m_grid.SetRedraw(true);
}

// Columns, titles, cell types and row numbers for that many rows.
void COptionPage1::SetUpGrid(int rows) {
    HWND grid = m_grid.GetSafeHwnd();
    // Runs when the page is created and again on each load, because the number of rows follows the
    // loaded data.
    if (!grid) return;
    SSSetMaxCols(grid, 4);
    SSSetMaxRows(grid, rows);
    SSSetBool(grid, kSpreadOptRowResize, TRUE);
    SSSetBool(grid, kSpreadOptColResize, TRUE);
    m_grid.SetOption15(true);
    SSSetData(grid, kColCode, 0, LoadResourceText(kTextColCode).c_str());
    SSSetData(grid, kColDescription, 0, LoadResourceText(kTextColDescription).c_str());
    SSSetData(grid, kColNumber, 0, LoadResourceText(kTextColNumber).c_str());
    SSSetData(grid, kColFace, 0, "...");
    SpreadCellType integer;
    if (SSSetTypeInteger(&integer, 1, 255)) SSSetCellTypeRange(grid, kColNumber, 1, kColNumber, rows, &integer);
    for (int row = 1; row <= rows; ++row) {
        // Column 0 is the row header. The face is set for empty rows too, which gives them the
        // default white button.
        SSSetData(grid, 0, row, std::to_string(row).c_str());
        RefreshFace(row);
    }
}

// The colour face of the row's button from its colour number.
void COptionPage1::RefreshFace(int row) {
    const std::string number = m_grid.GetCellText(kColNumber, row);
    const int colour = number.empty() ? 0 : std::atoi(number.c_str());
    m_grid.SetCol(kColFace);
    m_grid.SetRow(row);
    // Text that atoi cannot read gives 0 and falls back to white like any number outside 1 to 255.
    // Only the button falls back: the number cell keeps its text, so ValidateLamps still sees the
    // bad entry.
    m_grid.SetColorButtonCell("", torvik::ui::ColorIndexRgb(colour >= 1 && colour <= 255 ? colour : kFaceDefault));
}

void COptionPage1::MarkModified() {
    if (m_owner) WELKOOPT_PageSetModified(m_owner);
}

bool COptionPage1::LoadLamps() {
    m_rows.clear();
    // Everything is read into locals first, so a failed read returns before the grid or the
    // symbols change. m_rows is already empty by then.
    std::vector<LampColorRow> loaded;
    std::string symbols;
    if (HasValidCurrentProject()) {
        const std::string path = ProjectSettingsPath();
        if (path.empty()) return false;
        SettingsDocumentHandle document(WELKOPM_SettingsDocConstruct());
        if (!document || !WELKOPM_SettingsDocLoad(document.get(), path) ||
            !WELKOPM_SettingsSelectSection(document.get(), "Lamp"))
            return false;
        symbols = TextOf(document.get(), "Symbol");
        const int count = WELKOPM_SettingsReadInt(document.get(), "Count", 0);
        for (int i = 0; i < count; ++i) {
            const std::vector<std::string> fields = SplitAtComma(TextOf(document.get(), "Item" + std::to_string(i)));
            LampColorRow row{fields[0], fields.size() > 1 ? fields[1] : "", fields.size() > 2 ? fields[2] : ""};
            // A repeated code replaces the earlier entry in place, so the later values win but the
            // first position stays: "R,red,1", "G,green,3", "R,dark,9" load as R with 9, then G
            // with 3. The comparison here is exact, while ValidateLamps ignores case.
            auto same = std::find_if(loaded.begin(), loaded.end(),
                                     [&](const LampColorRow& r) { return r.code == row.code; });
            if (same != loaded.end()) *same = row;
            else loaded.push_back(row);
        }
    }

    // Setting the edit text raises its change notification, and without this flag OnSymbolsChange
    // would mark a freshly loaded page as modified.
    m_loading = 1;
    m_grid.SetRedraw(false);
    SetDlgItemText(res::IDC_LAMP_SYMBOLS, symbols.c_str());
    // 130 items give 130 rows; 20 items give the usual 100, also after a larger list was shown.
    const int rows = std::max(kGridRows, static_cast<int>(loaded.size()));
    if (HWND grid = m_grid.GetSafeHwnd()) {
        // The clear covers the old row count and comes before SetUpGrid, which derives the faces
        // from the number cells and would otherwise colour rows from the previous list.
        SSClearDataRange(grid, kColCode, 1, kColNumber, SSGetMaxRows(grid));
        SetUpGrid(rows);
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            SSSetData(grid, kColCode, row, loaded[i].code.c_str());
            SSSetData(grid, kColDescription, row, loaded[i].description.c_str());
            SSSetData(grid, kColNumber, row, loaded[i].colourNumber.c_str());
            RefreshFace(row);
        }
    }
    m_grid.SetRedraw(true);
    m_loading = 0;
    return true;
}

// The result is false every time, so ValidateLamps can show the message, move the cursor and leave
// in one return statement.
bool COptionPage1::Refuse(const std::string& message, int col, int row) {
    MessageBox(message.c_str());
    SSSetActiveCell(m_grid.GetSafeHwnd(), col, row);
    return false;
}

bool COptionPage1::ValidateLamps() {
    // m_rows is emptied here and filled only after the last row has passed, so a refusal leaves it
    // empty and saving needs another successful run. m_symbols is taken over in either case.
    m_rows.clear();
    CString symbols;
    GetDlgItemText(res::IDC_LAMP_SYMBOLS, symbols);
    m_symbols = symbols.GetString();
    std::vector<LampColorRow> rows;
    const int count = SSGetMaxRows(m_grid.GetSafeHwnd());
    for (int row = 1; row <= count; ++row) {
        LampColorRow r{m_grid.GetCellText(kColCode, row), m_grid.GetCellText(kColDescription, row),
                       m_grid.GetCellText(kColNumber, row)};
        // A row without code and number counts as unused even if it has a description. Unused rows
        // are skipped, so gaps in the grid close up in the saved list.
        if (r.code.empty() && r.colourNumber.empty()) continue;
        const int colour = std::atoi(r.colourNumber.c_str());
        // An empty number parses as 0 and is refused here too. This check precedes the one for a
        // missing code, so a row with only the number 300 is reported for its number.
        if (colour < 1 || colour > 255)
            return Refuse(LoadResourceTextOr(kTextBadNumber, "色番号を 1～255 で指定してください。"), kColNumber, row);
        if (r.code.empty()) return Refuse(LoadResourceTextOr(kTextNoCode, "ランプの色が入力されていません。"), kColCode, row);
        // The file separates the fields of an item with ",": one inside a
        // field would move the colour number when the item is read back.
        if (r.code.find(',') != std::string::npos)
            return Refuse("ランプの色に「,」は使えません。", kColCode, row);
        if (r.description.find(',') != std::string::npos)
            return Refuse("ランプの説明に「,」は使えません。", kColDescription, row);
        // Codes differing only in ASCII case clash. With "red" in row 2 and "RED" in row 5, the
        // message shows "red" and the cursor goes to row 5.
        auto earlier = std::find_if(rows.begin(), rows.end(),
                                    [&](const LampColorRow& e) { return SameIgnoringCase(e.code, r.code); });
        if (earlier != rows.end()) {
            CString message;
            message.Format(LoadResourceTextOr(kTextDuplicateCode, "ランプの色[%s]が重複しています").c_str(), earlier->code.c_str());
            return Refuse(message.GetString(), kColCode, row);
        }
        rows.push_back(r);
    }
    m_rows = std::move(rows);
    return true;
}

bool COptionPage1::SaveLamps() {
    // The section comes back cleared, so shrinking the list from five items to three leaves no old
    // Item3 and Item4 behind.
    SettingsDocumentHandle document = OpenProjectSettingsSection("Lamp");
    if (!document) return false;
    SettingsDocument* d = document.get();
    WELKOPM_SettingsWriteString(d, "Symbol", m_symbols);
    WELKOPM_SettingsWriteInt(d, "Count", static_cast<int>(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        CString item;
        // The field order has to match the split in LoadLamps: code, description, colour number. A
        // second row of G, green and 3 is stored as Item1 with "G,green,3".
        item.Format("%s,%s,%s", m_rows[i].code.c_str(), m_rows[i].description.c_str(),
                    m_rows[i].colourNumber.c_str());
        WELKOPM_SettingsWriteString(d, "Item" + std::to_string(i), item.GetString());
    }
    return WELKOPM_SettingsDocSave(d);
}

void COptionPage1::OnSymbolsChange() {
    if (!m_loading) MarkModified();
}

LRESULT COptionPage1::OnCellEdited(WPARAM, LPARAM) {
    MarkModified();
    m_repaint = 0;
    // The edited cell is taken to be the active one. The face depends on the number alone, so
    // edits in other columns need no redraw.
    if (m_grid.GetActiveCol() == kColNumber) RefreshFace(m_grid.GetActiveRow());
    return 0;
}

LRESULT COptionPage1::OnFirstChange(WPARAM, LPARAM) {
    MarkModified();
    // Handlers that have already refreshed the faces they changed set m_repaint to 0. That skips
    // the full repaint for one notification only, because the flag is set again below.
    if (m_repaint) {
        m_grid.SetRedraw(false);
        const int rows = SSGetMaxRows(m_grid.GetSafeHwnd());
        for (int row = 1; row <= rows; ++row) RefreshFace(row);
        m_grid.SetRedraw(true);
    }
    m_grid.m_firstChange = 0;
    m_repaint = 1;
    return 0;
}

void COptionPage1::OnMoveUp() { MoveRows(true); }

void COptionPage1::OnMoveDown() { MoveRows(false); }

// The shown rows of the selection (or the active row) move, in their order,
// to just before the nearest shown row above them (up) or just after the
// nearest shown row below them (down); hidden rows stay where they are.
void COptionPage1::MoveRows(bool up) {
    HWND grid = m_grid.GetSafeHwnd();
    SpreadCellCoord first, last;
    if (!grid || !m_grid.GetSelection(&first, &last)) return;
    SpreadCellCoord blockFirst, blockLast;
    // Asked before the cells are rewritten, so that a block selection can be put back around the
    // moved rows at the end. Otherwise only the active cell follows them.
    const bool block = SSGetSelectBlock(grid, &blockFirst, &blockLast) != FALSE;
    const int rows = SSGetMaxRows(grid);
    const int top = std::min(first.Row, last.Row);
    const int bottom = std::min(rows, std::max(first.Row, last.Row));
    m_grid.SetRedraw(false);
    std::vector<int> moving;
    for (int row = std::max(1, top); row <= bottom; ++row)
        if (!SSIsRowHidden(grid, row)) moving.push_back(row);
    int target = 0;
    // A selection that starts above row 1 or covers only hidden rows finds no target, nor does one
    // with no shown row beyond it. target then stays 0 and nothing is changed or marked modified.
    if (top >= 1 && !moving.empty()) {
        if (up) {
            for (int row = top - 1; row >= 1 && !target; --row)
                if (!SSIsRowHidden(grid, row)) target = row;
        } else {
            for (int row = bottom + 1; row <= rows && !target; ++row)
                if (!SSIsRowHidden(grid, row)) target = row;
        }
    }
    if (target) {
        // The rows as a list: the moved rows are taken out and put back
        // beside the target.
        std::vector<LampColorRow> all;
        for (int row = 1; row <= rows; ++row)
            all.push_back({m_grid.GetCellText(kColCode, row), m_grid.GetCellText(kColDescription, row),
                           m_grid.GetCellText(kColNumber, row)});
        std::vector<LampColorRow> moved;
        // Going from the highest row down keeps the lower indices valid while rows are erased, and
        // inserting at the front restores the original order.
        for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
            moved.insert(moved.begin(), all[*it - 1]);
            all.erase(all.begin() + (*it - 1));
        }
        // The target's index after the moved rows were taken out.
        const int targetIndex = up ? target - 1 : target - 1 - static_cast<int>(moving.size());
        const int insertAt = up ? targetIndex : targetIndex + 1;
        all.insert(all.begin() + insertAt, moved.begin(), moved.end());
        SSClearDataRange(grid, kColCode, 1, kColNumber, rows);
        for (int row = 1; row <= rows; ++row) {
            const LampColorRow& r = all[row - 1];
            SSSetData(grid, kColCode, row, r.code.c_str());
            SSSetData(grid, kColDescription, row, r.description.c_str());
            SSSetData(grid, kColNumber, row, r.colourNumber.c_str());
            RefreshFace(row);
            SSSetData(grid, 0, row, std::to_string(row).c_str());
        }
        const int newTop = insertAt + 1;
        const int newBottom = newTop + static_cast<int>(moved.size()) - 1;
        // The active column can be 0, the row header, so it is raised to the first data column.
        SSSetActiveCell(grid, std::max(1, m_grid.GetActiveCol()), newTop);
        if (block) SSSetSelectBlock(grid, std::min(first.Col, last.Col), newTop, std::max(first.Col, last.Col), newBottom);
        m_repaint = 0;
        MarkModified();
    }
    m_grid.SetRedraw(true);
}

OptionBase1::OptionBase1() : OptionPageEntry(kLampOptionPagePath, res::IDD_OPTION_LAMP) {}

// HasPage is tested first because m_page is null until CreatePage has run and again after
// DestroyPage.
bool OptionBase1::Save() { return HasPage() && m_page->SaveLamps(); }

bool OptionBase1::Load() { return HasPage() && m_page->LoadLamps(); }

bool OptionBase1::Validate() {
    if (!HasPage()) return false;
    if (m_page->ValidateLamps()) return true;
    // Refuse has already put the cursor on the offending cell; giving the grid the focus lets the
    // user correct it at once.
    m_page->m_grid.SetFocus();
    return false;
}

void RegisterLampOptionPage(bool on) { RegisterOptionEntry(g_lampPage, on); }

OptionBase1* LampOptionPage() { return g_lampPage.get(); }
