// The main window's grid: its build, the painting of grey and highlight
// cells, the row numbers, the captured row texts and the view filter.

#include "ui/mainwindow/CDlg1.h"

#include "engine/elements/CellKey.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/Load.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "extraction/ExtractionStore.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Resource.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <unordered_set>

using namespace mainwnd;

namespace {

// Builds and paints the simulator's grid and decides which rows and columns are visible. Row 1
// belongs to the power source, route a stands in row a + 2, and position j takes columns 3j + 3 to
// 3j + 5 for name, kind and state; the methods convert with these formulas throughout. BuildGrid
// comes first, as it gives the elements their cells and fills the row tables that the others read.
// A change of tab or filter goes through ApplyViewFilter, which shows everything, hides what does
// not belong and numbers the rest.
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kLightGrey = 0xD3D3D3;
// A COLORREF keeps red in its lowest byte and blue in its highest, so 0x00FFFF is red plus green.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kTextElementNumber = 7987;
constexpr UINT kTextKindHeader = 7988;
constexpr UINT kTextStateHeader = 7989;
constexpr UINT kTextRowHeader = 7990;
constexpr UINT kTextConducts = 8048;
constexpr UINT kTextSourceLabel = 8049;
constexpr UINT kTextLampMode = 7993;
constexpr std::size_t kRowHeaderLimit = 599;

// The sizes are compared first, so std::equal cannot run past the end of b. The cast to unsigned
// char is needed because tolower is undefined for negative values, which multibyte names can
// contain.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Switches the grid's redraw off and puts the former state back.
class SheetRedrawGuard {
public:
    explicit SheetRedrawGuard(CSpreadSheet& grid) : grid_(grid) {
        saved_ = SSGetBool(grid.GetSafeHwnd(), 8) != FALSE;
        grid_.SetRedraw(false);
    }
    ~SheetRedrawGuard() { Restore(); }
    void Restore() {
        if (active_) grid_.SetRedraw(saved_);
        active_ = false;
    }

private:
    CSpreadSheet& grid_;
    bool saved_ = true;
    bool active_ = true;
};

int CellType(CSpreadSheet& grid, int col, int row) { return SSGetCellTypeCode(grid.GetSafeHwnd(), col, row); }

// Empty when there is no model, the cell lies outside the grid or is no button; a caller cannot
// tell these from a button without a caption.
std::string ButtonCaption(CSpreadSheet& grid, int col, int row) {
    const SpreadGrid* g = SpreadGridFromWindow(grid.GetSafeHwnd());
    if (!g || !g->IsCell(col, row)) return std::string();
    const SpreadCellType& type = g->TypeAt(col, row);
    return type.Type == kSpreadTypeButton ? type.Caption : std::string();
}

} // namespace

// A pending switch shows as a coloured button, while the caption still gives the state the source
// has now.
void WriteOnOffCell(const CDengen& source, CSpreadSheet& grid) {
    grid.SetCol(kSourceCellColumn);
    grid.SetRow(kSourceCellRow);
    const std::string caption = source.on ? "ON" : "OFF";
    if (source.switchPending == 1) grid.SetColorButtonCell(caption, 255);
    else grid.SetButtonCell(caption);
}

// An element can stand in several rows; the text goes into the kind column of each place.
void WriteTextToCells(const DisplayCellSet& cells, CSpreadSheet& grid, const std::string& text) {
    for (const CellKey& k : cells) grid.SetText(k.KindColumn(), k.Row(), text);
}

// TCM_GETCURSEL also answers -1 when no tab is selected, so a missing control and a missing
// selection look alike, and CurrentSource turns both into null.
int CDlg1::CurrentTabIndex() const {
    CWnd* tabs = GetDlgItem(kTabs);
    return tabs ? static_cast<int>(tabs->SendMessage(TCM_GETCURSEL, 0, 0)) : -1;
}

// Tabs and m_powerSources share their order: the tab's index is the source's index.
CDengen* CDlg1::CurrentSource() const {
    const int tab = CurrentTabIndex();
    if (tab < 0 || tab >= static_cast<int>(m_powerSources.size())) return nullptr;
    return m_powerSources[static_cast<std::size_t>(tab)];
}

std::string CDlg1::GetCurrentPowerSourceName() const {
    const CDengen* source = CurrentSource();
    if (!source) return std::string();
    std::string name = source->name;
    // Each occurrence is removed, wherever it stands: "PS2 PS3 A" becomes "A". The result is the
    // key into m_pageSelection, so a change here must suit what is stored there.
    for (const char* prefix : {"PS2 ", "PS3 "}) {
        std::size_t at;
        while ((at = name.find(prefix)) != std::string::npos) name.erase(at, 4);
    }
    return name;
}

