/*
 * Puts a grid window into a dialog and turns method calls into calls of the grid's SS functions on
 * m_hWnd, so AttachToDlgItem has to succeed before the rest is of use. Callers first set Col, Row
 * and, for a block, Col2, Row2 and BlockMode, then call a setter that reads them. These fields are
 * separate from the grid's own active cell and selection, which the active-cell and selection
 * getters ask the grid for. Cell types are built in a SpreadCellType record and then given to the
 * cell or block through AssignCellType.
 */
#include "foundation/SpreadSheet.h"

#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Window.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kOptionRedraw = 8;
constexpr int kOptionMultiBlocks = 15;
constexpr int kOptionProcessTab = 21;
constexpr int kOptionAutoClipboard = 25;
constexpr int kOptionRange = 26;
constexpr int kOptionColResize = 32;
constexpr int kOptionRowResize = 33;
constexpr UINT kImeProcessKey = 229;
constexpr DWORD kGridExtraStyle = 0x1000;
// Stands for "no colour could be read"; a cell really painted in this grey gives the same result.
constexpr COLORREF kUnknownColor = 0x808080;
constexpr int kPictureBitmap = 6;

} // namespace

IMPLEMENT_DYNAMIC(CSpreadSheet, TSpread)

BEGIN_MESSAGE_MAP(CSpreadSheet, TSpread)
    ON_MESSAGE(kSpreadNotifyKeyDown, OnImeChar)
END_MESSAGE_MAP()

bool CSpreadSheet::AttachToDlgItem(CWnd* owner, UINT id) {
    // Stored before the checks, so the owner is remembered even when attaching fails.
    m_pOwner = owner;
    if (!owner || !::IsWindow(owner->m_hWnd)) return false;
    HWND placeholder = ::GetDlgItem(owner->m_hWnd, static_cast<int>(id));
    if (!placeholder) return false;

    // The window just before the placeholder keeps the grid's place in the tab order.
    HWND before = nullptr;
    // Children are walked in Z order, which is also the dialog's tab order. If the placeholder is
    // the first child, before stays null and the grid is put at the top instead.
    for (HWND w = ::GetWindow(owner->m_hWnd, GW_CHILD); w && w != placeholder; w = ::GetWindow(w, GW_HWNDNEXT))
        before = w;

    RECT rect{};
    ::GetWindowRect(placeholder, &rect);
    // GetWindowRect gives screen coordinates while a child window is created in its parent's
    // client coordinates, so both corners are converted.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(owner->m_hWnd, &corners[0]);
    ::ScreenToClient(owner->m_hWnd, &corners[1]);
    rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Rectangle, style and neighbour must be read before the placeholder is destroyed, because its
    // handle is invalid afterwards. From that point on a failure leaves the dialog with neither
    // the placeholder nor a working grid.
    const DWORD style = static_cast<DWORD>(::GetWindowLong(placeholder, GWL_STYLE));
    ::DestroyWindow(placeholder);

    if (!CreateEx(0, kSpreadControlClass, "", style | WS_BORDER | kGridExtraStyle, rect, owner, id)) return false;
    if (!::IsWindow(m_hWnd)) return false;

    ::SetWindowPos(m_hWnd, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The style comes from the placeholder, which may lack WS_TABSTOP; without it the Tab key
    // would not reach the grid.
    if (!(GetStyle() & WS_TABSTOP)) ModifyStyle(0, WS_TABSTOP);

    // WM_GETFONT gives null when the dialog uses the system font; the grid then keeps the font it
    // has.
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(owner->m_hWnd, WM_GETFONT, 0, 0));
    if (font) SSSetFont(m_hWnd, -1, -1, font, FALSE);
    SSSetBool(m_hWnd, kOptionProcessTab, TRUE);
    return true;
}

int CSpreadSheet::GetActiveCol() const {
    int col = -1, row = -1;
    if (!SSGetActiveCell(m_hWnd, &col, &row)) return -1;
    return col;
}

int CSpreadSheet::GetActiveRow() const {
    int col = -1, row = -1;
    if (!SSGetActiveCell(m_hWnd, &col, &row)) return -1;
    return row;
}

bool CSpreadSheet::GetRangeOption() const { return SSGetBool(m_hWnd, kOptionRange) != FALSE; }
bool CSpreadSheet::GetOption25() const { return SSGetBool(m_hWnd, kOptionAutoClipboard) != FALSE; }

