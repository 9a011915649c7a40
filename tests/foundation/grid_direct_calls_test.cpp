// The grid calls that other windows make directly on a wrapper's grid, where
// they rely on what the wrapper set up.

#include "grid_test_fixture.h"

namespace gridtest {
namespace {

using GridDirect = GridPageTest<CSpreadSheet>;

TEST_F(GridDirect, TypeCodesOfCellsTypedThroughTheWrapper) {
    Open();
    grid->Row = 1;
    grid->Col = 1;
    grid->SetButtonCell("b");
    grid->Col = 2;
    // The tab separates the list entries, so this makes item 0 "x" and item 1 "y".
    grid->SetComboBoxCell("x\ty", 0x110002, 20);
    grid->Col = 3;
    grid->SetEditCell(64, 0x20080, 0, 0);
    // The type codes in column order: button, combo box, edit field.
    const int expected[] = {10, 11, 2};
    for (int c = 1; c <= 3; ++c) {
        SpreadCellType t;
        ASSERT_TRUE(SSGetCellType(hwnd, c, 1, &t));
        EXPECT_EQ(t.Type, expected[c - 1]) << c;
    }
    char caption[256] = {};
    SSGetButtonText(hwnd, 1, 1, caption, sizeof caption);
    EXPECT_STREQ(caption, "b");
    grid->Col = 2;
    grid->SetComboSelection(1);
    char item[8] = {};
    // CB_GETLBTEXT returns the length of the text without its NUL, so 1 is the length of "y" and
    // not the index asked for.
    ASSERT_EQ(SSComboBoxSendMessage(hwnd, 2, 1, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item)), 1);
    EXPECT_STREQ(item, "y");
}

TEST_F(GridDirect, RedrawFlagSavedAndGivenBack) {
    Open();
    // Stands for an outer bulk update. The inner one below saves the flag, which is already off,
    // and must give back that value; switching redraw on at its end would let the outer update
    // flicker.
    grid->SetRedraw(false);
    const BOOL saved = SSGetBool(hwnd, 8);
    grid->SetRedraw(false);
    grid->SetText(1, 1, "bulk");
    grid->SetRedraw(saved != FALSE);
    EXPECT_FALSE(SSGetBool(hwnd, 8)) << "an outer bulk update keeps redraw off";
}

TEST_F(GridDirect, CountsAndLocksTheCallersRelyOn) {
    Open(4, 3);
    EXPECT_EQ(SSGetMaxCols(hwnd), 4);
    EXPECT_EQ(SSGetMaxRows(hwnd), 3);
    grid->SetText(1, 1, "x");
    SSSetMaxRows(hwnd, 0);
    EXPECT_EQ(SSGetMaxRows(hwnd), 0);
    // Raising the count again brings back the rows but not their texts.
    SSSetMaxRows(hwnd, 3);
    EXPECT_EQ(grid->GetCellText(1, 1), "") << "0 rows empties the grid";

    // Row -1 locks all of column 2, which is why cell (2, 3) counts as locked below.
    SSSetLock(hwnd, 2, -1, TRUE);
    grid->Col = 2;
    grid->Row = 3;
    EXPECT_TRUE(grid->IsLocked());
    // Edit mode starts in the active cell, so the locked cell is made active first.
    SSSetActiveCell(hwnd, 2, 3);
    EXPECT_FALSE(SSSetEditMode(hwnd, TRUE)) << "a locked cell cannot be edited";
    SSSetActiveCell(hwnd, 3, 2);
    EXPECT_EQ(grid->GetActiveCol(), 3);
    EXPECT_EQ(grid->GetActiveRow(), 2);
}

} // namespace
} // namespace gridtest