// Turns a cell back into a route and a position: column 7, row 5 is position 1 of route 3. The two
// leading columns give index -1 and row 1 gives route -1, which both end in null.
CSymbolState* CDlg1::ElementAtCell(int col, int row) const {
    const int route = row - 2;
    const int index = col / 3 - 1;
    if (route < 0 || route >= static_cast<int>(m_rows.size()) || index < 0) return nullptr;
    const auto& r = m_rows[static_cast<std::size_t>(route)];
    return index < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(index)] : nullptr;
}

void CDlg1::RedrawCurrentSourceCell() {
    if (CDengen* source = CurrentSource()) WriteOnOffCell(*source, m_grid);
}

void CDlg1::BuildGrid() {
    HWND hwnd = m_grid.GetSafeHwnd();
    m_grid.SetOptionPair(3);
    std::size_t longest = 0;
    for (const auto& r : m_rows) longest = std::max(longest, r.size());
    // Two leading columns and three for each position: a longest route of 4 gives 14. With at most
    // one position there are 5 columns or fewer, hence the tests for 6 further down.
    const int cols = static_cast<int>(3 * longest + 2);
    SSSetMaxRows(hwnd, static_cast<int>(m_rows.size()) + 1);
    SSSetMaxCols(hwnd, cols);
    // Shared: the resource module owns them, and the grid keeps them as long
    // as it shows them.
    const auto shared = [](UINT id) {
        return static_cast<HBITMAP>(LoadImage(ResourceTextModule(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_SHARED));
    };
    HBITMAP off = shared(1873);
    HBITMAP on = shared(1874);
    const HBITMAP pictures[6] = {off, on, off, on, off, on};
    // The check box cell of the first row is made as every row's would be;
    // the others take the type it got (the same for each), the cursor left
    // on the last as the cell by cell way leaves it.
    // On the grid's model the type is found once in its table and each cell
    // typed by its number, as SSSetCellType types it.
    SpreadGrid* model = SpreadGridFromWindow(hwnd);
    SpreadCellType checkBox;
    SpreadTypeId checkBoxId = 0;
    bool typed = false;
    for (std::size_t a = 0; a < m_rows.size(); ++a) {
        const int row = static_cast<int>(a) + 2;
        if (typed) {
            if (model) model->SetCellTypeId(2, row, checkBoxId);
            else SSSetCellType(hwnd, 2, row, &checkBox);
        }
        m_grid.SetCol(2);
        m_grid.SetRow(row);
        if (typed) continue;
        m_grid.SetCheckBoxCell(pictures, 0x200000, nullptr, nullptr);
        // Typing by number starts only when the cell just made reads back as a check box. Until
        // then each row is made in full by SetCheckBoxCell.
        typed = m_grid.BlockMode == 0 && SSGetCellType(hwnd, 2, row, &checkBox) && checkBox.Type == kSpreadTypeCheckBox;
        if (typed && model) checkBoxId = model->InternType(checkBox);
    }
    // Positions and the distinct elements, in the order met. The elements
    // come to the build without cells (the grid is built once, and only
    // here are cells given), so an element is met for the first time when
    // it still has none.
    std::vector<CSymbolState*> collected;
    std::size_t positions = 0;
    for (const auto& r : m_rows) positions += r.size();
    m_rowKeys.clear();
    m_rowKeys.reserve(m_rows.size(), positions);
    m_rowDrawings.assign(m_rows.size(), nullptr);
    for (std::size_t a = 0; a < m_rows.size(); ++a) {
        // The first element's drawing stands for the whole row. An empty route keeps null, which
        // NumberRows writes as an empty name and ShowCurrentDrawingRows hides.
        if (!m_rows[a].empty()) m_rowDrawings[a] = m_rows[a][0]->key.drawingPath;
        for (std::size_t j = 0; j < m_rows[a].size(); ++j) {
            CSymbolState* e = m_rows[a][j];
            // One key for each position, repeats included, and EndRow after each route, so the
            // keys line up with m_rows.
            m_rowKeys.push_back(e->key);
            // This test has to come before the insert below, after which the element no longer
            // counts as new.
            if (e->cells.empty()) collected.push_back(e);
            e->cells.insert(CellKey{static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(a)});
        }
        m_rowKeys.EndRow();
    }
    // Each element once, while it is at hand: the elements linked to it that
    // stand in no row (no cells), each once; its cells' texts; the loads
    // apart for the lamp settings below.
    std::unordered_set<CSymbolState*> linked;
    std::vector<CFuka*> loads;
    // A separate pass, because empty cells mean "in no row" only after the loop above has placed
    // every element. Inside that loop, a coil standing in a later row would be taken for a linked
    // element.
    for (CSymbolState* e : collected) {
        if (e->kind == kKindCoil || e->kind == kKindCamSwitch || e->kind == kKindKeepCoil) {
            for (CCont* c : static_cast<CCoil*>(e)->contacts)
                if (c->cells.empty() && linked.insert(c).second) m_linkedElements.push_back(c);
        } else if (e->kind == kKindContact) {
            CCoil* coil = static_cast<CCont*>(e)->coil;
            if (coil && coil->cells.empty() && linked.insert(coil).second) m_linkedElements.push_back(coil);
        } else if (e->kind == kKindLoad) {
            loads.push_back(static_cast<CFuka*>(e));
        }
        for (const CellKey& k : e->cells) m_grid.SetText(k.NameColumn(), k.Row(), e->name);
        e->WriteLabelCells(&m_grid);
        e->ClearCells(&m_grid);
        // The index in this list is the place number that TouchedBetween reports to
        // UpdateTabStatusColumn, so the order matters.
        m_shownElements.push_back(e);
    }
    BuildPanelGroups();
    m_grid.SetText(4, 1, LoadResourceText(kTextSourceLabel));
    if (!m_powerSources.empty()) WriteOnOffCell(*m_powerSources.front(), m_grid);
    if (cols >= 6) GreyCellRange(6, cols, 1);
    BuildGridHeader();
    NumberRows();
    if (cols >= 6) SSClearDataRange(hwnd, 6, 1, cols, 1);
    for (std::size_t a = 0; a < m_rows.size(); ++a) {
        const int row = static_cast<int>(a) + 2;
        const int t = static_cast<int>(m_rows[a].size());
        if (t == 1 && cols >= 6) SSClearDataRange(hwnd, 6, row, cols, row);
        // Greys the unused end of a short route: 2 positions out of 4 are greyed from column 9 to
        // 14. For a full route the start would lie past the last column, so it is skipped.
        if (t < (cols - 2) / 3) GreyCellRange(3 * t + 3, cols, row);
    }
    // Runs before the lock by type, so that the combo boxes and buttons it turns into edit cells
    // are locked by that pass as well.
    GreyRepeatedCells();
    m_grid.SetOption25(false);
    // Every data cell locked but the buttons and combo boxes (set on the
    // grid's model: the same calls SSGetCellType and SSSetLock make).
    if (SpreadGrid* g = SpreadGridFromWindow(hwnd))
        g->SetLockByType(cols, [](int type) { return !(type == kSpreadTypeButton || type == kSpreadTypeComboBox); });
    // The mode text of the lamps of the lamp settings, read for the first.
    std::string lampMode;
    bool lampModeRead = false;
    for (CFuka* load : loads) {
        // A negative value means the key has no lamp setting; zero is a setting like the others.
        const int value = LookupSymbolFilterValue(load->key);
        if (value < 0) continue;
        // A lamp of the lamp settings: mode 3 from the start.
        load->lampColour = value;
        load->mode = 3;
        load->requestedMode = 3;
        // The history is replaced by a single record, so nothing recorded earlier remains beside
        // the new mode.
        load->history = {LoadStepRecord{0, 0, 3, 0}};
        if (!lampModeRead) {
            lampMode = LoadResourceText(kTextLampMode);
            lampModeRead = true;
        }
        WriteTextToCells(load->cells, m_grid, lampMode);
    }
}

// Reads the table BuildGrid made while its size fits the rows, otherwise the route's first
// element. The route is not checked: it must be below m_rows.size().
const char* CDlg1::RowDrawingPath(std::size_t route) const {
    if (m_rowDrawings.size() == m_rows.size()) return m_rowDrawings[route];
    return m_rows[route].empty() ? nullptr : m_rows[route][0]->key.drawingPath;
}

void CDlg1::BuildGridHeader() {
    HWND hwnd = m_grid.GetSafeHwnd();
    SSSetMaxRows(hwnd, static_cast<int>(m_rows.size()) + 1);
    SSSetBool(hwnd, 4, FALSE);
    m_grid.SetText(1, 0, LoadResourceText(kTextRowHeader));
    m_grid.SetText(2, 0, LoadResourceText(kTextConducts));
    const int cols = SSGetMaxCols(hwnd);
    char text[300];
    // The headings repeat in threes: column 6 is element number 2, column 7 its kind, column 8 its
    // state.
    for (int c = 3; c <= cols; ++c) {
        if (c % 3 == 0) {
            std::snprintf(text, sizeof text, "%s", LoadResourceText(kTextElementNumber).c_str());
            std::string format = LoadResourceText(kTextElementNumber);
            // Formatted only when the resource text holds %d; without it the text is shown as it
            // stands, with no number.
            if (format.find("%d") != std::string::npos) std::snprintf(text, sizeof text, format.c_str(), c / 3);
            m_grid.SetText(c, 0, text);
        } else {
            m_grid.SetText(c, 0, LoadResourceText(c % 3 == 1 ? kTextKindHeader : kTextStateHeader));
        }
    }
}

// Counts visible rows only, so the numbers have no gaps after a filter. It has to run again
// whenever rows are shown or hidden.
void CDlg1::NumberRows() {
    HWND hwnd = m_grid.GetSafeHwnd();
    const SpreadGrid* model = SpreadGridFromWindow(hwnd);
    int n = 0;
    // The display name is looked up once per run of rows of one drawing
    // (the paths are pooled: one drawing, one pointer).
    std::string drawing;
    std::string text;
    const char* previousPath = nullptr;
    bool first = true;
    for (std::size_t a = 0; a < m_rows.size(); ++a) {
        const int row = static_cast<int>(a) + 2;
        const char* path = RowDrawingPath(a);
        bool differs = false;
        // An equal pointer settles that the drawing is the same. Different pointers may still give
        // names that differ only in case, so then the names decide.
        if (a == 0 || path != previousPath) {
            std::string name = path ? DrawingDisplayName(path) : std::string();
            differs = a == 0 || !EqualNoCase(name, drawing);
            drawing = std::move(name);
            previousPath = path;
        }
        if (SSIsRowHidden(hwnd, row)) continue;
        ++n;
        // "n" or "n(drawing)", cut at 599 bytes as the row header always
        // was (a name ends at its first NUL).
        char number[16];
        // std::to_chars writes no closing NUL; the pointer it returns marks the end of the digits,
        // and 16 bytes hold any 32-bit count.
        text.assign(number, std::to_chars(number, number + sizeof number, n).ptr);
        // The first visible row carries its drawing's name, a later one only when its drawing
        // differs from that of the row directly above, hidden or not: "1(A)", "2", "3(B)".
        if (first || differs) {
            text += '(';
            text.append(drawing.c_str());
            text += ')';
            if (text.size() > kRowHeaderLimit) text.resize(kRowHeaderLimit);
        }
        first = false;
        // A header that already reads so (the numbering done again after a
        // change of the rows shown) is left as it is.
        if (model && model->Text(1, row) == text) continue;
        m_grid.SetText(1, row, text);
    }
}

void CDlg1::GreyCellRange(int firstCol, int lastCol, int row) {
    // Saved and put back, because in block mode the setters that follow would work on a range
    // instead of the single cell a caller expects.
    const int saved = m_grid.BlockMode;
    m_grid.SetBlockMode(1);
    m_grid.SetCol(firstCol);
    m_grid.SetCol2(lastCol);
    m_grid.SetRow(row);
    m_grid.SetRow2(row);
    const bool redraw = SSGetBool(m_grid.GetSafeHwnd(), 8) != FALSE;
    // The grey is also a mark: CaptureRowTexts takes no text from cells of this colour. A change
    // of kGrey or of the greyed range changes what is captured.
    SSSetColorRange(m_grid.GetSafeHwnd(), firstCol, row, lastCol, row, kGrey, kSpreadColorKeep);
    m_grid.SetBlockMode(saved);
    // Nothing here turns the redraw off: with it off it stays so, with it
    // on the grid is marked for a repaint as before.
    if (redraw) m_grid.SetRedraw(true);
}

void CDlg1::GreyRepeatedCells() {
    // The edit type SetEditCell(64, 0, 0, 0) gives a cell, found once in the
    // table of the grid's model; a cell at the cursor outside block mode is
    // typed by its number, as SetEditCell types it there.
    SpreadGrid* model = SpreadGridFromWindow(m_grid.GetSafeHwnd());
    SpreadTypeId editId = 0;
    bool editKnown = false;
    for (std::size_t a = 1; a < m_rows.size(); ++a) {
        const auto& before = m_rows[a - 1];
        const auto& now = m_rows[a];
        const int row = static_cast<int>(a) + 2;
        // Compares element pointers from the left and stops at the first difference: A B C below A
        // B D has two positions greyed. A match after a difference does not count.
        for (std::size_t k = 0; k < now.size() && k < before.size() && now[k] == before[k]; ++k) {
            const int c = 3 * static_cast<int>(k) + 3;
            for (int col = c; col <= c + 2; ++col) m_grid.SetCellColor(col, row, kLightGrey);
            for (int col = c + 1; col <= c + 2; ++col) {
                const int type = CellType(m_grid, col, row);
                // Caption and selection belong to the cell's present type, so the text is read
                // before the type is changed and written back after it.
                std::string text;
                if (type == kSpreadTypeComboBox) {
                    const int sel = static_cast<int>(SSComboBoxSendMessage(m_grid.GetSafeHwnd(), col, row, CB_GETCURSEL, 0, 0));
                    text = ComboItemText(&m_grid, col, row, sel);
                } else if (type == kSpreadTypeButton && col == c + 2) {
                    text = ButtonCaption(m_grid, col, row);
                } else {
                    continue;
                }
                m_grid.SetCol(col);
                m_grid.SetRow(row);
                if (model && !m_grid.UsesRangeBlock() && model->IsCell(col, row)) {
                    if (!editKnown) {
                        SpreadCellType edit;
                        SSSetTypeEdit(&edit, 0, 64, 0, 0);
                        editId = model->InternType(edit);
                        editKnown = true;
                    }
                    model->SetCellTypeId(col, row, editId);
                } else {
                    m_grid.SetEditCell(64, 0, 0, 0);
                }
                m_grid.SetText(col, row, text);
                // The repeated cell shows the text but cannot be operated; the element is operated
                // in the row above, where the repeat began.
                SSSetLock(m_grid.GetSafeHwnd(), col, row, TRUE);
            }
        }
    }
}

// Sets the source cell to OFF and makes each button anew with SetButtonCell, the plain form
// without a colour. Repeated cells are edit cells since the build, so the type test passes over
// them.
void CDlg1::SyncButtonCells() {
    m_grid.SetCol(kSourceCellColumn);
    m_grid.SetRow(kSourceCellRow);
    m_grid.SetButtonCell("OFF");
    for (std::size_t a = 0; a < m_rows.size(); ++a)
        for (std::size_t j = 0; j < m_rows[a].size(); ++j) {
            const int col = 3 * static_cast<int>(j) + 5;
            const int row = static_cast<int>(a) + 2;
            if (CellType(m_grid, col, row) != kSpreadTypeButton) continue;
            // Read before the cell is made again, since that call needs the caption.
            const std::string caption = ButtonCaption(m_grid, col, row);
            m_grid.SetCol(col);
            m_grid.SetRow(row);
            m_grid.SetButtonCell(caption);
        }
}

// Looks at the kind and state columns only and whitens exact yellow, so cells that are grey at
// this moment keep their colour.
void CDlg1::ClearYellowHighlight() {
    for (std::size_t a = 0; a < m_rows.size(); ++a)
        for (std::size_t j = 0; j < m_rows[a].size(); ++j)
            for (int col : {3 * static_cast<int>(j) + 4, 3 * static_cast<int>(j) + 5}) {
                const int row = static_cast<int>(a) + 2;
                if (m_grid.GetBackColor(col, row) == kYellow) m_grid.SetCellColor(col, row, kWhite);
            }
}

// The flag saves the scan of the whole grid when no marks are painted. Code that paints magenta
// must set m_changeMarksPainted, or the marks stay.
void CDlg1::ClearMagentaHighlight() {
    // Only the marks of the changes to the next stop are magenta.
    if (!m_changeMarksPainted) return;
    m_changeMarksPainted = false;
    for (std::size_t a = 0; a < m_rows.size(); ++a)
        for (std::size_t j = 0; j < m_rows[a].size(); ++j) {
            // The marks lie in the first column of a position, unlike the yellow ones in the
            // second and third.
            const int col = 3 * static_cast<int>(j) + 3;
            const int row = static_cast<int>(a) + 2;
            if (m_grid.GetBackColor(col, row) == kMagenta) m_grid.SetCellColor(col, row, kWhite);
        }
}

void CDlg1::ShowAllRowsAndColumns() {
    HWND hwnd = m_grid.GetSafeHwnd();
    int col = 0, row = 0;
    SSGetActiveCell(hwnd, &col, &row);
    const int rows = SSGetMaxRows(hwnd);
    const int cols = SSGetMaxCols(hwnd);
    // The last argument says whether to hide: false shows the range, while the filters below pass
    // true to hide columns.
    if (rows >= 1) m_grid.ShowRows(1, rows, false);
    if (cols >= 1) m_grid.ShowCols(1, cols, false);
    if (col > 0 && row > 0) SSSetActiveCell(hwnd, col, row);
}

void CDlg1::CaptureRowTexts() {
    m_rowTexts.clear();
    HWND hwnd = m_grid.GetSafeHwnd();
    const int rows = SSGetMaxRows(hwnd);
    const int cols = SSGetMaxCols(hwnd);
    // With only the leading columns or only the source row there is nothing to capture, and the
    // texts stay cleared.
    if (cols <= 2 || rows <= 1) return;
    // Read from the grid's model (what GetBackColor, GetCellText and the
    // button caption read), without copying each cell's type.
    const SpreadGrid* g = SpreadGridFromWindow(hwnd);
    if (!g) return;
    m_rowTexts.reserve(static_cast<std::size_t>(rows), static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols - 2));
    // Row 1 is captured too, so entry 0 is the source row and route a is found at entry a + 1.
    for (int r = 1; r <= rows; ++r) {
        // Starts at column 3, past the row number and the check box. With the unused end greyed, a
        // route of 2 positions gives 6 texts.
        g->VisitRow(r, 3, [&](int, COLORREF back, std::string_view text, const SpreadCellType& type) {
            if (back == kGrey) return false;
            // Without a NUL, find returns npos and substr keeps the whole text.
            text = text.substr(0, text.find('\0'));
            if (text.empty() && type.Type == kSpreadTypeButton) text = type.Caption;
            m_rowTexts.push_back(text);
            return true;
        });
        m_rowTexts.EndRow();
    }
}

