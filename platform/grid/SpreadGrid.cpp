/*
 * Keeps the grids by window and implements a grid: its sheets, formats, texts, selection, edit
 * mode, clipboard and user actions. Cell calls work on the current sheet, so code that must reach
 * another one switches current_ for a moment and puts it back. A format setting sits either in a
 * cell that owns it or in a stamped layer for a column, a row or the whole sheet; setting a layer
 * takes ownership away from the cells it covers. Cell types are stored once per grid and referred
 * to by id. User actions use the same setters as program calls and add the notifications.
 */
#include "platform/grid/SpreadGrid.h"

#include "platform/grid/SpreadClipboard.h"
#include "platform/os/OsString.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <tuple>

namespace {

// Takes an optional sign and decimal digits only, and leaves value alone when it returns false.
bool ParseInteger(const std::string& text, long& value) {
    if (text.empty()) return false;
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // Twelve digits, the sign not counted, fit a 64-bit long, so strtol does not meet its limit
    // there.
    if (text.size() - i > 12) return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// Whether a text may stand in a cell of the given type.
bool AcceptsText(const SpreadCellType& type, const std::string& text) {
    // Only integer cells restrict their text, and an empty text passes so that they can be
    // emptied.
    if (type.Type != kSpreadTypeInteger || text.empty()) return true;
    long v = 0;
    if (!ParseInteger(text, v)) return false;
    // IntMin above IntMax switches the range off. With 1 to 10, "10" passes and "11" does not.
    if (type.IntMin <= type.IntMax && (v < type.IntMin || v > type.IntMax)) return false;
    return true;
}

// Compares whole texts, case included. Of equal items the first is found, and -1 means none.
int FindItem(const SpreadCellType& type, std::string_view text) {
    for (std::size_t i = 0; i < type.Items.size(); ++i)
        if (type.Items[i] == text) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry

namespace {
// The map owns the grids. Each one is a separate allocation, so its address stays the same while
// other windows come and go.
std::map<HWND, std::unique_ptr<SpreadGrid>>& Registry() {
    static std::map<HWND, std::unique_ptr<SpreadGrid>> grids;
    return grids;
}

// The grid found last, with its window: the calls of a window's code go to
// one grid after another. Only a grid that is there is kept; it is let go
// when that grid goes.
struct LastFound {
    HWND window = nullptr;
    SpreadGrid* grid = nullptr;
};
LastFound g_lastFound;
}  // namespace

SpreadGrid* SpreadGridFromWindow(HWND grid) {
    // The grid pointer is tested first because an empty entry has a null window, which would
    // otherwise match a null handle.
    if (g_lastFound.grid && g_lastFound.window == grid) return g_lastFound.grid;
    auto& r = Registry();
    auto it = r.find(grid);
    // A miss is not remembered, so a grid created later for this window is found.
    if (it == r.end()) return nullptr;
    g_lastFound = {grid, it->second.get()};
    return g_lastFound.grid;
}

// A second call for the same window returns the existing grid with its contents untouched.
SpreadGrid& CreateSpreadGrid(HWND grid) {
    auto& slot = Registry()[grid];
    if (!slot) slot = std::make_unique<SpreadGrid>(grid);
    return *slot;
}

void DestroySpreadGrid(HWND grid) {
    // The remembered pointer must go before the grid does, or the next lookup would return a
    // destroyed grid.
    if (g_lastFound.window == grid) g_lastFound = {};
    Registry().erase(grid);
}

// ---------------------------------------------------------------------------
// Grid

SpreadGrid::SpreadGrid(HWND window) : window_(window) { Reset(); }

LRESULT SpreadGrid::Notify(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!notify_) return 0;
    return notify_(window_, msg, wParam, lParam);
}

LRESULT SpreadGrid::NotifyCell(UINT msg, int col, int row) {
    // The coordinate lives on this stack frame, so a handler must copy it if it needs it after
    // returning.
    SpreadCellCoord coord{col, row};
    return Notify(msg, static_cast<WPARAM>(controlId_), reinterpret_cast<LPARAM>(&coord));
}

namespace {

// The settings of columns and rows beyond the counts go; the lists grow only
// as far as a setting is made (a column or row past a list's end has none).
template <class T>
void FitLayers(SpreadLayered<T>& layers, int maxCols, int maxRows) {
    // The +1 is for index 0, the header: 5 columns need entries 0 to 5.
    if (layers.cols.size() > static_cast<std::size_t>(maxCols) + 1) layers.cols.resize(static_cast<std::size_t>(maxCols) + 1);
    if (layers.rows.size() > static_cast<std::size_t>(maxRows) + 1) layers.rows.resize(static_cast<std::size_t>(maxRows) + 1);
}

// The entry of line n, the list grown to hold it.
template <class T>
SpreadStamped<T>& LayerEntry(std::vector<SpreadStamped<T>>& lines, int n) {
    const auto i = static_cast<std::size_t>(n);
    if (i >= lines.size()) lines.resize(i + 1);
    return lines[i];
}

// Reads maxCols and maxRows, so these must hold the new counts before the call.
void FitSheet(SpreadSheetData& s) {
    FitLayers(s.back, s.maxCols, s.maxRows);
    FitLayers(s.fore, s.maxCols, s.maxRows);
    FitLayers(s.type, s.maxCols, s.maxRows);
    FitLayers(s.lock, s.maxCols, s.maxRows);
    FitLayers(s.border, s.maxCols, s.maxRows);
}

// Types that compare equal must hash equal, so only fields that take part in the comparison may be
// added here. Different types with the same hash are told apart in InternType.
std::size_t HashType(const SpreadCellType& t) {
    std::size_t h = std::hash<int>()(t.Type) * 31 + std::hash<long>()(t.Style);
    h = h * 31 + std::hash<std::string>()(t.Caption);
    h = h * 31 + t.Items.size();
    for (const std::string& item : t.Items) h = h * 31 + std::hash<std::string>()(item);
    h = h * 31 + std::hash<long>()(t.IntMin) * 7 + std::hash<long>()(t.IntMax);
    return h * 31 + static_cast<std::size_t>(t.MaxLength);
}

}  // namespace

SpreadSheetData SpreadGrid::NewSheet(int number) const {
    SpreadSheetData s;
    s.name = "Sheet" + std::to_string(number);
    // One more row and column than the counts, for the headers. This sets the size only; cells are
    // made when a row is first written.
    s.cellRows.Resize(static_cast<std::size_t>(s.maxRows) + 1, static_cast<std::size_t>(s.maxCols) + 1);
    FitSheet(s);
    return s;
}

void SpreadGrid::Reset() {
    // Every start of a type table, of any grid, gets a serial of its own.
    static std::uint64_t lastTypeSerial = 0;
    // Reset drops an open edit without committing it or sending a notification. The window,
    // control id and handler stay as they are.
    sheets_.clear();
    // Id 0 is the default type, used where no type is set. It must exist before recentTypes_ is
    // filled with 0, because InternType looks up those ids without checking them.
    types_.assign(1, SpreadCellType{});
    typeSerial_ = ++lastTypeSerial;
    recentTypes_.fill(0);
    recentNext_ = 0;
    typeIndex_.clear();
    typeIndex_[HashType(types_[0])].push_back(0);
    sheets_.push_back(NewSheet(1));
    current_ = active_ = 1;
    options_.clear();
    // Options not set here read as off, because Option answers false for a missing entry.
    options_[kSpreadOptRowNumbers] = true;
    options_[kSpreadOptColLetters] = true;
    options_[kSpreadOptRedraw] = true;
    lockBack_ = lockFore_ = kSpreadColorKeep;
    editing_ = false;
    editText_.clear();
    comboOpen_ = false;
}

// Sheet numbers start at 1; any number outside the list gives null, which the setters use as their
// range check.
SpreadSheetData* SpreadGrid::SheetAt(int sheet) {
    if (sheet < 1 || sheet > SheetCount()) return nullptr;
    return &sheets_[static_cast<std::size_t>(sheet - 1)];
}

const SpreadSheetData* SpreadGrid::SheetAt(int sheet) const {
    if (sheet < 1 || sheet > SheetCount()) return nullptr;
    return &sheets_[static_cast<std::size_t>(sheet - 1)];
}

// Chooses the sheet that calls address. An open edit goes on, since it remembers its own sheet in
// editSheet_.
bool SpreadGrid::SetCurrentSheet(int sheet) {
    if (!SheetAt(sheet)) return false;
    current_ = sheet;
    return true;
}

bool SpreadGrid::SetActiveSheet(int sheet) {
    if (!SheetAt(sheet)) return false;
    // Leaving the sheet commits an open edit; naming the sheet that is already active does not end
    // it.
    if (editing_ && sheet != active_) LeaveEdit(true);
    active_ = sheet;
    return true;
}

std::string SpreadGrid::UnusedSheetName() const {
    // Takes the lowest free number, so Sheet1 and Sheet3 give Sheet2. The loop ends at the latest
    // one past the number of sheets.
    for (int n = 1;; ++n) {
        std::string name = "Sheet" + std::to_string(n);
        bool used = std::any_of(sheets_.begin(), sheets_.end(), [&](const SpreadSheetData& s) { return s.name == name; });
        if (!used) return name;
    }
}

bool SpreadGrid::InsertSheets(int position, int count) {
    // A position one past the last sheet appends.
    if (count < 1 || position < 1 || position > SheetCount() + 1) return false;
    // The edit remembers its sheet by number, which the insertion may shift, so it is committed
    // first.
    if (editing_) LeaveEdit(true);
    for (int i = 0; i < count; ++i) {
        SpreadSheetData s = NewSheet(1);
        // The name is picked before the insertion but after the earlier rounds, so sheets of one
        // call get different names. The 1 passed to NewSheet only gives a name that is replaced
        // here.
        s.name = UnusedSheetName();
        sheets_.insert(sheets_.begin() + (position - 1 + i), std::move(s));
    }
    return true;
}

bool SpreadGrid::DeleteSheets(int position, int count) {
    // Refusing count >= SheetCount() keeps at least one sheet, which current_ and active_ rely on.
    // With 3 sheets, position 2 and count 2 pass and leave the first.
    if (count < 1 || position < 1 || position + count - 1 > SheetCount() || count >= SheetCount()) return false;
    if (editing_) LeaveEdit(true);
    sheets_.erase(sheets_.begin() + (position - 1), sheets_.begin() + (position - 1 + count));
    // The numbers are only brought back into range; they do not follow a sheet that moved to a
    // lower number.
    current_ = std::min(current_, SheetCount());
    active_ = std::min(active_, SheetCount());
    return true;
}

bool SpreadGrid::Option(int number) const {
    auto it = options_.find(number);
    return it != options_.end() && it->second;
}

bool SpreadGrid::SetOption(int number, bool on) {
    bool before = Option(number);
    options_[number] = on;
    // Only the change from off to on counts as a repaint; switching on again does not. The return
    // value is the previous state, so a caller can restore it.
    if (number == kSpreadOptRedraw && on && !before) ++repaints_;
    return before;
}



// A change of the column count moves the cells into a new store, so pointers to cells and views of
// their texts do not survive it. The counts are set before FitSheet because it reads them.
void SpreadGrid::Resize(int maxCols, int maxRows) {
    SpreadSheetData& s = Sheet();
    s.cellRows.Resize(static_cast<std::size_t>(maxRows) + 1, static_cast<std::size_t>(maxCols) + 1);
    s.maxCols = maxCols;
    s.maxRows = maxRows;
    FitSheet(s);
}

// Removes what still refers to lines beyond the new counts, so it must follow Resize.
void SpreadGrid::DropOutside() {
    SpreadSheetData& s = Sheet();
    auto dropKeys = [](auto& m, int max) {
        for (auto it = m.begin(); it != m.end();) {
            if (it->first > max) it = m.erase(it);
            else ++it;
        }
    };
    dropKeys(s.colWidths, s.maxCols); dropKeys(s.rowHeights, s.maxRows);
    dropKeys(s.colData, s.maxCols); dropKeys(s.rowData, s.maxRows);
    s.hiddenCols.DropAbove(s.maxCols);
    s.hiddenRows.DropAbove(s.maxRows);
    if (s.active.Col > s.maxCols || s.active.Row > s.maxRows) s.active = {};
    // A block that reaches outside is dropped whole, not trimmed. Ends of -1, meaning all, are
    // never above the counts and stay.
    std::erase_if(s.blocks, [&](const SpreadCellRange& b) {
        return b.Col > s.maxCols || b.Col2 > s.maxCols || b.Row > s.maxRows || b.Row2 > s.maxRows;
    });
    // The edited cell is gone, so its text is discarded. The counts are those of the current
    // sheet, hence the check that the edit is on it.
    if (editing_ && editSheet_ == current_ && (editCol_ > s.maxCols || editRow_ > s.maxRows)) LeaveEdit(false);
}

bool SpreadGrid::SetMaxCols(int count) {
    // 0 is allowed and leaves just the header column.
    if (count < 0) return false;
    Resize(count, MaxRows());
    DropOutside();
    return true;
}

bool SpreadGrid::SetMaxRows(int count) {
    if (count < 0) return false;
    Resize(MaxCols(), count);
    DropOutside();
    return true;
}




// Resets everything the cell holds, including its ownership of settings, so column, row and sheet
// settings show through again. A row without cells stays that way.
void SpreadGrid::Erase(int col, int row) {
    if (SpreadCell* c = FindCell(col, row)) *c = SpreadCell{};
}

SpreadTypeId SpreadGrid::InternType(const SpreadCellType& type) {
    // A grid's cells are typed a few types over and over: the types interned
    // last are compared first, the latest first (a different type code ends a
    // comparison at once), before the type is hashed. The types are kept
    // once each, so at most one of them is equal.
    const std::size_t slots = recentTypes_.size();
    const auto remember = [&](SpreadTypeId id) {
        recentTypes_[recentNext_] = id;
        recentNext_ = (recentNext_ + 1) % slots;
    };
    // recentNext_ is the slot written next, so the latest entry is the one before it, wrapping
    // round: with four slots and recentNext_ 0 it is slot 3.
    const std::size_t latest = (recentNext_ + slots - 1) % slots;
    for (std::size_t back = 1; back <= slots; ++back) {
        const std::size_t slot = (recentNext_ + slots - back) % slots;
        // Slots not yet used hold 0, which is a valid id, so no separate test for empty ones is
        // needed.
        const SpreadTypeId id = recentTypes_[slot];
        if (!(types_[id] == type)) continue;
        std::swap(recentTypes_[slot], recentTypes_[latest]);   // the latest now, the others kept
        return id;
    }
    // The ids of the types that share this hash; an unknown hash gets an empty list here.
    std::vector<SpreadTypeId>& same = typeIndex_[HashType(type)];
    SpreadTypeId found = 0;
    bool known = false;
    for (SpreadTypeId id : same)
        if (types_[id] == type) {
            found = id;
            known = true;
            break;
        }
    if (!known) {
        // Growing types_ may move its entries, so a reference to a type taken earlier must not be
        // used after this, while an id remains good.
        types_.push_back(type);
        found = static_cast<SpreadTypeId>(types_.size() - 1);
        same.push_back(found);
    }
    remember(found);
    return found;
}





namespace {
// kSpreadColorKeep in a resolved colour stands for nothing set.
COLORREF ShownOr(COLORREF value, COLORREF fallback) { return value != kSpreadColorKeep ? value : fallback; }
}  // namespace

// The colours before locking is considered; ShownColors puts the lock colours on top. Each colour
// resolves separately, so the back may come from the cell and the fore from its column.
std::pair<COLORREF, COLORREF> SpreadGrid::Colors(int col, int row) const {
    const SpreadSheetData& s = Sheet();
    const SpreadCell* c = FindCell(col, row);
    return {ShownOr(Resolve(s.back, c, &SpreadCell::back, kSpreadCellBack, col, row, kSpreadColorKeep), kSpreadDefaultBack),
            ShownOr(Resolve(s.fore, c, &SpreadCell::fore, kSpreadCellFore, col, row, kSpreadColorKeep), kSpreadDefaultFore)};
}

COLORREF SpreadGrid::BackColor(int col, int row) const {
    const COLORREF v =
        Resolve(Sheet().back, FindCell(col, row), &SpreadCell::back, kSpreadCellBack, col, row, kSpreadColorKeep);
    return ShownOr(v, kSpreadDefaultBack);
}

bool SpreadGrid::Locked(int col, int row) const {
    return Resolve(Sheet().lock, FindCell(col, row), &SpreadCell::lock, kSpreadCellLock, col, row, false);
}

SpreadBorder SpreadGrid::Border(int col, int row) const {
    const SpreadCell* c = FindCell(col, row);
    // The cell's own border comes first, then the layers, then a default one. This is written out
    // because a border sits inside the cell's content, where there is no plain member to hand to
    // Resolve.
    if (c && c->Has(kSpreadCellBorder)) return c->content.Border();
    const SpreadStamped<SpreadBorder>* v = ResolveLayers(Sheet().border, col, row);
    return v ? v->value : SpreadBorder{};
}

// Gathers the settings in force, wherever they were made, not just those the cell owns. Lock
// colours are not mixed in.
SpreadCellFormat SpreadGrid::Format(int col, int row) const {
    SpreadCellFormat f;
    std::tie(f.back, f.fore) = Colors(col, row);
    f.type = TypeAt(col, row);
    f.locked = Locked(col, row);
    f.border = Border(col, row);
    return f;
}

// A setting for a column, row or sheet must beat older ones made on single cells. Clearing the
// ownership bit does that; the old value stays in the cell but is no longer consulted. Rows
// without cells own nothing and are skipped.
void SpreadGrid::DisownCovered(SpreadCellSetting bit, int col, int row) {
    const auto keep = static_cast<std::uint8_t>(~bit);
    SpreadCellRowsOf<SpreadCell>& rows = Sheet().cellRows;
    const std::size_t cols = rows.ColCount();
    auto disownRow = [&](SpreadCell* cells) {
        if (!cells) return;
        // With col -1 the header cell at index 0 is covered too.
        if (col == -1)
            for (std::size_t c = 0; c < cols; ++c) cells[c].own &= keep;
        else
            cells[col].own &= keep;
    };
    if (row == -1)
        rows.ForEachMadeRow(disownRow);
    else
        disownRow(rows.Row(static_cast<std::size_t>(row)));
}

template <class T, class Store>
bool SpreadGrid::SetLayered(SpreadLayered<T>& layers, Store store, SpreadCellSetting bit, int col, int row,
                            const T& value) {
    // -1 stands for all columns or rows, and 0 is the header, so both are in range.
    if (col < -1 || row < -1 || col > MaxCols() || row > MaxRows()) return false;
    // A single cell stores the value itself, which makes its row if there was none. No stamp is
    // needed, as an owned value is used before the layers.
    if (col != -1 && row != -1) {
        SpreadCell& cell = CellAt(col, row);
        store(cell, value);
        cell.Own(bit);
        return true;
    }
    // The stamp records the order of settings, which matters where a column and a row setting meet
    // in one cell.
    const SpreadStamped<T> v{value, NextStamp()};
    if (col == -1 && row == -1) layers.all = v;
    else if (row == -1) LayerEntry(layers.cols, col) = v;
    else LayerEntry(layers.rows, row) = v;
    // Without this, cells that own an older value would go on showing it.
    DisownCovered(bit, col, row);
    return true;
}

bool SpreadGrid::SetColor(int col, int row, COLORREF back, COLORREF fore) {
    // Checked here although SetLayered checks too: its results are not looked at below, and with
    // both colours kept it is not called at all.
    if (col < -1 || row < -1 || col > MaxCols() || row > MaxRows()) return false;
    if (back != kSpreadColorKeep)
        SetLayered(Sheet().back, [](SpreadCell& c, COLORREF v) { c.back = v; }, kSpreadCellBack, col, row, back);
    if (fore != kSpreadColorKeep)
        SetLayered(Sheet().fore, [](SpreadCell& c, COLORREF v) { c.fore = v; }, kSpreadCellFore, col, row, fore);
    return true;
}

bool SpreadGrid::SetLock(int col, int row, bool lock) {
    return SetLayered(Sheet().lock, [](SpreadCell& c, bool v) { c.lock = v; }, kSpreadCellLock, col, row, lock);
}

// Gives each data cell up to lastCol a lock of its own, chosen by the type in force there. This
// makes cells in all data rows, and a later SetLock on a column or row overrides the result.
void SpreadGrid::SetLockByType(int lastCol, bool (*lockedFor)(int typeCode)) {
    SpreadSheetData& s = Sheet();
    lastCol = std::min(lastCol, s.maxCols);
    if (lastCol < 1) return;
    for (int r = 1; r <= s.maxRows; ++r) {
        // The cells of a row lie side by side, starting with the header, so cells[c] is column c
        // and one lookup serves the row.
        SpreadCell* cells = &CellAt(0, r); // the row's cells, made when it has none
        for (int c = 1; c <= lastCol; ++c) {
            SpreadCell& cell = cells[c];
            // The type may come from a column, row or sheet setting; id 0, the default type, is
            // used when none is set.
            const SpreadTypeId id = Resolve(s.type, &cell, &SpreadCell::type, kSpreadCellType, c, r, SpreadTypeId{0});
            cell.lock = lockedFor(types_[id].Type);
            cell.Own(kSpreadCellLock);
        }
    }
}

bool SpreadGrid::SetBorder(int col, int row, const SpreadBorder& border) {
    return SetLayered(Sheet().border, [](SpreadCell& c, const SpreadBorder& v) { c.content.SetBorder(v); },
                      kSpreadCellBorder, col, row, border);
}

bool SpreadGrid::SetCellType(int col, int row, const SpreadCellType& type) {
    if (col < -1 || row < -1 || col > MaxCols() || row > MaxRows()) return false;
    // A single cell takes the short way, as nothing else can be affected by it.
    if (col != -1 && row != -1) return SetCellTypeId(col, row, InternType(type));
    SetLayered(Sheet().type, [](SpreadCell& c, SpreadTypeId v) { c.type = v; }, kSpreadCellType, col, row,
               InternType(type));
    // Combo cells follow their text; other cells drop a selection. Only the
    // cells the call reaches that hold anything are visited.
    auto follow = [&](int c, int r) {
        // Rows may be made while most of their cells hold nothing; such cells have no text to
        // match.
        SpreadCell* cell = FindCell(c, r);
        if (!cell || cell->Empty()) return;
        // Asked again per cell, after the new setting is stored and the cells it covers have lost
        // their own types.
        const SpreadCellType& t = TypeAt(c, r);
        cell->comboIndex = t.Type == kSpreadTypeComboBox ? FindItem(t, cell->content.Text()) : -1;
    };
    // Starts at 0, so header cells are followed as well, just as the setting covers them.
    const int c1 = col == -1 ? 0 : col, c2 = col == -1 ? MaxCols() : col;
    const int r1 = row == -1 ? 0 : row, r2 = row == -1 ? MaxRows() : row;
    for (int r = r1; r <= r2; ++r)
        if (Sheet().cellRows.Row(static_cast<std::size_t>(r)))
            for (int c = c1; c <= c2; ++c) follow(c, r);
    return true;
}

bool SpreadGrid::SetCellTypeId(int col, int row, SpreadTypeId id) {
    // The id must come from the present type table; only its range can be checked here.
    if (!IsCell(col, row) || id >= types_.size()) return false;
    // One cell: its own type is the one in force now, and a combo cell
    // follows its text.
    SpreadCell& cell = CellAt(col, row);
    cell.type = id;
    cell.Own(kSpreadCellType);
    const SpreadCellType& t = types_[id];
    // With items A and B, a cell holding "B" gets index 1. A text that is not an item is kept,
    // with index -1.
    cell.comboIndex = t.Type == kSpreadTypeComboBox ? FindItem(t, cell.content.Text()) : -1;
    return true;
}

std::pair<COLORREF, COLORREF> SpreadGrid::ShownColors(int col, int row) const {
    std::pair<COLORREF, COLORREF> colors = Colors(col, row);
    if (Locked(col, row)) {
        // Each lock colour replaces its counterpart only when set, so a grid may change just the
        // background of locked cells. They win over a cell's own colours.
        if (lockBack_ != kSpreadColorKeep) colors.first = lockBack_;
        if (lockFore_ != kSpreadColorKeep) colors.second = lockFore_;
    }
    return colors;
}

// The view points into the cell, so it is good only until that cell's text changes or the cell is
// moved or removed. Copy it before writing.
std::string_view SpreadGrid::Text(int col, int row) const {
    const SpreadCell* c = FindCell(col, row);
    return c ? c->content.Text() : std::string_view();
}

std::string SpreadGrid::DisplayText(int col, int row) const {
    const SpreadCellType& t = TypeAt(col, row);
    const std::string_view text = Text(col, row);
    // Only an empty button falls back to its caption; a text stored in the cell comes first.
    if (t.Type == kSpreadTypeButton && text.empty()) return t.Caption;
    return std::string(text);
}

bool SpreadGrid::SetText(int col, int row, const std::string& text) {
    // Header cells are accepted too. Locks are not checked and no notification is sent: both are
    // left to callers such as PasteText and LeaveEdit.
    if (!IsCell(col, row)) return false;
    // The cell is found once, for its type and for the write; a row is made
    // only when the text is taken.
    SpreadSheetData& s = Sheet();
    SpreadCell* cells = s.cellRows.Row(static_cast<std::size_t>(row));
    SpreadCell* cell = cells ? cells + col : nullptr;
    const SpreadCellType& t =
        types_[Resolve(s.type, cell, &SpreadCell::type, kSpreadCellType, col, row, SpreadTypeId{0})];
    // Refused before CellAt can make the row, so a rejected text leaves the sheet as it was.
    if (!AcceptsText(t, text)) return false;
    SpreadCell& c = cell ? *cell : CellAt(col, row);
    c.content.SetText(text);
    // A combo cell may hold a text that is not among its items; it then has no selection.
    c.comboIndex = t.Type == kSpreadTypeComboBox ? FindItem(t, text) : -1;
    return true;
}

bool SpreadGrid::ClearCell(int col, int row) {
    if (!IsCell(col, row)) return false;
    // Touches only the text and the combo selection, so formats stay, unlike with Erase. A cell
    // that was never made is already clear, and the call still succeeds.
    if (SpreadCell* c = FindCell(col, row)) {
        c->content.SetText({});
        c->comboIndex = -1;
    }
    return true;
}

int SpreadGrid::ComboIndex(int col, int row) const {
    const SpreadCell* c = FindCell(col, row);
    return c ? c->comboIndex : -1;
}

bool SpreadGrid::SetComboIndex(int col, int row, int index) {
    if (!IsCell(col, row)) return false;
    const SpreadCellType& t = TypeAt(col, row);
    if (t.Type != kSpreadTypeComboBox) return false;
    // -1 is a valid index and means no selection.
    if (index < -1 || index >= static_cast<int>(t.Items.size())) return false;
    SpreadCell& c = CellAt(col, row);
    c.comboIndex = index;
    // The text is set along with the index so that the two agree; -1 empties the cell.
    c.content.SetText(index < 0 ? std::string_view() : std::string_view(t.Items[static_cast<std::size_t>(index)]));
    return true;
}

std::string SpreadGrid::Tag(int col, int row) const {
    const SpreadCell* c = FindCell(col, row);
    return c ? c->content.Tag() : std::string();
}

bool SpreadGrid::SetTag(int col, int row, const std::string& tag) {
    if (!IsCell(col, row)) return false;
    CellAt(col, row).content.SetTag(tag);
    return true;
}

bool SpreadGrid::ShowCol(int col, bool show) {
    // -1 covers the data columns only. The header column cannot be hidden, as 0 is refused below.
    if (col == -1) {
        for (int c = 1; c <= MaxCols(); ++c) ShowCol(c, show);
        return true;
    }
    if (col < 1 || col > MaxCols()) return false;
    if (show) Sheet().hiddenCols.Erase(col);
    else Sheet().hiddenCols.Insert(col);
    return true;
}

bool SpreadGrid::ShowRow(int row, bool show) {
    if (row == -1) {
        for (int r = 1; r <= MaxRows(); ++r) ShowRow(r, show);
        return true;
    }
    if (row < 1 || row > MaxRows()) return false;
    if (show) Sheet().hiddenRows.Erase(row);
    else Sheet().hiddenRows.Insert(row);
    return true;
}

// Widths are kept only for columns that were given one; the rest report the default.
int SpreadGrid::ColWidth(int col) const {
    auto it = Sheet().colWidths.find(col);
    return it == Sheet().colWidths.end() ? kSpreadDefaultColWidth : it->second;
}

int SpreadGrid::RowHeight(int row) const {
    auto it = Sheet().rowHeights.find(row);
    return it == Sheet().rowHeights.end() ? kSpreadDefaultRowHeight : it->second;
}

bool SpreadGrid::SetColWidth(int col, int pixels) {
    if (pixels < 0) return false;
    // Unlike ShowCol, -1 includes the header column. It writes an entry per existing column, so a
    // column added later starts with the default width.
    if (col == -1) {
        for (int c = 0; c <= MaxCols(); ++c) Sheet().colWidths[c] = pixels;
        return true;
    }
    if (col < 0 || col > MaxCols()) return false;
    Sheet().colWidths[col] = pixels;
    return true;
}

bool SpreadGrid::SetRowHeight(int row, int pixels) {
    if (pixels < 0) return false;
    if (row == -1) {
        for (int r = 0; r <= MaxRows(); ++r) Sheet().rowHeights[r] = pixels;
        return true;
    }
    if (row < 0 || row > MaxRows()) return false;
    Sheet().rowHeights[row] = pixels;
    return true;
}

// A column without data reads as 0, the same as one where 0 was stored.
std::intptr_t SpreadGrid::ColData(int col) const {
    auto it = Sheet().colData.find(col);
    return it == Sheet().colData.end() ? 0 : it->second;
}

std::intptr_t SpreadGrid::RowData(int row) const {
    auto it = Sheet().rowData.find(row);
    return it == Sheet().rowData.end() ? 0 : it->second;
}

bool SpreadGrid::SetColData(int col, std::intptr_t value) {
    if (col < 0 || col > MaxCols()) return false;
    Sheet().colData[col] = value;
    return true;
}

bool SpreadGrid::SetRowData(int row, std::intptr_t value) {
    if (row < 0 || row > MaxRows()) return false;
    Sheet().rowData[row] = value;
    return true;
}

// ---------------------------------------------------------------------------
// Active cell and selection

bool SpreadGrid::SetActive(int col, int row) {
    if (!IsDataCell(col, row)) return false;
    // Moving to another cell commits an open edit, while naming the edited cell again leaves it
    // running.
    if (editing_ && (editSheet_ != current_ || editCol_ != col || editRow_ != row)) LeaveEdit(true);
    Sheet().active = {col, row};
    return true;
}

bool SpreadGrid::SetSelectBlock(const SpreadCellRange& block) {
    // Only values below -1 are refused. Ends beyond the sheet are stored as given and trimmed by
    // NormaliseBlock when the block is used.
    if (block.Col < -1 || block.Row < -1 || block.Col2 < -1 || block.Row2 < -1) return false;
    Sheet().blocks.assign(1, block);
    return true;
}

bool SpreadGrid::AddSelectBlock(const SpreadCellRange& block) {
    if (block.Col < -1 || block.Row < -1 || block.Col2 < -1 || block.Row2 < -1) return false;
    // The block added last is the one that TargetBlock uses.
    Sheet().blocks.push_back(block);
    return true;
}

// Brings a block into the form the range methods need: corners in order and inside the data area.
// In a sheet of 5 columns and 10 rows, columns 4 to 2 with row -1 become columns 2 to 4, rows 1 to
// 10.
bool SpreadGrid::NormaliseBlock(const SpreadCellRange& in, SpreadCellRange& out) const {
    int c1 = in.Col, c2 = in.Col2, r1 = in.Row, r2 = in.Row2;
    // -1 at either end selects the full extent, whatever the other end says.
    if (c1 == -1 || c2 == -1) c1 = 1, c2 = MaxCols();
    if (r1 == -1 || r2 == -1) r1 = 1, r2 = MaxRows();
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    c1 = std::max(c1, 1); r1 = std::max(r1, 1);
    c2 = std::min(c2, MaxCols()); r2 = std::min(r2, MaxRows());
    // Nothing is left when the block lies wholly in the headers or beyond the sheet; out is then
    // not written.
    if (c1 > c2 || r1 > r2) return false;
    out = {c1, r1, c2, r2};
    return true;
}

// The cells that clipboard calls work on: the last selected block, or else the active cell.
// Earlier blocks of a multiple selection are not used.
bool SpreadGrid::TargetBlock(SpreadCellRange& out) const {
    const SpreadSheetData& s = Sheet();
    if (!s.blocks.empty()) return NormaliseBlock(s.blocks.back(), out);
    if (s.active.Col < 1) return false;
    return NormaliseBlock({s.active.Col, s.active.Row, s.active.Col, s.active.Row}, out);
}

// ---------------------------------------------------------------------------
// Edit mode

bool SpreadGrid::CanEdit(int col, int row) const {
    if (!IsDataCell(col, row)) return false;
    if (Locked(col, row)) return false;
    // Buttons, check boxes and combo cells change through Click and CloseComboList instead.
    const int type = TypeAt(col, row).Type;
    return type == kSpreadTypeEdit || type == kSpreadTypeInteger;
}

bool SpreadGrid::EnterEdit() {
    // An edit already open counts as success, even if it belongs to another sheet.
    if (editing_) return true;
    SpreadCellCoord a = Active();
    if (!CanEdit(a.Col, a.Row)) return false;
    editing_ = true;
    // current_ may change while the edit is open, so the sheet is remembered for writing the text
    // back.
    editSheet_ = current_;
    editCol_ = a.Col;
    editRow_ = a.Row;
    editOriginal_ = Text(a.Col, a.Row);
    // Held as code points so that the selection and MaxLength count characters, not UTF-8 bytes.
    editText_ = os::Utf8ToCodePoints(editOriginal_);
    // The whole text starts out selected, so the first insertion replaces it.
    selStart_ = 0;
    selEnd_ = static_cast<int>(editText_.size());
    Notify(kSpreadNotifyEditOn, static_cast<WPARAM>(controlId_), 0);
    return true;
}

bool SpreadGrid::LeaveEdit(bool commit) {
    if (!editing_) return false;
    // Cleared before anything else, so that a nested call, for instance from a handler, finds no
    // edit to end.
    editing_ = false;
    const int keepSheet = current_;
    // SetText writes to the current sheet, so the edit's sheet takes its place for a moment. It is
    // switched back before handlers run.
    current_ = editSheet_;
    std::string text = os::CodePointsToUtf8(editText_);
    // An unchanged text is not written. SetText may also refuse, as with letters in an integer
    // cell; the old text then stays and no change is reported.
    bool changed = commit && text != editOriginal_ && SetText(editCol_, editRow_, text);
    current_ = keepSheet;
    // The end of the edit is reported first, whether or not the text was kept, and the two change
    // notifications follow only after a real change.
    Notify(kSpreadNotifyEditOff, static_cast<WPARAM>(controlId_), 0);
    if (changed) {
        NotifyCell(kSpreadNotifyDataChange, editCol_, editRow_);
        NotifyCell(kSpreadNotifyEdited, editCol_, editRow_);
    }
    return true;
}

std::string SpreadGrid::EditText() const { return editing_ ? os::CodePointsToUtf8(editText_) : std::string(); }

bool SpreadGrid::SetEditSelection(int start, int end) {
    if (!editing_) return false;
    const int n = static_cast<int>(editText_.size());
    // Anything out of range means the end of the text. With 5 characters, 0 and -1 select all, -1
    // and -1 put the caret at the end, and 4 and 2 select from 2 to 4.
    if (start < 0 || start > n) start = n;
    if (end < 0 || end > n) end = n;
    selStart_ = std::min(start, end);
    selEnd_ = std::max(start, end);
    return true;
}

std::string SpreadGrid::EditSelectedText() const {
    if (!editing_) return {};
    // SetEditSelection and ReplaceEditSelection keep 0 <= selStart_ <= selEnd_ <= length, which
    // this substr relies on.
    return os::CodePointsToUtf8(editText_.substr(static_cast<std::size_t>(selStart_),
                                            static_cast<std::size_t>(selEnd_ - selStart_)));
}

// Changes only the edit buffer; the cell itself is written when LeaveEdit commits.
bool SpreadGrid::ReplaceEditSelection(const std::string& text) {
    if (!editing_) return false;
    std::u32string insert = os::Utf8ToCodePoints(text);
    const int keepSheet = current_;
    current_ = editSheet_;
    const SpreadCellType& t = TypeAt(editCol_, editRow_);
    current_ = keepSheet;
    if (t.Type == kSpreadTypeEdit && t.MaxLength > 0) {
        // The selected characters make room for new ones: with MaxLength 10, 8 characters and 3 of
        // them selected, room is 5, and a longer insertion is cut. It is negative when the text is
        // already too long, hence the max with 0.
        const int room = t.MaxLength - (static_cast<int>(editText_.size()) - (selEnd_ - selStart_));
        if (room < static_cast<int>(insert.size())) insert.resize(static_cast<std::size_t>(std::max(room, 0)));
    }
    editText_.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_), insert);
    // Leaves an empty selection, the caret, right after the inserted text.
    selStart_ = selEnd_ = selStart_ + static_cast<int>(insert.size());
    return true;
}

