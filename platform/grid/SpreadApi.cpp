// The SS* functions: thin calls into the grid model of the window.

#include "platform/grid/Spread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Turns C-style grid calls that take a window handle into calls on the SpreadGrid model behind
// that window. Functions that act on a grid first fetch the model through GRID_OR and leave with
// their failure value when there is none; the cell-type builders need no grid and only fill a
// record for a later SSSetCellType. Writes of contents spread over existing cells one by one,
// while range calls for types, colours and locks keep -1 as a row, column or grid setting. Texts
// come in through Str, where null counts as empty, and go out through CopyOut. The state lives in
// the model, so a change of sheet there redirects the calls that follow.
std::string Str(const char* text) { return text ? std::string(text) : std::string(); }

// Returns the full length of the text, not the number of bytes copied, so a result of bufferSize
// or more tells the caller that the text was cut. With "HELLO" and bufferSize 4, n is min(5, 3) =
// 3: the buffer gets "HEL" and a NUL, and the result is 5. A null buffer or a size of 0 or less
// writes nothing and still gives the length.
int CopyOut(std::string_view text, char* buffer, int bufferSize) {
    const int len = static_cast<int>(text.size());
    if (buffer && bufferSize > 0) {
        // One byte is held back for the NUL. With bufferSize 1, n is 0 and only the NUL is
        // written.
        const int n = std::min(len, bufferSize - 1);
        if (n > 0) std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
        buffer[n] = '\0';
    }
    return len;
}

SpreadCellRange Range(int col, int row, int col2, int row2) { return {col, row, col2, row2}; }

// Calls fn for every cell of the block, -1 corners widened; FALSE when the
// block lies outside.
template <class Fn>
BOOL ForBlock(SpreadGrid& g, int col, int row, int col2, int row2, Fn fn) {
    SpreadCellRange b;
    if (!g.NormaliseBlock(Range(col, row, col2, row2), b)) return FALSE;
    BOOL ok = TRUE;
    // Goes row by row and does not stop at a failure: the remaining cells are still handled, and
    // FALSE then means that at least one cell refused, not that nothing changed.
    for (int r = b.Row; r <= b.Row2; ++r)
        for (int c = b.Col; c <= b.Col2; ++c)
            if (!fn(c, r)) ok = FALSE;
    return ok;
}

// -1 in a single-cell data call: every data cell of the row/column/grid.
template <class Fn>
BOOL ForCellOrAll(SpreadGrid& g, int col, int row, Fn fn) {
    // Passing the same pair as both corners lets the block code widen the -1: (3, -1) becomes the
    // block 3, -1, 3, -1, that is, column 3 over its data rows. Without a -1, fn gets the cell
    // unchecked, and the model's setter decides whether it exists.
    if (col == -1 || row == -1) return ForBlock(g, col, row, col, row, fn);
    return fn(col, row) ? TRUE : FALSE;
}

// A format over a block: -1 columns become row settings, -1 rows column
// settings and both the whole-grid setting, so rows and columns added later
// are covered as well.
template <class Fn>
BOOL ForLayers(SpreadGrid& g, int col, int row, int col2, int row2, Fn fn) {
    // A -1 in either corner is enough to cover the whole axis; the other corner's value on that
    // axis is then ignored.
    const bool allCols = col == -1 || col2 == -1, allRows = row == -1 || row2 == -1;
    if (allCols && allRows) return fn(-1, -1) ? TRUE : FALSE;
    if (allCols || allRows) {
        // The corners may come in either order. With all columns and rows 7 to 3, lo is 3 and hi
        // is 7, so fn runs for (-1, 3) up to (-1, 7).
        const int lo = allCols ? std::min(row, row2) : std::min(col, col2);
        const int hi = allCols ? std::max(row, row2) : std::max(col, col2);
        // Stops at the first refusal, unlike ForBlock; the rows or columns before it keep their
        // new setting.
        for (int i = lo; i <= hi; ++i)
            if (!(allCols ? fn(-1, i) : fn(i, -1))) return FALSE;
        return TRUE;
    }
    // No -1 is left here, so the format is set on each cell of the block.
    return ForBlock(g, col, row, col2, row2, fn);
}

}  // namespace