// Sets column 2 to 1 for each route of the current source whose elements all have a nonzero state
// at the current step, otherwise to 0. A route without elements counts as 1.
void CDlg1::UpdateTabStatusColumn() {
    const CDengen* source = CurrentSource();
    if (!source) return;
    const std::uint32_t step = g_currentStep;
    // The routes to work out: all of them, or those of the elements touched
    // between the step last worked out and this one.
    std::vector<std::uint32_t> touched;
    // Stored results are reused only for the same source, an unchanged number of routes and a run
    // that tracks these elements and can list the touched ones. Taking the lower and the higher
    // step lets this work when stepping back too.
    const bool some = m_tabStatusSource == source && m_tabStatus.size() == m_rows.size() &&
                      m_run.active.Tracks(m_shownElements) &&
                      m_run.active.TouchedBetween(std::min(step, m_tabStatusStep), std::max(step, m_tabStatusStep), touched);
    std::vector<std::uint8_t> again(some ? m_rows.size() : 0, 0);
    // A touched element marks each route it stands in, as one change can alter several rows. When
    // nothing can be reused, again is empty and nothing is marked.
    for (std::uint32_t place : touched)
        if (const CSymbolState* e = m_shownElements[place])
            for (const CellKey& k : e->cells)
                if (k.route < again.size()) again[k.route] = 1;
    // Resizing keeps the earlier results, which the routes not marked still need. Source and step
    // are stored with them, so the next call can tell whether they still apply.
    m_tabStatus.resize(m_rows.size(), 0);
    m_tabStatusSource = source;
    m_tabStatusStep = step;
    SpreadGrid* g = SpreadGridFromWindow(m_grid.GetSafeHwnd());
    // The two values, made once: a cell of the grid takes its value on the
    // grid's model, as SSSetValue puts it there.
    static const std::string kValueOn = "1", kValueOff = "0";
    // The source's range is clipped to the rows present: a first route below 0 starts at 0, and a
    // last route beyond the end stops at the final row.
    for (int a = std::max(0, source->firstRoute); a <= source->lastRoute && a < static_cast<int>(m_rows.size()); ++a) {
        const auto route = static_cast<std::size_t>(a);
        if (!some || again[route]) {
            bool all = true;
            for (CSymbolState* e : m_rows[route])
                if (!e->GetStateAt(step)) all = false;
            m_tabStatus[route] = all ? 1 : 0;
        }
        const std::string& value = m_tabStatus[route] ? kValueOn : kValueOff;
        if (g && g->IsCell(2, a + 2)) {
            // A cell that already holds the value is left as it is.
            if (g->Text(2, a + 2) != value) g->SetText(2, a + 2, value);
            continue;
        }
        SSSetValue(m_grid.GetSafeHwnd(), 2, a + 2, value.c_str());
    }
}