// ---------------------------------------------------------------------------
// Clipboard

std::string SpreadGrid::BlockText(const SpreadCellRange& b) const {
    std::string out;
    for (int r = b.Row; r <= b.Row2; ++r) {
        for (int c = b.Col; c <= b.Col2; ++c) {
            // Tabs stand between the cells, and each row, the last included, ends with CR LF. A
            // single cell A gives "A\r\n", which SplitClipText reads back as one line.
            if (c > b.Col) out += '\t';
            out += Text(c, r);
        }
        out += "\r\n";
    }
    return out;
}

bool SpreadGrid::CopyToClipboard() {
    // During an edit only the selected part of its text is copied, not the cell block.
    if (editing_) return SpreadClipboardSetText(EditSelectedText());
    SpreadCellRange b;
    if (!TargetBlock(b)) return false;
    return SpreadClipboardSetText(BlockText(b));
}

bool SpreadGrid::CutToClipboard() {
    if (editing_) {
        if (!SpreadClipboardSetText(EditSelectedText())) return false;
        return ReplaceEditSelection("");
    }
    SpreadCellRange b;
    if (!TargetBlock(b)) return false;
    // Nothing is cleared unless the clipboard took the text, so a failed cut loses no data.
    if (!SpreadClipboardSetText(BlockText(b))) return false;
    for (int r = b.Row; r <= b.Row2; ++r)
        for (int c = b.Col; c <= b.Col2; ++c) {
            // Locked cells are copied but keep their text; empty ones are skipped so that no
            // change is reported for them.
            if (Locked(c, r) || Text(c, r).empty()) continue;
            ClearCell(c, r);
            NotifyCell(kSpreadNotifyDataChange, c, r);
        }
    return true;
}