COLORREF CSpreadSheet::GetBackColor(int col, int row) const {
    COLORREF back = 0;
    if (!SSGetColor(m_hWnd, col, row, &back, nullptr)) return kUnknownColor;
    return back;
}

std::string CSpreadSheet::GetCellText(int col, int row) const {
    const int length = SSGetDataLen(m_hWnd, col, row);
    if (length <= 0) return {};
    // One character more than the data length, for the terminating NUL. The result is built as a C
    // string and so ends at the first NUL in the data.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    SSGetData(m_hWnd, col, row, buffer.data(), length + 1);
    return std::string(buffer.data());
}

bool CSpreadSheet::IsColHidden() const { return SSIsColHidden(m_hWnd, Col) != FALSE; }

bool CSpreadSheet::HasMultiSelection() const {
    int count = 0;
    // The grid hands over a handle that has to be freed here, although only the count is wanted.
    // One block is enough for true.
    HANDLE blocks = SSGetMultiSelBlocks(m_hWnd, &count);
    if (!blocks) return false;
    SSFreeMultiSelBlocks(blocks);
    return count > 0;
}

bool CSpreadSheet::IsLocked() const { return SSGetLock(m_hWnd, Col, Row) != FALSE; }
bool CSpreadSheet::IsRowHidden() const { return SSIsRowHidden(m_hWnd, Row) != FALSE; }

int CSpreadSheet::GetSelectionLastRow() const {
    SpreadCellCoord first, second;
    // The corners may come in either order, so the larger row is taken: corners in rows 7 and 3
    // give 7 here and 3 in GetSelectionFirstRow. Without a block both fall back to the active row.
    if (SSGetSelectBlock(m_hWnd, &first, &second)) return std::max(first.Row, second.Row);
    return GetActiveRow();
}

int CSpreadSheet::GetSelectionFirstRow() const {
    SpreadCellCoord first, second;
    if (SSGetSelectBlock(m_hWnd, &first, &second)) return std::min(first.Row, second.Row);
    return GetActiveRow();
}

// Works on local corners, so either pointer may be null, and neither target is written when the
// result is false.
bool CSpreadSheet::GetSelection(SpreadCellCoord* first, SpreadCellCoord* second) const {
    SpreadCellCoord a, b;
    if (!SSGetSelectBlock(m_hWnd, &a, &b)) {
        int col = -1, row = -1;
        if (!SSGetActiveCell(m_hWnd, &col, &row)) return false;
        a = b = SpreadCellCoord{col, row};
    }
    if (first) *first = a;
    if (second) *second = b;
    return true;
}

int CSpreadSheet::GetComboSelection() const {
    return static_cast<int>(SSComboBoxSendMessage(m_hWnd, Col, Row, CB_GETCURSEL, 0, 0));
}

std::string CSpreadSheet::GetComboItems() const {
    const LRESULT count = SSComboBoxSendMessage(m_hWnd, Col, Row, CB_GETCOUNT, 0, 0);
    std::string items;
    // Empty items keep their place: "A", "" and "C" give "A\t\tC". A negative count, as combo
    // boxes return on error, skips the loop and gives an empty text.
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SSComboBoxSendMessage(m_hWnd, Col, Row, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::string item;
        if (length > 0) {
            std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
            SSComboBoxSendMessage(m_hWnd, Col, Row, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                  reinterpret_cast<LPARAM>(buffer.data()));
            item = buffer.data();
        }
        if (i > 0) items += '\t';
        items += item;
    }
    return items;
}

LRESULT CSpreadSheet::OnImeChar(WPARAM, LPARAM lParam) {
    // The key code is in the low 16 bits of lParam. A cell already in edit mode is left alone, so
    // that typing under way is not started again.
    if ((static_cast<std::uintptr_t>(lParam) & 0xFFFF) == kImeProcessKey && !SSGetEditMode(m_hWnd))
        SSSetEditMode(m_hWnd, TRUE);
    return 0;
}

void CSpreadSheet::SetRangeOption(bool on) { SSSetBool(m_hWnd, kOptionRange, on ? TRUE : FALSE); }
void CSpreadSheet::SetOption25(bool on) { SSSetBool(m_hWnd, kOptionAutoClipboard, on ? TRUE : FALSE); }

void CSpreadSheet::SetCellColor(int col, int row, COLORREF back) {
    COLORREF oldBack = 0, fore = kSpreadColorKeep;
    // SSSetColor takes both colours at once, so the text colour is read first and passed back
    // unchanged. If the read fails, fore is reset in case the call has already altered it.
    if (!SSGetColor(m_hWnd, col, row, &oldBack, &fore)) fore = kSpreadColorKeep;
    SSSetColor(m_hWnd, col, row, back, fore);
}