// An empty name means the source of the current tab; otherwise the first source whose name
// contains the text is taken.
bool CDlg1::FindPageRowRange(int& first, int& last, const std::string& name) {
    const CDengen* source = nullptr;
    if (name.empty()) {
        source = CurrentSource();
    } else {
        for (const CDengen* s : m_powerSources)
            if (s->name.find(name) != std::string::npos) {
                source = s;
                break;
            }
    }
    if (!source) return false;
    first = source->firstRoute;
    last = source->lastRoute;
    // Both limits are written even when the range is not usable, so a caller must go by the result
    // and not by the values.
    return 0 <= first && first <= last;
}

// Only hides rows of other drawings, so ShowAllRowsAndColumns has to run first, as ApplyViewFilter
// does.
void CDlg1::ShowCurrentDrawingRows() {
    HWND hwnd = m_grid.GetSafeHwnd();
    int activeCol = 0, activeRow = 0;
    SSGetActiveCell(hwnd, &activeCol, &activeRow);
    // The active cell is parked at the top left while rows are hidden. It returns at the end only
    // if its row and column are both still visible.
    SSSetActiveCell(hwnd, 1, 1);
    XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    const std::string current = document ? document->fileName() : std::string();
    std::size_t widest = 0;
    // Compared once per run of rows of one drawing (pooled paths).
    const char* previousPath = nullptr;
    bool previousOther = true;
    for (std::size_t a = 0; a < m_rows.size(); ++a) {
        const char* path = RowDrawingPath(a);
        if (a == 0 || path != previousPath) {
            previousOther = !path || !EqualNoCase(path, current);
            previousPath = path;
        }
        const bool other = previousOther;
        if (other) SSShowRow(hwnd, static_cast<int>(a) + 2, FALSE);
        else widest = std::max(widest, m_rows[a].size());
    }
    const int cols = SSGetMaxCols(hwnd);
    // A widest route of 3 positions leaves columns up to 11. When no row belongs to the current
    // drawing this is 2, and all position columns are hidden.
    const int lastShown = static_cast<int>(3 * widest + 2);
    if (lastShown < cols) m_grid.ShowCols(lastShown + 1, cols, true);
    SSShowRow(hwnd, 1, TRUE);
    if (activeCol > 0 && activeRow > 0 && !SSIsRowHidden(hwnd, activeRow) && !SSIsColHidden(hwnd, activeCol))
        SSSetActiveCell(hwnd, activeCol, activeRow);
}

