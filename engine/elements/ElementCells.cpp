#include "engine/elements/ElementCells.h"

#include "engine/elements/StateWords.h"
#include "foundation/SpreadSheet.h"

#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"

#include <cstdint>
#include <string>
#include <vector>

bool HasGridWindow(const CSpreadSheet* grid) {
    return grid != nullptr && grid->GetSafeHwnd() != nullptr;
}

int GridCellType(CSpreadSheet* grid, int col, int row) {
    if (!HasGridWindow(grid)) return -1;
    return SSGetCellTypeCode(grid->GetSafeHwnd(), col, row);
}

std::string ComboItemText(CSpreadSheet* grid, int col, int row, int index) {
    if (!HasGridWindow(grid) || index < 0) return std::string();
    HWND hwnd = grid->GetSafeHwnd();
    const LRESULT length = SSComboBoxSendMessage(hwnd, col, row, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (SSComboBoxSendMessage(hwnd, col, row, CB_GETLBTEXT, static_cast<WPARAM>(index),
                              reinterpret_cast<LPARAM>(buffer.data())) < 0)
        return std::string();
    return std::string(buffer.data());
}

namespace {

// Runs a cursor operation on one cell, outside block mode, and puts the
// cursor back as it was.
template <class F>
void AtCursorCell(CSpreadSheet* grid, int col, int row, F&& operation) {
    const int oldCol = grid->Col, oldRow = grid->Row, oldBlock = grid->BlockMode;
    grid->SetBlockMode(0);
    grid->SetCol(col);
    grid->SetRow(row);
    operation();
    grid->SetCol(oldCol);
    grid->SetRow(oldRow);
    grid->SetBlockMode(oldBlock);
}

// The type SetButtonCell (red: SetColorButtonCell with the red face) gives
// a cell with this caption, and its number in the table of the grid's types.
// A run of writes gives a few captions over and over: the type made last is
// kept for the next call with its caption and face, and its number with the
// serial of the table it was found in, so that a write of the same caption
// into the same grid neither makes the type nor compares it with the grid's.
struct ButtonType {
    bool made = false;
    bool red = false;
    std::string caption;
    SpreadCellType type;
    std::uint64_t tableSerial = 0; // 0: no number kept
    SpreadTypeId id = 0;
};

ButtonType& ButtonTypeFor(const std::string& caption, bool red) {
    static ButtonType last;
    if (!last.made || last.red != red || last.caption != caption) {
        CSpreadSheet::MakeButtonType(last.type, caption, red ? &kColorButtonRed : nullptr);
        last.caption = caption;
        last.red = red;
        last.made = true;
        last.tableSerial = 0;
    }
    return last;
}

// The cell typed on the model as SetCellType(col, row, the button type).
void SetButtonTypeOnModel(SpreadGrid& model, int col, int row, const std::string& caption, bool red) {
    ButtonType& button = ButtonTypeFor(caption, red);
    if (button.tableSerial != model.TypeTableSerial()) {
        button.id = model.InternType(button.type);
        button.tableSerial = model.TypeTableSerial();
    }
    model.SetCellTypeId(col, row, button.id);
}

} // namespace

void SetCellButton(CSpreadSheet* grid, int col, int row, const std::string& caption, bool red) {
    if (!HasGridWindow(grid)) return;
    // A cell of the grid is typed on its model, with the type the cursor
    // call gives it (the cursor would be put back as it was).
    if (SpreadGrid* model = SpreadGridFromWindow(grid->GetSafeHwnd()); model && model->IsCell(col, row)) {
        SetButtonTypeOnModel(*model, col, row, caption, red);
        return;
    }
    AtCursorCell(grid, col, row, [&] {
        if (red) grid->SetColorButtonCell(caption, kColorButtonRed);
        else grid->SetButtonCell(caption);
    });
}

void SetCellCombo(CSpreadSheet* grid, int col, int row, const std::string& items, int selected) {
    if (!HasGridWindow(grid)) return;
    AtCursorCell(grid, col, row, [&] {
        if (grid->SetComboBoxCell(items, kComboCellStyle, kComboCellRows)) grid->SetComboSelection(selected);
    });
}

void SetCellLock(CSpreadSheet* grid, int col, int row, bool lock) {
    if (!HasGridWindow(grid)) return;
    AtCursorCell(grid, col, row, [&] { grid->SetLock(lock); });
}

void PaintCellUnlessRepeated(CSpreadSheet* grid, int col, int row, COLORREF color) {
    if (!HasGridWindow(grid)) return;
    // One read of the cell's colours: the back colour tells a repeated cell,
    // the text colour stays (kept as it is when the cell has none to read).
    HWND hwnd = grid->GetSafeHwnd();
    COLORREF back = 0, fore = kSpreadColorKeep;
    if (SSGetColor(hwnd, col, row, &back, &fore)) {
        if (back == kColorRepeatedCell) return;
    } else {
        fore = kSpreadColorKeep;
    }
    SSSetColor(hwnd, col, row, color, fore);
}

void WriteStateToCells(const DisplayCellSet& cells, CSpreadSheet* grid, int code, bool red) {
    if (cells.empty() || !HasGridWindow(grid)) return;
    // The grid's model, found once for the set: each cell's type is read
    // from it, and a text without a NUL goes to it straight, as GridCellType
    // and the wrapper's SetText take them there.
    SpreadGrid* model = SpreadGridFromWindow(grid->GetSafeHwnd());
    const auto typeOf = [model](int col, int row) {
        return model && model->IsCell(col, row) ? model->TypeAt(col, row).Type : -1;
    };
    const CellKey& first = *cells.begin();
    // The first cell's type, asked once: reading a combo's item text leaves it.
    const int firstType = typeOf(first.StateColumn(), first.Row());
    std::string text;
    if (firstType == kCellTypeCombo)
        text = ComboItemText(grid, first.StateColumn(), first.Row(), code);
    else
        text = StateWord(code);
    const bool straight = model && text.find('\0') == std::string::npos;
    // A button cell is typed on the model with the type SetCellButton gives
    // it (its cursor moves leave the wrapper as it was).
    bool atFirst = true;
    for (const CellKey& cell : cells) {
        const int col = cell.StateColumn(), row = cell.Row();
        const int type = atFirst ? firstType : typeOf(col, row);
        atFirst = false;
        if (type == kCellTypeButton)
            SetButtonTypeOnModel(*model, col, row, text, red);
        else if (straight && col != -1 && row != -1)
            model->SetText(col, row, text);
        else
            grid->SetText(col, row, text);
    }
}

void WriteTextToStateCells(const DisplayCellSet& cells, CSpreadSheet* grid, const std::string& text) {
    if (!HasGridWindow(grid)) return;
    for (const CellKey& cell : cells) grid->SetText(cell.StateColumn(), cell.Row(), text);
}

void WriteKindCells(const DisplayCellSet& cells, CSpreadSheet* grid, int how, const std::string& text) {
    if (!HasGridWindow(grid)) return;
    for (const CellKey& cell : cells) {
        if (how == 0) grid->SetText(cell.KindColumn(), cell.Row(), text);
        else if (how == 2) SetCellCombo(grid, cell.KindColumn(), cell.Row(), text, 0);
    }
}

void PaintPendingCells(const DisplayCellSet& cells, CSpreadSheet* grid, bool pending, bool stateColumn) {
    if (!HasGridWindow(grid)) return;
    const COLORREF color = pending ? kColorPending : kColorPlain;
    for (const CellKey& cell : cells)
        PaintCellUnlessRepeated(grid, stateColumn ? cell.StateColumn() : cell.KindColumn(), cell.Row(), color);
}

void HighlightNameCells(const DisplayCellSet& cells, CSpreadSheet* grid) {
    if (!HasGridWindow(grid)) return;
    for (const CellKey& cell : cells) PaintCellUnlessRepeated(grid, cell.NameColumn(), cell.Row(), kColorWillChange);
}