void CSpreadSheet::SetBackColor(COLORREF back) {
    // A cursor on a whole row or column (-1) has no colours to read: the text
    // colours stay as they are.
    COLORREF oldBack = 0, fore = kSpreadColorKeep;
    if (!SSGetColor(m_hWnd, Col, Row, &oldBack, &fore)) fore = kSpreadColorKeep;
    // The text colour read from the cursor cell goes to the whole block, so a block with mixed
    // text colours ends up with one.
    if (UsesRangeBlock())
        SSSetColorRange(m_hWnd, Col, Row, Col2, Row2, back, fore);
    else
        SSSetColor(m_hWnd, Col, Row, back, fore);
}

bool CSpreadSheet::SetText(int col, int row, const std::string& text) {
    // One cell and a text without a NUL (which would end it) go straight to
    // the grid's model, without a copy of the text; the rest as SSSetData
    // takes them.
    if (col != -1 && row != -1 && text.find('\0') == std::string::npos) {
        SpreadGrid* g = SpreadGridFromWindow(m_hWnd);
        return g && g->SetText(col, row, text);
    }
    return SSSetData(m_hWnd, col, row, text.c_str()) != FALSE;
}

bool CSpreadSheet::ShowCols(int first, int last, bool hide) {
    // Header column 0 and the "all" value -1 are refused as a start. An empty range such as 5 to 4
    // does nothing and returns true.
    if (first <= 0 || last > SSGetMaxCols(m_hWnd)) return false;
    for (int c = first; c <= last; ++c) {
        // The shared cursor moves along and is not put back. Callers that go on using Col must set
        // it again.
        Col = c;
        if (!SSShowCol(m_hWnd, c, hide ? FALSE : TRUE)) return false;
    }
    return true;
}

void CSpreadSheet::SetLock(bool lock) {
    if (BlockMode != 0)
        SSSetLockRange(m_hWnd, Col, Row, Col2, Row2, lock ? TRUE : FALSE);
    else
        SSSetLock(m_hWnd, Col, Row, lock ? TRUE : FALSE);
}