// Each later step only hides, so it starts with everything shown. A route stays visible if it
// passes all tests: its drawing is the current one or all drawings are checked, its source is that
// of the current tab, and the row filter lets it through.
void CDlg1::ApplyViewFilter(bool redraw) {
    HWND hwnd = m_grid.GetSafeHwnd();
    m_grid.SetRedraw(false);
    ShowAllRowsAndColumns();
    if (!IsDlgButtonChecked(kAllDrawings)) ShowCurrentDrawingRows();
    const CDengen* page = CurrentSource();
    std::size_t longest = 0;
    for (const CDengen* s : m_powerSources) {
        for (int a = std::max(0, s->firstRoute); a <= s->lastRoute && a < static_cast<int>(m_rows.size()); ++a) {
            if (s != page) {
                SSShowRow(hwnd, a + 2, FALSE);
                continue;
            }
            // An empty filter lets each route pass. A filter that is not empty is indexed without
            // a check, so it needs an entry for each route.
            if (!m_rowFilter.empty() && !m_rowFilter[static_cast<std::size_t>(a)]) SSShowRow(hwnd, a + 2, FALSE);
            else longest = std::max(longest, m_rows[static_cast<std::size_t>(a)].size());
        }
    }
    const int cols = SSGetMaxCols(hwnd);
    const int d = static_cast<int>(longest);
    // Hides the columns no route of this page uses: with a longest route of 2, those from 9 on.
    // When no route counts, the columns stay as they are.
    if (d != 0 && 3 * d + 3 <= cols) m_grid.ShowCols(3 * d + 3, cols, true);
    // Comes after all the hiding, because the numbers depend on which rows are visible.
    NumberRows();
    // OnTabSelChange passes false to keep the grid still until its own changes are done, and then
    // puts back the setting it found.
    m_grid.SetRedraw(redraw);
}

