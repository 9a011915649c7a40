#pragma once
// CSpreadSheet: one grid-control window put in place of a placeholder control
// of a dialog, with a cell cursor (Col, Row) and an opposite corner (Col2,
// Row2) through which most cell operations act.
//
// Columns and rows are 1-based; row 0 and column 0 are the headers; -1 stands
// for every column or every row. With BlockMode non-zero the block setters
// act on Col..Col2 x Row..Row2: SetLock, SetCursorText and SetCheckBoxCell
// always, SetBackColor and the other cell-type setters only while the grid's
// option 26 is on (SetRangeOption).
//
// Nothing here throws or reports to the user: getters give -1, 0x808080, an
// empty text or false when the grid fails, setters return false or leave the
// grid as it was.

#include "foundation/TSpread.h"

#include "platform/grid/Spread.h"

#include <cstdint>
#include <string>

class CSpreadSheet : public TSpread {
    DECLARE_DYNAMIC(CSpreadSheet)
public:
    CSpreadSheet() = default;
    ~CSpreadSheet() override = default;

    std::int32_t Row = -1;        // row of the cursor cell
    std::int32_t Row2 = -1;       // row of the block's opposite corner
    std::int32_t Col = -1;        // column of the cursor cell
    std::int32_t Col2 = -1;       // column of the block's opposite corner
    std::int32_t BlockMode = 0;   // non-zero: block operations act on the block
    CWnd* m_pOwner = nullptr;     // the dialog holding the grid

    // Replaces the owner's child control `id` by a grid window of the same id,
    // rectangle, style and place in the tab order. False when there is no such
    // control or the grid cannot be created.
    bool AttachToDlgItem(CWnd* owner, UINT id);

    int GetActiveCol() const;
    int GetActiveRow() const;
    bool GetRangeOption() const;
    bool GetOption25() const;
    COLORREF GetBackColor(int col, int row) const;
    std::string GetCellText(int col, int row) const;
    bool IsColHidden() const;
    bool HasMultiSelection() const;
    bool IsLocked() const;
    bool IsRowHidden() const;
    int GetSelectionLastRow() const;
    int GetSelectionFirstRow() const;
    // The selected block's corners as the grid gives them, else the active
    // cell in both; false when there is neither.
    bool GetSelection(SpreadCellCoord* first, SpreadCellCoord* second) const;
    int GetComboSelection() const;
    // The combo cell's items joined with TAB.
    std::string GetComboItems() const;

    // Grid message 0x50B: a key that the input method is still composing
    // (229) starts edit mode.
    LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);

    void SetRangeOption(bool on);
    void SetOption25(bool on);
    void SetCellColor(int col, int row, COLORREF back);
    void SetBackColor(COLORREF back);
    void SetBlockMode(int mode) { BlockMode = mode; }
    bool SetText(int col, int row, const std::string& text);
    void SetCol2(int col) { Col2 = col; }
    void SetCol(int col) { Col = col; }
    bool ShowCols(int first, int last, bool hide);
    void SetLock(bool lock);
    void SetRedraw(bool on);
    void SetRow2(int row) { Row2 = row; }
    void SetRow(int row) { Row = row; }
    void ShowRow(bool hide);
    bool ShowRows(int first, int last, bool hide);
    void SetOption15(bool on);
    // Option 33 from bit 0, option 32 from bit 1.
    void SetOptionPair(int value);
    void SetSelection(int col, int row, int col2, int row2);
    void SetCursorText(const std::string& text);
    bool SetButtonCell(const std::string& caption);
    bool SetColorButtonCell(const std::string& caption, COLORREF color);
    // The type SetButtonCell (face null) or SetColorButtonCell (*face) gives
    // the cursor's cells, for a caller that types many cells alike.
    static void MakeButtonType(SpreadCellType& type, const std::string& caption, const COLORREF* face);
    // pictures: normal, pressed, focused, focused pressed, disabled, disabled
    // pressed. value may be null (no value set).
    bool SetCheckBoxCell(const HBITMAP pictures[6], long style, const char* value, const char* caption);
    bool SetComboBoxCell(const std::string& items, long style, int visibleRows);
    void SetComboSelection(int index);
    bool SetEditCell(int maxLength, long style, int charSet, int charCase);

protected:
    DECLARE_MESSAGE_MAP()

    // Whether the cells the cursor addresses exist (the type builders start
    // every record afresh, so the current type is not copied).
    bool CursorCellsExist() const;
    // Assigns a type to the block or to the cursor cell.
    bool AssignCellType(const SpreadCellType& type, bool block);
    // Whether the range-aware setters act on the block.
    bool UsesRangeBlock() const { return BlockMode != 0 && GetRangeOption(); }

private:
    // The combo type made last, with what it was made from: a grid's combo
    // cells are mostly typed with one list over and over, whose items are
    // then split out once.
    struct ComboTypeMade {
        bool made = false;
        std::string items;
        long style = 0;
        int visibleRows = 0;
        SpreadCellType type;
    };
    ComboTypeMade m_lastCombo;
};
