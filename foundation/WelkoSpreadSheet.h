#pragma once
// WelkoSpreadSheet: the editable grid of the option pages. On top of
// CSpreadSheet it has the keyboard shortcuts of a spreadsheet (Ctrl+C/X/V,
// Ctrl+Insert, Shift+Insert, Delete, F2), a context menu with cut, copy and
// paste (commands 1025, 1026, 1027, captions from the product's resource
// strings of those numbers), a paste that fills the selection from TAB- and
// line-separated text, and the notifications to the owning page:
//   0x508  sent once for every cell a paste writes (wParam the grid's control
//          id, lParam the address of {column, row}, two int32 values);
//   0x5F1  posted at the first change (wParam 0, lParam 0); the page clears
//          m_firstChange to be told of the next one.

#include "foundation/SpreadSheet.h"

#include <cstdint>

class CMenu;

// The message the grid posts to its parent at the first change.
constexpr UINT kWelkoGridFirstChange = 0x5F1;

class WelkoSpreadSheet : public CSpreadSheet {
    DECLARE_DYNCREATE(WelkoSpreadSheet)
public:
    WelkoSpreadSheet() = default;
    ~WelkoSpreadSheet() override;

    CMenu* m_pPopupMenu = nullptr;     // the context menu, made on first use
    std::int32_t m_firstChange = 0;    // 1 once the first change was reported

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGridKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridRightClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnDataChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnOption25Off(WPARAM wParam, LPARAM lParam);
    LRESULT OnOption25On(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Copy and cut outside edit mode: the selection widened to whole rows or
    // columns, handed to the grid's clipboard call, then selected as before.
    void ClipboardBlock(bool cut);
    void ReportFirstChange();
    void WritePastedCell(int col, int row, const std::string& value);
};