void CDlg1::OnTabSelChange(NMHDR*, LRESULT* result) {
    const bool redraw = SSGetBool(m_grid.GetSafeHwnd(), 8) != FALSE;
    m_grid.SetRedraw(false);
    ApplyViewFilter(false);
    if (CDengen* source = CurrentSource()) {
        // Taken from the history at the shown step, not from the source's present state, so the
        // caption is right after stepping back.
        const std::uint8_t on = source->GetStateAt(g_currentStep);
        m_grid.SetCol(kSourceCellColumn);
        m_grid.SetRow(kSourceCellRow);
        const std::string caption = on ? "ON" : "OFF";
        // The pending colour appears only at the latest step; at an earlier one the button stays
        // plain even if a switch is waiting.
        if (source->switchPending == 1 && AtLatestStep()) m_grid.SetColorButtonCell(caption, 255);
        else m_grid.SetButtonCell(caption);
        // Moves to the page's first route: firstRoute 10 gives row 12, and a negative one is
        // treated as 0.
        SSSetActiveCell(m_grid.GetSafeHwnd(), 1, std::max(0, source->firstRoute) + 2);
    }
    FindInGrid(false, true);
    UpdateTabStatusColumn();
    m_grid.SetRedraw(redraw);
    if (result) *result = 0;
}