namespace {
// Lines of TAB-separated values; a CR before a line feed is dropped; a last
// line without a line feed counts.
std::vector<std::vector<std::string>> SplitClipText(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    // A final line feed does not open another line: "A\tB\r\nC" and the same text ending in a line
    // feed both give two lines, {A, B} and {C}.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> values;
        std::size_t p = 0;
        // Runs at least once, so even an empty line yields one empty value. PasteFromClipboard
        // needs this, because it divides by the widest line.
        for (;;) {
            std::size_t t = line.find('\t', p);
            values.push_back(line.substr(p, t == std::string::npos ? std::string::npos : t - p));
            if (t == std::string::npos) break;
            p = t + 1;
        }
        lines.push_back(std::move(values));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

// Writes from the given cell to the right and down, and returns how many cells changed. Cells that
// are outside, locked or refuse the text are passed over one by one, and the rest are still
// written.
int SpreadGrid::PasteText(int col, int row, const std::string& text) {
    int written = 0;
    auto lines = SplitClipText(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = 0; j < lines[i].size(); ++j) {
            const int c = col + static_cast<int>(j), r = row + static_cast<int>(i);
            if (!IsDataCell(c, r) || Locked(c, r)) continue;
            // An equal text is neither written nor reported, so pasting the same data twice counts
            // 0 the second time.
            if (Text(c, r) == lines[i][j]) continue;
            if (!SetText(c, r, lines[i][j])) continue;
            ++written;
            NotifyCell(kSpreadNotifyDataChange, c, r);
        }
    return written;
}

bool SpreadGrid::PasteFromClipboard() {
    std::string text;
    if (!SpreadClipboardGetText(text)) return false;
    if (editing_) {
        // An edit holds one line, so the text is cut at its first line break; without one, npos
        // takes all of it.
        std::size_t cut = text.find_first_of("\r\n");
        return ReplaceEditSelection(text.substr(0, cut));
    }
    SpreadCellRange b;
    if (!TargetBlock(b)) return false;
    auto lines = SplitClipText(text);
    // An empty text counts as pasted. Stopping here also keeps h and w from being 0 in the
    // divisions below.
    if (lines.empty()) return true;
    std::size_t w = 0;
    for (const auto& l : lines) w = std::max(w, l.size());
    const int h = static_cast<int>(lines.size());
    const int bw = b.Col2 - b.Col + 1, bh = b.Row2 - b.Row + 1;
    // A block of 4 columns and 6 rows with a clipboard of 2 by 3 is filled by four pastes. One of
    // 3 columns with a clipboard 2 wide gets a single paste from its top left cell, which may
    // reach beyond the block when the clipboard is larger.
    if (bw % static_cast<int>(w) == 0 && bh % h == 0 && (bw > static_cast<int>(w) || bh > h)) {
        // The block is a whole multiple of the clipboard: tile it.
        for (int r = b.Row; r < b.Row + bh; r += h)
            for (int c = b.Col; c < b.Col + bw; c += static_cast<int>(w)) PasteText(c, r, text);
    } else {
        PasteText(b.Col, b.Row, text);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Ranges

SpreadCell SpreadGrid::Snapshot(int col, int row) const {
    SpreadCell cell;
    // Takes over the text, tag and selection; the formats are then replaced by those in force at
    // this place.
    if (const SpreadCell* c = FindCell(col, row)) cell = *c;
    std::tie(cell.back, cell.fore) = Colors(col, row);
    cell.type = TypeIdAt(col, row);
    cell.lock = Locked(col, row);
    cell.content.SetBorder(Border(col, row));
    // Owning all five settings makes the copy look the same wherever it is placed, whatever the
    // column, row or sheet settings are there.
    for (SpreadCellSetting s : {kSpreadCellBack, kSpreadCellFore, kSpreadCellType, kSpreadCellLock, kSpreadCellBorder})
        cell.Own(s);
    return cell;
}

void SpreadGrid::Place(int col, int row, const SpreadCell& cell) {
    // A target outside the data area is dropped silently, which lets copies run over the sheet's
    // edge. Neither locks nor types are checked, and no notification is sent.
    if (!IsDataCell(col, row)) return;
    CellAt(col, row) = cell;
}

bool SpreadGrid::CopyRange(const SpreadCellRange& from, int destCol, int destRow, bool move) {
    SpreadCellRange b;
    if (!NormaliseBlock(from, b) || destCol < 1 || destRow < 1) return false;
    // All cells are taken before any is written, so source and target may overlap, as when rows 1
    // to 3 are copied to row 2.
    std::vector<std::pair<SpreadCellCoord, SpreadCell>> taken;
    for (int r = b.Row; r <= b.Row2; ++r)
        for (int c = b.Col; c <= b.Col2; ++c) taken.push_back({{c, r}, Snapshot(c, r)});
    // The sources are emptied before placing; the other way round, a move onto an overlapping area
    // would erase cells just placed.
    if (move)
        for (auto& [at, cell] : taken) Erase(at.Col, at.Row);
    for (auto& [at, cell] : taken) Place(destCol + (at.Col - b.Col), destRow + (at.Row - b.Row), cell);
    return true;
}

bool SpreadGrid::SwapRange(const SpreadCellRange& from, int destCol, int destRow) {
    SpreadCellRange b;
    if (!NormaliseBlock(from, b) || destCol < 1 || destRow < 1) return false;
    const int w = b.Col2 - b.Col, h = b.Row2 - b.Row;
    // Unlike CopyRange, a target that does not fit is refused, since the cells coming back from it
    // must exist. The size is that of the trimmed source block.
    if (!IsDataCell(destCol + w, destRow + h)) return false;
    std::vector<std::tuple<int, int, SpreadCell, SpreadCell>> pairs;
    // Both sides are taken first, because each is about to be overwritten by the other.
    for (int r = 0; r <= h; ++r)
        for (int c = 0; c <= w; ++c)
            pairs.emplace_back(c, r, Snapshot(b.Col + c, b.Row + r), Snapshot(destCol + c, destRow + r));
    for (auto& [c, r, a, d] : pairs) {
        Place(destCol + c, destRow + r, a);
        Place(b.Col + c, b.Row + r, d);
    }
    return true;
}

// Shifts cells down within the block's columns only. The row count does not grow, so the last n
// rows of those columns drop out. Row heights, hidden rows and row data stay where they are.
bool SpreadGrid::InsertRows(const SpreadCellRange& block) {
    SpreadCellRange b;
    if (!NormaliseBlock(block, b)) return false;
    const int n = b.Row2 - b.Row + 1;
    for (int c = b.Col; c <= b.Col2; ++c) {
        // Goes from the bottom up so that each source is read before it is overwritten. Inserting
        // rows 3 and 4 in a sheet of 10 copies 8 to 10, down to 3 to 5; then 3 and 4 are emptied.
        for (int r = MaxRows(); r >= b.Row + n; --r) Place(c, r, Snapshot(c, r - n));
        for (int r = b.Row; r <= b.Row2; ++r) Erase(c, r);
    }
    return true;
}

bool SpreadGrid::DeleteRows(const SpreadCellRange& block) {
    SpreadCellRange b;
    if (!NormaliseBlock(block, b)) return false;
    const int n = b.Row2 - b.Row + 1;
    for (int c = b.Col; c <= b.Col2; ++c) {
        // Goes from the top down, the reverse of InsertRows, for the same reason. Deleting rows 3
        // and 4 of 10 copies 5 to 3, up to 10 to 8; then 9 and 10 are emptied.
        for (int r = b.Row; r + n <= MaxRows(); ++r) Place(c, r, Snapshot(c, r + n));
        for (int r = MaxRows() - n + 1; r <= MaxRows(); ++r) Erase(c, r);
    }
    return true;
}

bool SpreadGrid::InsertCols(const SpreadCellRange& block) {
    SpreadCellRange b;
    if (!NormaliseBlock(block, b)) return false;
    const int n = b.Col2 - b.Col + 1;
    for (int r = b.Row; r <= b.Row2; ++r) {
        // From right to left, so that no column is overwritten before it is read. Only the block's
        // rows shift, and cells pushed past the last column are lost.
        for (int c = MaxCols(); c >= b.Col + n; --c) Place(c, r, Snapshot(c - n, r));
        for (int c = b.Col; c <= b.Col2; ++c) Erase(c, r);
    }
    return true;
}

bool SpreadGrid::DeleteCols(const SpreadCellRange& block) {
    SpreadCellRange b;
    if (!NormaliseBlock(block, b)) return false;
    const int n = b.Col2 - b.Col + 1;
    for (int r = b.Row; r <= b.Row2; ++r) {
        // From left to right, closing the gap; the n columns left over at the right edge are
        // emptied.
        for (int c = b.Col; c + n <= MaxCols(); ++c) Place(c, r, Snapshot(c + n, r));
        for (int c = MaxCols() - n + 1; c <= MaxCols(); ++c) Erase(c, r);
    }
    return true;
}

bool SpreadGrid::ClearRange(const SpreadCellRange& block) {
    SpreadCellRange b;
    // Clears locked cells as well and sends no notification, in contrast to a cut.
    if (!NormaliseBlock(block, b)) return false;
    for (int r = b.Row; r <= b.Row2; ++r)
        for (int c = b.Col; c <= b.Col2; ++c) ClearCell(c, r);
    return true;
}

// ---------------------------------------------------------------------------
// User actions

void SpreadGrid::Click(int col, int row) {
    // Also commits an edit open in another cell, so that its notifications come before those of
    // the click.
    if (!SetActive(col, row)) return;
    ClearSelection();
    const int type = TypeAt(col, row).Type;
    // A button reports its click even when locked; only the check box asks for the lock.
    if (type == kSpreadTypeButton) {
        NotifyCell(kSpreadNotifyButtonClick, col, row);
    } else if (type == kSpreadTypeCheckBox && !Locked(col, row)) {
        // Any text other than "1" counts as unchecked, so an empty check box becomes "1" on the
        // first click.
        SetText(col, row, Text(col, row) == "1" ? "0" : "1");
        NotifyCell(kSpreadNotifyDataChange, col, row);
    }
}

void SpreadGrid::DoubleClick(int col, int row) {
    // The first click has its full effect, so a double click on a check box also toggles it once.
    Click(col, row);
    if (!IsDataCell(col, row)) return;
    NotifyCell(kSpreadNotifyDoubleClick, col, row);
    // Asked after the notification, so a handler that locks the cell or changes its type can keep
    // the edit from starting.
    if (CanEdit(col, row)) EnterEdit();
}

void SpreadGrid::RightClick(int col, int row) {
    if (!IsDataCell(col, row)) return;
    bool inside = false;
    for (const auto& blk : Sheet().blocks) {
        SpreadCellRange b;
        // Blocks are brought into order first, so that whole rows and columns (-1) and reversed
        // corners are recognised too.
        if (NormaliseBlock(blk, b) && col >= b.Col && col <= b.Col2 && row >= b.Row && row <= b.Row2) inside = true;
    }
    // A right click inside the selection keeps it, so that a menu can act on it; outside, the
    // clicked cell takes over.
    if (!inside) {
        SetActive(col, row);
        ClearSelection();
    }
    NotifyCell(kSpreadNotifyRightClick, col, row);
}

void SpreadGrid::KeyDown(int virtualKey, bool shift, bool ctrl) {
    LPARAM lp = (virtualKey & 0xFFFF) | (shift ? kSpreadKeyShift : 0) | (ctrl ? kSpreadKeyCtrl : 0);
    // Sent before the grid acts on the key, so a handler still sees the old active cell and edit
    // text.
    Notify(kSpreadNotifyKeyDown, static_cast<WPARAM>(controlId_), lp);
    if (ctrl && Option(kSpreadOptAutoClipboard)) {
        if (virtualKey == 0x43) CopyToClipboard();
        else if (virtualKey == 0x58) CutToClipboard();
        else if (virtualKey == 0x56) PasteFromClipboard();
        // With the automatic clipboard on, any key with Ctrl ends here, so Ctrl with an arrow does
        // not move the active cell.
        return;
    }
    if (editing_) {
        // Enter commits and Escape discards. Other keys do nothing here, and arrows do not leave
        // the cell during an edit.
        if (virtualKey == 0x0D) LeaveEdit(true);
        else if (virtualKey == 0x1B) LeaveEdit(false);
        return;
    }
    SpreadCellCoord a = Active();
    if (a.Col < 1) return;
    int dc = 0, dr = 0;
    switch (virtualKey) {
        case 0x25: dc = -1; break;   // left
        case 0x26: dr = -1; break;   // up
        case 0x27: dc = 1; break;    // right
        case 0x28: dr = 1; break;    // down
        default: return;
    }
    // The move goes on in the same direction over hidden lines: with column 3 hidden, right from 2
    // leads to 4. If only hidden cells remain up to the edge, the active cell stays.
    int c = a.Col + dc, r = a.Row + dr;
    while (IsDataCell(c, r) && (IsColHidden(c) || IsRowHidden(r))) c += dc, r += dr;
    if (IsDataCell(c, r)) {
        SetActive(c, r);
        ClearSelection();
    }
}

bool SpreadGrid::OpenComboList() {
    SpreadCellCoord a = Active();
    if (!IsDataCell(a.Col, a.Row)) return false;
    // Locked combo cells do not open, so their selection cannot be changed by this route.
    if (TypeAt(a.Col, a.Row).Type != kSpreadTypeComboBox || Locked(a.Col, a.Row)) return false;
    comboOpen_ = true;
    NotifyCell(kSpreadNotifyComboOpen, a.Col, a.Row);
    return true;
}

bool SpreadGrid::CloseComboList(int chosenIndex) {
    if (!comboOpen_) return false;
    comboOpen_ = false;
    SpreadCellCoord a = Active();
    const int before = ComboIndex(a.Col, a.Row);
    // A negative index closes the list without a choice, and choosing the item already selected is
    // not a change.
    bool changed = chosenIndex >= 0 && chosenIndex != before && SetComboIndex(a.Col, a.Row, chosenIndex);
    // The cell already holds the new text when the closing is reported; the data change follows
    // after it.
    NotifyCell(kSpreadNotifyComboClose, a.Col, a.Row);
    if (changed) NotifyCell(kSpreadNotifyDataChange, a.Col, a.Row);
    return true;
}

bool SpreadGrid::UserResizeColumn(int col, int pixels) {
    // SetColWidth would take -1 and the header column, but a user can resize only a data column.
    if (col < 1 || !SetColWidth(col, pixels)) return false;
    // Here lParam carries the column number itself, not a pointer to a coordinate as in
    // NotifyCell.
    Notify(kSpreadNotifyColWidth, static_cast<WPARAM>(controlId_), static_cast<LPARAM>(col));
    return true;
}