void CSpreadSheet::SetRedraw(bool on) {
    // The window's redraw flag and the grid's own redraw option are switched together. A call with
    // false needs a later one with true, or the grid does not resume painting.
    if (m_hWnd) ::SendMessage(m_hWnd, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    SSSetBool(m_hWnd, kOptionRedraw, on ? TRUE : FALSE);
}

// The argument means the opposite of the method's name: true hides the row, so it is inverted for
// SSShowRow.
void CSpreadSheet::ShowRow(bool hide) { SSShowRow(m_hWnd, Row, hide ? FALSE : TRUE); }

bool CSpreadSheet::ShowRows(int first, int last, bool hide) {
    if (first <= 0 || last > SSGetMaxRows(m_hWnd)) return false;
    for (int r = first; r <= last; ++r) {
        // As in ShowCols, the cursor moves along. For rows 4 to 6 Row ends at 6; if the grid
        // refuses row 5, Row stays at 5 and row 4 is already changed.
        Row = r;
        if (!SSShowRow(m_hWnd, r, hide ? FALSE : TRUE)) return false;
    }
    return true;
}

void CSpreadSheet::SetOption15(bool on) { SSSetBool(m_hWnd, kOptionMultiBlocks, on ? TRUE : FALSE); }

// Both options are written on each call, so one cannot be changed alone: 2 turns option 32 on and
// option 33 off, 3 turns both on and 0 both off.
void CSpreadSheet::SetOptionPair(int value) {
    SSSetBool(m_hWnd, kOptionRowResize, (value & 1) ? TRUE : FALSE);
    SSSetBool(m_hWnd, kOptionColResize, (value & 2) ? TRUE : FALSE);
}

void CSpreadSheet::SetSelection(int col, int row, int col2, int row2) {
    SSSetSelectBlock(m_hWnd, col, row, col2, row2);
}

void CSpreadSheet::SetCursorText(const std::string& text) {
    if (BlockMode != 0)
        SSSetDataRange(m_hWnd, Col, Row, Col2, Row2, text.c_str());
    else
        SSSetData(m_hWnd, Col, Row, text.c_str());
}

// The cell-type setters ask this before they build a type. With Col 3 and Row -1 the header cell
// (3, 0) is tested; a type code of -1 means there is no such cell.
bool CSpreadSheet::CursorCellsExist() const {
    // A -1 cursor addresses a whole column, row or the grid; its header cell
    // stands for it.
    return SSGetCellTypeCode(m_hWnd, Col < 0 ? 0 : Col, Row < 0 ? 0 : Row) != -1;
}

// The caller decides about the block because the setters differ: the check box setter goes by
// BlockMode alone, while the button, combo and edit setters pass UsesRangeBlock.
bool CSpreadSheet::AssignCellType(const SpreadCellType& type, bool block) {
    if (block) return SSSetCellTypeRange(m_hWnd, Col, Row, Col2, Row2, &type) != FALSE;
    return SSSetCellType(m_hWnd, Col, Row, &type) != FALSE;
}

void CSpreadSheet::MakeButtonType(SpreadCellType& type, const std::string& caption, const COLORREF* face) {
    if (!face) {
        SSSetTypeButton(&type, 0, caption.c_str(), nullptr, nullptr, 0, 1, nullptr);
        return;
    }
    SpreadButtonColors colors;
    // Both states get the same colour, so the face keeps its colour while the button is pressed.
    colors.Face = *face;
    colors.FacePressed = *face;
    colors.Shadow = 0x8000000B;
    colors.Highlight = 0x8000000B;
    colors.Text = 0;
    SSSetTypeButton(&type, 0, caption.c_str(), nullptr, nullptr, 0, 1, &colors);
}

bool CSpreadSheet::SetButtonCell(const std::string& caption) {
    SpreadCellType type;
    if (!CursorCellsExist()) return false;
    MakeButtonType(type, caption, nullptr);
    return AssignCellType(type, UsesRangeBlock());
}

bool CSpreadSheet::SetColorButtonCell(const std::string& caption, COLORREF color) {
    SpreadCellType type;
    if (!CursorCellsExist()) return false;
    MakeButtonType(type, caption, &color);
    return AssignCellType(type, UsesRangeBlock());
}

bool CSpreadSheet::SetCheckBoxCell(const HBITMAP pictures[6], long style, const char* value, const char* caption) {
    SpreadCellType type;
    if (!CursorCellsExist()) return false;
    // Zeroed first, so a null pictures pointer gives six null bitmaps. A non-null one must point
    // to six handles, since all six are copied.
    HBITMAP p[6] = {};
    if (pictures) std::copy(pictures, pictures + 6, p);
    if (!SSSetTypeCheckBox(&type, style, caption, p[0], kPictureBitmap, p[1], kPictureBitmap, p[2], kPictureBitmap,
                           p[3], kPictureBitmap, p[4], kPictureBitmap, p[5], kPictureBitmap))
        return true;
    // One flag serves both the type and the value, so they go to the same cells.
    const bool block = BlockMode != 0;
    const bool assigned = AssignCellType(type, block);
    if (!value) return assigned;
    if (block)
        SSSetValueRange(m_hWnd, Col, Row, Col2, Row2, value);
    else
        SSSetValue(m_hWnd, Col, Row, value);
    return true;
}

bool CSpreadSheet::SetComboBoxCell(const std::string& items, long style, int visibleRows) {
    if (!CursorCellsExist()) return false;
    ComboTypeMade& last = m_lastCombo;
    // The key is the style as passed in, before the builder call clears the bit of value 2. Styles
    // 1 and 3 thus build the same type but count as different and cause a rebuild.
    if (!last.made || last.style != style || last.visibleRows != visibleRows || last.items != items) {
        // Cleared before the builder writes into the kept record. If it fails, the half-made type
        // is not reused for the old list, and the next call builds again.
        last.made = false;
        // The builder takes the list up to its first NUL, as from a C string.
        if (!SSSetTypeComboBoxEx(&last.type, style & ~2L, items.c_str(), visibleRows, 0, 0, nullptr, FALSE))
            return false;
        last.items = items;
        last.style = style;
        last.visibleRows = visibleRows;
        last.made = true;
    }
    return AssignCellType(last.type, UsesRangeBlock());
}

void CSpreadSheet::SetComboSelection(int index) {
    SSComboBoxSendMessage(m_hWnd, Col, Row, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool CSpreadSheet::SetEditCell(int maxLength, long style, int charSet, int charCase) {
    SpreadCellType type;
    if (!CursorCellsExist()) return false;
    // The cell is changed only by the last step, so a missing cell or a refused type leaves it as
    // it was.
    if (!SSSetTypeEdit(&type, style, maxLength, charSet, charCase)) return false;
    return AssignCellType(type, UsesRangeBlock());
}