// A zero result lets the tab control go on with the change; a nonzero one would forbid it.
void CDlg1::OnTabSelChanging(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
}

void CDlg1::ShowPageRows() {
    int first = 0, last = -1;
    if (FindPageRowRange(first, last, std::string()))
        for (int a = first; a <= last && a < static_cast<int>(m_rowFilter.size()); ++a)
            m_rowFilter[static_cast<std::size_t>(a)] = true;
    // With all its rows shown the page has no selection left, so its entry is dropped; the entries
    // of other pages stay.
    m_pageSelection.erase(GetCurrentPowerSourceName());
    ApplyViewFilter(true);
}

void CDlg1::HidePageRows() {
    int first = 0, last = -1;
    if (FindPageRowRange(first, last, std::string()))
        for (int a = first; a <= last && a < static_cast<int>(m_rowFilter.size()); ++a)
            m_rowFilter[static_cast<std::size_t>(a)] = false;
    // Empties the picks of each page, not just the current one, but keeps the entries themselves.
    for (auto& [page, picked] : m_pageSelection) picked.clear();
    ApplyViewFilter(true);
}

// Turns on filter entries between first and last for rows that share a contact, or in coil mode a
// coil-like element, with the start route. It never turns one off, so a caller that wants only
// these rows must clear the filter beforehand.
void CDlg1::RebuildRowsForSelection(int first, int last, int startRoute, bool coilMode) {
    std::vector<int> work{startRoute};
    // The list grows during the walk, so it is read by index: push_back could invalidate an
    // iterator.
    for (std::size_t w = 0; w < work.size(); ++w) {
        const int route = work[w];
        if (route < 0 || route >= static_cast<int>(m_rows.size())) continue;
        for (CSymbolState* e : m_rows[static_cast<std::size_t>(route)]) {
            const bool contributes = coilMode ? (e->kind == kKindCoil || e->kind == kKindCamSwitch || e->kind == kKindKeepCoil)
                                              : e->kind == kKindContact;
            if (!contributes) continue;
            for (const CellKey& k : e->cells) {
                const int r = static_cast<int>(k.route);
                if (r < first || r > last || r >= static_cast<int>(m_rowFilter.size())) continue;
                // Rows already shown are not queued, which ends the search even when rows share
                // contacts in a circle. With contacts linking routes 3 and 7 and routes 7 and 9, a
                // start at 3 reaches 9 by way of 7.
                if (m_rowFilter[static_cast<std::size_t>(r)]) continue;
                m_rowFilter[static_cast<std::size_t>(r)] = true;
                if (!coilMode) work.push_back(r);
            }
        }
        // Coil mode looks at the start route only and does not follow the rows it finds.
        if (coilMode) break;
    }
}

// The answer is 7 wherever no element stands: in the leading columns, the header, the source row
// and the unused end of a route.
std::uint16_t GetSelectedCellSymbolKind(CDlg1* window) {
    int col = 0, row = 0;
    SSGetActiveCell(window->m_grid.GetSafeHwnd(), &col, &row);
    if (col <= 2 || row <= 1 || col / 3 == 0) return 7;
    CSymbolState* e = window->ElementAtCell(col, row);
    return e ? e->GetOperationCode() : 7;
}