// Declares g in the calling function, so it can be used once per scope and must stand as a
// statement of its own, not as the body of an if without braces. The fail expression is evaluated
// only when there is no grid; text getters use this to pass a CopyOut call that empties the buffer
// and returns 0.
#define GRID_OR(fail)                               \
    SpreadGrid* g = SpreadGridFromWindow(grid);     \
    if (!g) return fail

// ---------------------------------------------------------------------------
// Texts

BOOL SSSetData(HWND grid, int col, int row, const char* text) {
    GRID_OR(FALSE);
    const std::string t = Str(text);
    // A -1 writes the text into the cells that exist now; rows or columns added later do not
    // receive it, in contrast to the formats that go through ForLayers.
    return ForCellOrAll(*g, col, row, [&](int c, int r) { return g->SetText(c, r, t); });
}

BOOL SSSetDataRange(HWND grid, int col, int row, int col2, int row2, const char* text) {
    GRID_OR(FALSE);
    const std::string t = Str(text);
    return ForBlock(*g, col, row, col2, row2, [&](int c, int r) { return g->SetText(c, r, t); });
}

int SSGetDataLen(HWND grid, int col, int row) {
    GRID_OR(0);
    // The NUL is not counted, so a buffer for SSGetData needs this length plus 1.
    return static_cast<int>(g->Text(col, row).size());
}

int SSGetData(HWND grid, int col, int row, char* buffer, int bufferSize) {
    GRID_OR(CopyOut({}, buffer, bufferSize));
    // With the default bufferSize of INT_MAX nothing is cut, so the caller must have made room for
    // the whole text and its NUL.
    return CopyOut(g->Text(col, row), buffer, bufferSize);
}

// Values and texts share one store here: the SSSetValue and SSGetValue calls are the data calls
// under another name, and a value set this way is read back by SSGetData.
BOOL SSSetValue(HWND grid, int col, int row, const char* value) { return SSSetData(grid, col, row, value); }

BOOL SSSetValueRange(HWND grid, int col, int row, int col2, int row2, const char* value) {
    return SSSetDataRange(grid, col, row, col2, row2, value);
}

int SSGetValue(HWND grid, int col, int row, char* buffer, int bufferSize) {
    return SSGetData(grid, col, row, buffer, bufferSize);
}

BOOL SSClearData(HWND grid, int col, int row) {
    GRID_OR(FALSE);
    return ForCellOrAll(*g, col, row, [&](int c, int r) { return g->ClearCell(c, r); });
}

BOOL SSClearDataRange(HWND grid, int col, int row, int col2, int row2) {
    GRID_OR(FALSE);
    // Hands the block to the model in a single call, where SSClearData with a -1 clears cell by
    // cell.
    return g->ClearRange(Range(col, row, col2, row2)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Options and counts

BOOL SSGetBool(HWND grid, int option) {
    GRID_OR(FALSE);
    return g->Option(option) ? TRUE : FALSE;
}

BOOL SSSetBool(HWND grid, int option, BOOL on) {
    GRID_OR(FALSE);
    // The result is the option's previous state, so FALSE is no sign of failure: the option may
    // simply have been off before.
    return g->SetOption(option, on != FALSE) ? TRUE : FALSE;
}

int SSGetMaxCols(HWND grid) {
    GRID_OR(0);
    return g->MaxCols();
}

int SSGetMaxRows(HWND grid) {
    GRID_OR(0);
    return g->MaxRows();
}

BOOL SSSetMaxCols(HWND grid, int count) {
    GRID_OR(FALSE);
    return g->SetMaxCols(count) ? TRUE : FALSE;
}

BOOL SSSetMaxRows(HWND grid, int count) {
    GRID_OR(FALSE);
    return g->SetMaxRows(count) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Cell types

SpreadCellType* SSSetTypeStaticText(SpreadCellType* type, long style) {
    if (!type) return nullptr;
    *type = SpreadCellType{};
    // The record has just been reset to its defaults, so one that is reused for another type
    // carries nothing over from the earlier one. The other builders do the same.
    type->Type = kSpreadTypeStaticText;
    type->Style = style;
    return type;
}

SpreadCellType* SSSetTypeEdit(SpreadCellType* type, long style, int maxLength, int charSet, int charCase) {
    // The arguments are checked before the reset, so a refused call leaves the record as it was.
    // The null result can go straight into SSSetCellType, which answers it with FALSE.
    if (!type || maxLength < 0) return nullptr;
    *type = SpreadCellType{};
    type->Type = kSpreadTypeEdit;
    type->Style = style;
    type->MaxLength = maxLength;
    type->CharSet = charSet;
    type->CharCase = charCase;
    return type;
}

SpreadCellType* SSSetTypeInteger(SpreadCellType* type, long minimum, long maximum) {
    // Equal limits are accepted and allow a single value; only a reversed pair is refused.
    if (!type || minimum > maximum) return nullptr;
    *type = SpreadCellType{};
    type->Type = kSpreadTypeInteger;
    type->IntMin = minimum;
    type->IntMax = maximum;
    return type;
}

SpreadCellType* SSSetTypeButton(SpreadCellType* type, long style, const char* caption, HBITMAP picture,
                                HBITMAP pressedPicture, int buttonType, int shadowSize,
                                const SpreadButtonColors* colors) {
    if (!type) return nullptr;
    *type = SpreadCellType{};
    type->Type = kSpreadTypeButton;
    type->Style = style;
    type->Caption = Str(caption);
    type->Pictures[0] = picture;
    type->Pictures[1] = pressedPicture;
    type->ButtonType = buttonType;
    type->ShadowSize = shadowSize;
    // The colours are copied into the record, so the caller's structure need not outlive the call.
    // HasColors stays at its default when none are given, which keeps "no colours" apart from
    // colours that happen to be zero.
    if (colors) {
        type->HasColors = true;
        type->Colors = *colors;
    }
    return type;
}

SpreadCellType* SSSetTypeCheckBox(SpreadCellType* type, long style, const char* caption,
                                  HBITMAP normal, int normalKind, HBITMAP pressed, int pressedKind,
                                  HBITMAP focused, int focusedKind, HBITMAP focusedPressed, int focusedPressedKind,
                                  HBITMAP disabled, int disabledKind, HBITMAP disabledPressed,
                                  int disabledPressedKind) {
    if (!type) return nullptr;
    *type = SpreadCellType{};
    type->Type = kSpreadTypeCheckBox;
    type->Style = style;
    type->Caption = Str(caption);
    // Both arrays must keep this order, since the position is the index in Pictures and
    // PictureKinds: 0 normal, 1 pressed, 2 focused, 3 focused and pressed, 4 disabled, 5 disabled
    // and pressed. Buttons use 0 and 1 in the same way.
    const HBITMAP pics[6] = {normal, pressed, focused, focusedPressed, disabled, disabledPressed};
    const int kinds[6] = {normalKind, pressedKind, focusedKind, focusedPressedKind, disabledKind, disabledPressedKind};
    for (int i = 0; i < 6; ++i) {
        type->Pictures[i] = pics[i];
        type->PictureKinds[i] = kinds[i];
    }
    return type;
}

SpreadCellType* SSSetTypeComboBoxEx(SpreadCellType* type, long style, const char* items, int visibleRows,
                                    int maxEditLength, int listWidth, HWND dropDown, BOOL autoSearch) {
    if (!type || visibleRows < 0) return nullptr;
    *type = SpreadCellType{};
    type->Type = kSpreadTypeComboBox;
    type->Style = style;
    // The items are the TAB-separated parts of the list, each made once in
    // its place.
    const std::string_view list = items ? std::string_view(items) : std::string_view();
    // A null or empty list gives no items at all; without this test the loop would add one empty
    // item.
    if (!list.empty()) {
        // There is one more item than there are TABs, so the vector is allocated once.
        type->Items.reserve(static_cast<std::size_t>(std::count(list.begin(), list.end(), '\t')) + 1);
        std::size_t p = 0;
        for (;;) {
            // Empty parts are kept. "A", TAB, TAB, "B" gives "A", "" and "B", and a TAB at the end
            // adds a last empty item. When no further TAB is found, the rest of the list is the
            // final item and the loop ends.
            const std::size_t t = list.find('\t', p);
            type->Items.emplace_back(list.substr(p, t == std::string_view::npos ? std::string_view::npos : t - p));
            if (t == std::string_view::npos) break;
            p = t + 1;
        }
    }
    type->VisibleRows = visibleRows;
    type->MaxEditLength = maxEditLength;
    type->ListWidth = listWidth;
    type->DropDown = dropDown;
    type->AutoSearch = autoSearch != FALSE;
    return type;
}

BOOL SSSetCellType(HWND grid, int col, int row, const SpreadCellType* type) {
    GRID_OR(FALSE);
    if (!type) return FALSE;
    return g->SetCellType(col, row, *type) ? TRUE : FALSE;
}

BOOL SSSetCellTypeRange(HWND grid, int col, int row, int col2, int row2, const SpreadCellType* type) {
    GRID_OR(FALSE);
    if (!type) return FALSE;
    // A -1 reaches the model as a row, column or grid setting instead of being written to each
    // cell.
    return ForLayers(*g, col, row, col2, row2, [&](int c, int r) { return g->SetCellType(c, r, *type); });
}

BOOL SSGetCellType(HWND grid, int col, int row, SpreadCellType* type) {
    GRID_OR(FALSE);
    // The existence test comes before TypeAt, and a failed call leaves the caller's record
    // untouched.
    if (!type || !g->IsCell(col, row)) return FALSE;
    *type = g->TypeAt(col, row);
    return TRUE;
}

int SSGetCellTypeCode(HWND grid, int col, int row) {
    GRID_OR(-1);
    return g->IsCell(col, row) ? g->TypeAt(col, row).Type : -1;
}

int SSGetButtonText(HWND grid, int col, int row, char* buffer, int bufferSize) {
    GRID_OR(CopyOut({}, buffer, bufferSize));
    if (!g->IsCell(col, row)) return CopyOut({}, buffer, bufferSize);
    const SpreadCellType& t = g->TypeAt(col, row);
    // A cell of another type gives an empty text even if its record holds a caption, as a check
    // box's may. The temporary string lives until CopyOut has returned.
    return CopyOut(t.Type == kSpreadTypeButton ? t.Caption : std::string(), buffer, bufferSize);
}

LRESULT SSComboBoxSendMessage(HWND grid, int col, int row, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT err = CB_ERR;
    GRID_OR(err);
    if (!g->IsDataCell(col, row)) return err;
    if (g->TypeAt(col, row).Type != kSpreadTypeComboBox) return err;
    // Read from the grid's type; a change of the items works on a copy
    // that becomes the cell's own type.
    const std::vector<std::string>& items = g->TypeAt(col, row).Items;
    // Taken before any change. CB_ADDSTRING therefore returns it as the zero-based index of the
    // new item, and CB_DELETESTRING returns it less 1 as the number left.
    const int count = static_cast<int>(items.size());
    // WPARAM is unsigned; going through the signed type makes a caller's -1 arrive as -1 and not
    // as a huge index.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // Copies the type, edits the copy's items and assigns it to this cell alone, so other cells
    // sharing the old type keep their list. The items reference above must not be read after this
    // call, because the type it points into may have been replaced. Callers set the selected index
    // again afterwards.
    auto changeItems = [&](auto change) {
        SpreadCellType type = g->TypeAt(col, row);
        change(type.Items);
        g->SetCellType(col, row, type);
    };
    switch (msg) {
        case CB_GETCOUNT: return count;
        case CB_GETCURSEL: return g->ComboIndex(col, row);
        case CB_SETCURSEL:
            // An index of -1 is the usual way to clear the selection, and as in Win32 it returns
            // CB_ERR although the clearing worked. Other indexes out of range clear it too.
            if (index < 0 || index >= count) {
                g->SetComboIndex(col, row, -1);
                return err;
            }
            g->SetComboIndex(col, row, index);
            return index;
        case CB_GETLBTEXTLEN:
            if (index < 0 || index >= count) return err;
            return static_cast<LRESULT>(items[static_cast<std::size_t>(index)].size());
        case CB_GETLBTEXT:
            if (index < 0 || index >= count || !lParam) return err;
            // The message carries no buffer size, so the text is never cut. The caller has to ask
            // CB_GETLBTEXTLEN first and provide that length plus 1.
            return CopyOut(items[static_cast<std::size_t>(index)], reinterpret_cast<char*>(lParam), INT_MAX);
        case CB_FINDSTRINGEXACT: {
            const std::string want = Str(reinterpret_cast<const char*>(lParam));
            // Starts after the given index and wraps round, testing that item last. With 4 items
            // and index 2, k runs 3, 0, 1, 2; with -1 it runs 0 to 3. An empty list never enters
            // the loop, so there is no division by zero. The comparison is byte for byte, so case
            // matters.
            for (int i = index < 0 ? 0 : index + 1, n = 0; n < count; ++n, ++i) {
                const int k = i % count;
                if (items[static_cast<std::size_t>(k)] == want) return k;
            }
            return err;
        }
        case CB_ADDSTRING: {
            const int sel = g->ComboIndex(col, row);
            const std::string added = Str(reinterpret_cast<const char*>(lParam));
            changeItems([&](std::vector<std::string>& list) { list.push_back(added); });
            // The new item goes to the end, so the old index still names the same item.
            g->SetComboIndex(col, row, sel);
            return count;
        }
        case CB_DELETESTRING: {
            if (index < 0 || index >= count) return err;
            int sel = g->ComboIndex(col, row);
            changeItems([&](std::vector<std::string>& list) { list.erase(list.begin() + index); });
            // Keeps the selection on the same item. With item 3 selected, deleting item 1 moves it
            // to 2; deleting item 3 itself clears it; deleting an item behind it changes nothing.
            // No selection (-1) stays -1.
            g->SetComboIndex(col, row, sel == index ? -1 : (sel > index ? sel - 1 : sel));
            return count - 1;
        }
        case CB_RESETCONTENT:
            changeItems([](std::vector<std::string>& list) { list.clear(); });
            g->SetComboIndex(col, row, -1);
            return 0;
        case CB_SHOWDROPDOWN:
            if (wParam) {
                // OpenComboList takes no cell, so this cell has to become the active one first. If
                // that is refused, no list opens.
                if (!g->SetActive(col, row)) return FALSE;
                return g->OpenComboList() ? TRUE : FALSE;
            }
            return g->CloseComboList(-1) ? TRUE : FALSE;
        default: return err;
    }
}

// ---------------------------------------------------------------------------
// Colours, locks, borders, font

BOOL SSSetColor(HWND grid, int col, int row, COLORREF back, COLORREF fore) {
    GRID_OR(FALSE);
    return g->SetColor(col, row, back, fore) ? TRUE : FALSE;
}

BOOL SSSetColorRange(HWND grid, int col, int row, int col2, int row2, COLORREF back, COLORREF fore) {
    GRID_OR(FALSE);
    return ForLayers(*g, col, row, col2, row2, [&](int c, int r) { return g->SetColor(c, r, back, fore); });
}

BOOL SSGetColor(HWND grid, int col, int row, COLORREF* back, COLORREF* fore) {
    GRID_OR(FALSE);
    if (!g->IsCell(col, row)) return FALSE;
    // Only the background is looked up when the text colour is not wanted. With both pointers null
    // the call still returns TRUE, and so just tells whether the cell exists.
    if (!fore) {
        if (back) *back = g->BackColor(col, row);
        return TRUE;
    }
    const auto [b, f] = g->Colors(col, row);
    if (back) *back = b;
    *fore = f;
    return TRUE;
}

BOOL SSSetLockColor(HWND grid, COLORREF back, COLORREF fore) {
    GRID_OR(FALSE);
    g->SetLockColor(back, fore);
    return TRUE;
}

BOOL SSGetLockColor(HWND grid, COLORREF* back, COLORREF* fore) {
    GRID_OR(FALSE);
    if (back) *back = g->LockBack();
    if (fore) *fore = g->LockFore();
    return TRUE;
}

BOOL SSSetLock(HWND grid, int col, int row, BOOL lock) {
    GRID_OR(FALSE);
    return g->SetLock(col, row, lock != FALSE) ? TRUE : FALSE;
}

BOOL SSSetLockRange(HWND grid, int col, int row, int col2, int row2, BOOL lock) {
    GRID_OR(FALSE);
    return ForLayers(*g, col, row, col2, row2, [&](int c, int r) { return g->SetLock(c, r, lock != FALSE); });
}

BOOL SSGetLock(HWND grid, int col, int row) {
    GRID_OR(FALSE);
    // FALSE stands for an unlocked cell as well as for one that does not exist.
    if (!g->IsCell(col, row)) return FALSE;
    return g->Locked(col, row) ? TRUE : FALSE;
}

BOOL SSSetBorder(HWND grid, int col, int row, WORD type, WORD style, COLORREF color) {
    GRID_OR(FALSE);
    return g->SetBorder(col, row, SpreadBorder{type, style, color}) ? TRUE : FALSE;
}

BOOL SSSetFont(HWND grid, int col, int row, HFONT font, BOOL redraw) {
    GRID_OR(FALSE);
    (void)redraw;
    // The position is only checked, not used to limit the font. A negative part is tested as
    // header 0, so (3, -1) asks for cell (3, 0); -1 for both skips the check.
    if (col != -1 || row != -1) {
        if (!g->IsCell(col < 0 ? 0 : col, row < 0 ? 0 : row)) return FALSE;
    }
    // One font serves every cell of the stand-in.
    g->SetFont(font);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Tags and user data

BOOL SSSetCellTag(HWND grid, int col, int row, const char* tag) {
    GRID_OR(FALSE);
    const std::string t = Str(tag);
    return ForCellOrAll(*g, col, row, [&](int c, int r) { return g->SetTag(c, r, t); });
}

int SSGetCellTag(HWND grid, int col, int row, char* buffer, int bufferSize) {
    GRID_OR(CopyOut({}, buffer, bufferSize));
    return CopyOut(g->Tag(col, row), buffer, bufferSize);
}

BOOL SSSetColUserData(HWND grid, int col, std::intptr_t value) {
    GRID_OR(FALSE);
    return g->SetColData(col, value) ? TRUE : FALSE;
}

BOOL SSGetColUserData(HWND grid, int col, std::intptr_t* value) {
    GRID_OR(FALSE);
    // Column 0, the header, has user data too. On failure the caller's variable is left unchanged.
    if (col < 0 || col > g->MaxCols() || !value) return FALSE;
    *value = g->ColData(col);
    return TRUE;
}

BOOL SSSetRowUserData(HWND grid, int row, std::intptr_t value) {
    GRID_OR(FALSE);
    return g->SetRowData(row, value) ? TRUE : FALSE;
}

BOOL SSGetRowUserData(HWND grid, int row, std::intptr_t* value) {
    GRID_OR(FALSE);
    if (row < 0 || row > g->MaxRows() || !value) return FALSE;
    *value = g->RowData(row);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Visibility and sizes

BOOL SSShowCol(HWND grid, int col, BOOL show) {
    GRID_OR(FALSE);
    return g->ShowCol(col, show != FALSE) ? TRUE : FALSE;
}

BOOL SSShowRow(HWND grid, int row, BOOL show) {
    GRID_OR(FALSE);
    return g->ShowRow(row, show != FALSE) ? TRUE : FALSE;
}

BOOL SSIsColHidden(HWND grid, int col) {
    GRID_OR(FALSE);
    return g->IsColHidden(col) ? TRUE : FALSE;
}

BOOL SSIsRowHidden(HWND grid, int row) {
    GRID_OR(FALSE);
    return g->IsRowHidden(row) ? TRUE : FALSE;
}

BOOL SSSetColWidthInPixels(HWND grid, int col, int width) {
    GRID_OR(FALSE);
    return g->SetColWidth(col, width) ? TRUE : FALSE;
}

int SSGetColWidthInPixels(HWND grid, int col) {
    GRID_OR(-1);
    // The range is tested here so that -1 can only mean a missing column or grid, which a caller
    // can tell from a width of 0.
    if (col < 0 || col > g->MaxCols()) return -1;
    return g->ColWidth(col);
}

BOOL SSSetRowHeightInPixels(HWND grid, int row, int height) {
    GRID_OR(FALSE);
    return g->SetRowHeight(row, height) ? TRUE : FALSE;
}

int SSGetRowHeightInPixels(HWND grid, int row) {
    GRID_OR(-1);
    if (row < 0 || row > g->MaxRows()) return -1;
    return g->RowHeight(row);
}

// ---------------------------------------------------------------------------
// Active cell and selection

BOOL SSSetActiveCell(HWND grid, int col, int row) {
    GRID_OR(FALSE);
    // The selection is dropped only once the move has succeeded; a refused cell leaves the
    // selected blocks alone.
    if (!g->SetActive(col, row)) return FALSE;
    g->ClearSelection();
    return TRUE;
}

BOOL SSGetActiveCell(HWND grid, int* col, int* row) {
    // Set before the grid lookup, because GRID_OR may return at once and the outputs must hold -1
    // in that case as well.
    if (col) *col = -1;
    if (row) *row = -1;
    GRID_OR(FALSE);
    SpreadCellCoord a = g->Active();
    // Data columns start at 1, so a smaller column means that there is no active cell.
    if (a.Col < 1) return FALSE;
    if (col) *col = a.Col;
    if (row) *row = a.Row;
    return TRUE;
}

BOOL SSSetSelectBlock(HWND grid, int col, int row, int col2, int row2) {
    GRID_OR(FALSE);
    return g->SetSelectBlock(Range(col, row, col2, row2)) ? TRUE : FALSE;
}

BOOL SSGetSelectBlock(HWND grid, SpreadCellCoord* first, SpreadCellCoord* second) {
    GRID_OR(FALSE);
    const auto& blocks = g->Sheet().blocks;
    if (blocks.empty()) return FALSE;
    // With several blocks selected this reports the last one in the list; SSGetMultiSelBlocks
    // gives them all. When none is selected, the outputs are not written.
    const SpreadCellRange& b = blocks.back();
    if (first) *first = {b.Col, b.Row};
    if (second) *second = {b.Col2, b.Row2};
    return TRUE;
}

HANDLE SSGetMultiSelBlocks(HWND grid, int* count) {
    // Zeroed ahead of the early returns, so a null result goes with a count of 0, including when
    // memory runs out.
    if (count) *count = 0;
    GRID_OR(nullptr);
    const auto& blocks = g->Sheet().blocks;
    // A single block is not reported here; SSGetSelectBlock reads it.
    if (blocks.size() < 2) return nullptr;
    auto* mem = static_cast<SpreadCellRange*>(std::malloc(sizeof(SpreadCellRange) * blocks.size()));
    if (!mem) return nullptr;
    // The caller gets a snapshot, which later changes of the selection do not alter.
    std::copy(blocks.begin(), blocks.end(), mem);
    if (count) *count = static_cast<int>(blocks.size());
    return mem;
}

// Must be the partner of the std::malloc in SSGetMultiSelBlocks. Null is accepted, so the result
// can be passed on without a test.
void SSFreeMultiSelBlocks(HANDLE blocks) { std::free(blocks); }

// ---------------------------------------------------------------------------
// Edit mode and clipboard

BOOL SSSetEditMode(HWND grid, BOOL on) {
    GRID_OR(FALSE);
    if (on) return g->EnterEdit() ? TRUE : FALSE;
    return g->LeaveEdit(true) ? TRUE : FALSE;
}

BOOL SSGetEditMode(HWND grid) {
    GRID_OR(FALSE);
    return g->Editing() ? TRUE : FALSE;
}

BOOL SSReplaceSel(HWND grid, const char* text) {
    GRID_OR(FALSE);
    return g->ReplaceEditSelection(Str(text)) ? TRUE : FALSE;
}

BOOL SSClipboardCopy(HWND grid) {
    GRID_OR(FALSE);
    return g->CopyToClipboard() ? TRUE : FALSE;
}

BOOL SSClipboardCut(HWND grid) {
    GRID_OR(FALSE);
    return g->CutToClipboard() ? TRUE : FALSE;
}

BOOL SSClipboardPaste(HWND grid) {
    GRID_OR(FALSE);
    return g->PasteFromClipboard() ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Ranges

BOOL SSCopyRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow) {
    GRID_OR(FALSE);
    // Copying and moving share CopyRange; the last argument alone makes it a move.
    return g->CopyRange(Range(col, row, col2, row2), destCol, destRow, false) ? TRUE : FALSE;
}

BOOL SSMoveRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow) {
    GRID_OR(FALSE);
    return g->CopyRange(Range(col, row, col2, row2), destCol, destRow, true) ? TRUE : FALSE;
}

BOOL SSSwapRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow) {
    GRID_OR(FALSE);
    return g->SwapRange(Range(col, row, col2, row2), destCol, destRow) ? TRUE : FALSE;
}

BOOL SSInsRowRange(HWND grid, int col, int row, int col2, int row2) {
    GRID_OR(FALSE);
    return g->InsertRows(Range(col, row, col2, row2)) ? TRUE : FALSE;
}

BOOL SSDelRowRange(HWND grid, int col, int row, int col2, int row2) {
    GRID_OR(FALSE);
    return g->DeleteRows(Range(col, row, col2, row2)) ? TRUE : FALSE;
}

BOOL SSInsColRange(HWND grid, int col, int row, int col2, int row2) {
    GRID_OR(FALSE);
    return g->InsertCols(Range(col, row, col2, row2)) ? TRUE : FALSE;
}

BOOL SSDelColRange(HWND grid, int col, int row, int col2, int row2) {
    GRID_OR(FALSE);
    return g->DeleteCols(Range(col, row, col2, row2)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Sheets

BOOL SSReset(HWND grid) {
    GRID_OR(FALSE);
    // Reset reports nothing, so TRUE only says that the window has a grid.
    g->Reset();
    return TRUE;
}

BOOL SSInsertSheets(HWND grid, int position, int count) {
    GRID_OR(FALSE);
    return g->InsertSheets(position, count) ? TRUE : FALSE;
}

BOOL SSDeleteSheets(HWND grid, int position, int count) {
    GRID_OR(FALSE);
    return g->DeleteSheets(position, count) ? TRUE : FALSE;
}

int SSGetSheetCount(HWND grid) {
    GRID_OR(0);
    return g->SheetCount();
}

BOOL SSSetSheet(HWND grid, int sheet) {
    GRID_OR(FALSE);
    // Later calls work on this sheet. Code that visits several sheets should keep the number from
    // SSGetSheet and set it back afterwards. The active sheet is held separately and has its own
    // pair of calls.
    return g->SetCurrentSheet(sheet) ? TRUE : FALSE;
}

int SSGetSheet(HWND grid) {
    GRID_OR(0);
    // Sheets count from 1, so the 0 returned without a grid is never a real sheet.
    return g->CurrentSheet();
}

BOOL SSSetActiveSheet(HWND grid, int sheet) {
    GRID_OR(FALSE);
    return g->SetActiveSheet(sheet) ? TRUE : FALSE;
}

int SSGetActiveSheet(HWND grid) {
    GRID_OR(0);
    return g->ActiveSheet();
}

BOOL SSSetSheetName(HWND grid, int sheet, const char* name) {
    GRID_OR(FALSE);
    SpreadSheetData* s = g->SheetAt(sheet);
    if (!s) return FALSE;
    // A null name is stored as an empty one.
    s->name = Str(name);
    return TRUE;
}

int SSGetSheetName(HWND grid, int sheet, char* buffer, int bufferSize) {
    GRID_OR(CopyOut({}, buffer, bufferSize));
    const SpreadSheetData* s = g->SheetAt(sheet);
    // A sheet that does not exist reads like one with an empty name: an empty buffer and 0.
    // SSGetSheetCount tells them apart.
    return CopyOut(s ? s->name : std::string(), buffer, bufferSize);
}
