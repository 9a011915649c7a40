// Cell types set through the cursor: push buttons, coloured buttons, check
// boxes, combo boxes and edit cells, on one cell, a block or a whole column.

#include "grid_test_fixture.h"

#include <iterator>

namespace gridtest {
namespace {

using GridTypes = GridPageTest<CSpreadSheet>;

// Checks that cell types set through the wrapper's cursor reach the right cells of the grid
// control. The tests place Col and Row, with Col2 and Row2 for a block, call a setter, and read
// the result back from the control. TypeOf and ButtonText take explicit coordinates and so don't
// depend on the cursor under test, whereas GetComboItems and GetComboSelection do read at the
// cursor. If the control can't give a type, TypeOf records a failure and the test goes on with the
// default one.
SpreadCellType TypeOf(HWND grid, int col, int row) {
    SpreadCellType t;
    EXPECT_TRUE(SSGetCellType(grid, col, row, &t));
    return t;
}

std::string ButtonText(HWND grid, int col, int row) {
    // Zero-filled, so a read that stores nothing yields an empty string.
    char buffer[256] = {};
    SSGetButtonText(grid, col, row, buffer, sizeof buffer);
    return buffer;
}

TEST_F(GridTypes, ButtonCellHasTheCaptionAndShadowOne) {
    Open();
    grid->Col = 5;
    grid->Row = 1;
    ASSERT_TRUE(grid->SetButtonCell("ON"));
    const SpreadCellType t = TypeOf(hwnd, 5, 1);
    EXPECT_EQ(t.Type, kSpreadTypeButton);
    EXPECT_EQ(t.Style, 0);
    EXPECT_EQ(t.ShadowSize, 1);
    EXPECT_EQ(t.ButtonType, 0);
    EXPECT_FALSE(t.HasColors);
    EXPECT_EQ(ButtonText(hwnd, 5, 1), "ON");
    // The neighbour must keep the edit type, which shows that only the cursor cell was changed.
    EXPECT_EQ(TypeOf(hwnd, 4, 1).Type, kSpreadTypeEdit);
}

TEST_F(GridTypes, ColourButtonCarriesTheFaceColourTwiceAndSystemShadows) {
    Open();
    grid->Col = 5;
    grid->Row = 1;
    ASSERT_TRUE(grid->SetColorButtonCell("OFF", 255));
    const SpreadCellType t = TypeOf(hwnd, 5, 1);
    EXPECT_EQ(t.Type, kSpreadTypeButton);
    ASSERT_TRUE(t.HasColors);
    EXPECT_EQ(t.Colors.Face, 255u);
    EXPECT_EQ(t.Colors.FacePressed, 255u);
    EXPECT_EQ(t.Colors.Shadow, 0x8000000Bu);
    EXPECT_EQ(t.Colors.Highlight, 0x8000000Bu);
    EXPECT_EQ(t.Colors.Text, 0u);
    EXPECT_EQ(ButtonText(hwnd, 5, 1), "OFF");
    // Going back to a plain button drops the colours.
    ASSERT_TRUE(grid->SetButtonCell("OFF"));
    EXPECT_FALSE(TypeOf(hwnd, 5, 1).HasColors);
}

TEST_F(GridTypes, CheckBoxColumnThroughRowMinusOneCoversRowsAddedLater) {
    Open(4, 3);
    // The handles are only compared. Alternating two values makes a swap of neighbouring pictures
    // show up in the loop below.
    HBITMAP off = reinterpret_cast<HBITMAP>(std::uintptr_t{0x1873});
    HBITMAP on = reinterpret_cast<HBITMAP>(std::uintptr_t{0x1874});
    const HBITMAP pictures[6] = {off, on, off, on, off, on};
    grid->Col = 2;
    // Row -1 addresses the whole column, so the type must also apply to rows 4 and 5, which exist
    // only after SSSetMaxRows.
    grid->Row = -1;
    ASSERT_TRUE(grid->SetCheckBoxCell(pictures, 0x200000, nullptr, nullptr));
    SSSetMaxRows(hwnd, 5);
    for (int r = 1; r <= 5; ++r) {
        const SpreadCellType t = TypeOf(hwnd, 2, r);
        EXPECT_EQ(t.Type, kSpreadTypeCheckBox) << r;
        EXPECT_EQ(t.Style, 0x200000);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(t.Pictures[i], pictures[i]);
            EXPECT_EQ(t.PictureKinds[i], 6);
        }
        EXPECT_EQ(grid->GetCellText(2, r), "") << "no value given";
    }
    EXPECT_EQ(TypeOf(hwnd, 1, 1).Type, kSpreadTypeEdit);
    EXPECT_EQ(TypeOf(hwnd, 3, 1).Type, kSpreadTypeEdit);
}

TEST_F(GridTypes, CheckBoxValueGoesToTheSameCells) {
    Open(4, 4);
    const HBITMAP pictures[6] = {};
    grid->SetBlockMode(1);   // check boxes use the block without option 26
    grid->Col = 1;
    grid->Row = 2;
    grid->Col2 = 2;
    grid->Row2 = 3;
    ASSERT_TRUE(grid->SetCheckBoxCell(pictures, 0x200000, "1", "tick"));
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            // The block covers columns 1 to 2 and rows 2 to 3, four of the sixteen cells. Walking
            // the whole grid also catches a type or value that spills outside it.
            const bool inside = c <= 2 && r >= 2 && r <= 3;
            EXPECT_EQ(TypeOf(hwnd, c, r).Type == kSpreadTypeCheckBox, inside) << c << "," << r;
            EXPECT_EQ(grid->GetCellText(c, r), inside ? "1" : "") << c << "," << r;
        }
    EXPECT_EQ(TypeOf(hwnd, 1, 2).Caption, "tick");
}

TEST_F(GridTypes, ComboCellDropsStyleFlag2AndGivesItsItemsJoinedWithTab) {
    Open();
    grid->Col = 3;
    grid->Row = 2;
    // Flag 2 is removed on the way to the cell: 0x110002 is stored as 0x110000.
    ASSERT_TRUE(grid->SetComboBoxCell("A\tB", 0x110002, 20));
    const SpreadCellType t = TypeOf(hwnd, 3, 2);
    EXPECT_EQ(t.Type, kSpreadTypeComboBox);
    EXPECT_EQ(t.Style, 0x110000);
    EXPECT_EQ(t.VisibleRows, 20);
    EXPECT_EQ(t.MaxEditLength, 0);
    EXPECT_EQ(t.ListWidth, 0);
    EXPECT_FALSE(t.AutoSearch);
    EXPECT_EQ(grid->GetComboItems(), "A\tB");

    EXPECT_EQ(grid->GetComboSelection(), -1);
    // Items count from 0, so 1 selects "B" of "A\tB".
    grid->SetComboSelection(1);
    EXPECT_EQ(grid->GetComboSelection(), 1);
    EXPECT_EQ(grid->GetCellText(3, 2), "B");
    // An index past the two items clears the selection; it neither keeps "B" nor stops at the last
    // item.
    grid->SetComboSelection(7);
    EXPECT_EQ(grid->GetComboSelection(), -1);
}

TEST_F(GridTypes, EachComboCellGetsTheListStyleAndRowsItWasGiven) {
    // One list given over and over, then changed in one part at a time and
    // back: every cell holds the type of its own call.
    struct Call {
        // The second call repeats the first; the next three change style, rows and items in turn.
        // The sixth goes back to the start, the seventh empties the list and the eighth restores
        // it, so a type reused from an earlier call is caught if any one part differs.
        const char* items;
        long style;
        int rows;
    } calls[] = {{"A\tB", 0x110002, 20}, {"A\tB", 0x110002, 20}, {"A\tB", 0x100000, 20}, {"A\tB", 0x100000, 8},
                 {"A\tC", 0x100000, 8},  {"A\tB", 0x110002, 20}, {"", 0x110002, 20},     {"A\tB", 0x110002, 20}};
    Open(10, 10);
    grid->Row = 2;
    for (int i = 0; i < static_cast<int>(std::size(calls)); ++i) {
        grid->Col = i + 1;
        ASSERT_TRUE(grid->SetComboBoxCell(calls[i].items, calls[i].style, calls[i].rows)) << i;
    }
    // The cursor is still on column 8, so the loop below also proves that a refused call leaves
    // that cell's type alone.
    EXPECT_FALSE(grid->SetComboBoxCell("A\tB", 0x110002, -1)) << "a refused list";
    // Reading starts only after all calls are made, so a cell altered by a later call would be
    // noticed.
    for (int i = 0; i < static_cast<int>(std::size(calls)); ++i) {
        grid->Col = i + 1;
        const SpreadCellType t = TypeOf(hwnd, i + 1, 2);
        EXPECT_EQ(t.Type, kSpreadTypeComboBox) << i;
        EXPECT_EQ(grid->GetComboItems(), calls[i].items) << i;
        EXPECT_EQ(t.Style, calls[i].style & ~2L) << i;
        EXPECT_EQ(t.VisibleRows, calls[i].rows) << i;
    }
    // Column 9 is unused so far. The refused call must not stop an acceptable list with the same
    // items and style from working right after it.
    grid->Col = 9;
    ASSERT_TRUE(grid->SetComboBoxCell("A\tB", 0x110002, 20)) << "the list made before the refused one";
    EXPECT_EQ(grid->GetComboItems(), "A\tB");
    EXPECT_EQ(TypeOf(hwnd, 9, 2).VisibleRows, 20);
}

TEST_F(GridTypes, ComboItemsOfAnEmptyComboOrAnotherCellAreEmpty) {
    Open();
    grid->Col = 1;
    grid->Row = 1;
    ASSERT_TRUE(grid->SetComboBoxCell("", 0x110002, 20));
    EXPECT_EQ(grid->GetComboItems(), "");
    grid->Col = 2;
    EXPECT_EQ(grid->GetComboItems(), "") << "not a combo cell";
    EXPECT_EQ(grid->GetComboSelection(), -1);
    grid->Col = 1;
    // Two tabs in a row enclose an empty item, giving three items: "日本", "" and "Z". Joining them
    // again must not drop the middle one.
    ASSERT_TRUE(grid->SetComboBoxCell("日本\t\tZ", 0x110002, 20));
    EXPECT_EQ(grid->GetComboItems(), "日本\t\tZ") << "an empty item keeps its place";
}

TEST_F(GridTypes, EditCellTakesLengthCharacterSetAndCase) {
    Open();
    grid->Col = 1;
    grid->Row = 1;
    // The cell is a combo first, so that the empty item list checked below shows the edit type
    // replacing the old one completely.
    ASSERT_TRUE(grid->SetComboBoxCell("A", 0x110002, 20));
    ASSERT_TRUE(grid->SetEditCell(64, 0x20080, 0, 1));
    const SpreadCellType t = TypeOf(hwnd, 1, 1);
    EXPECT_EQ(t.Type, kSpreadTypeEdit);
    EXPECT_EQ(t.Style, 0x20080);
    EXPECT_EQ(t.MaxLength, 64);
    EXPECT_EQ(t.CharSet, 0);
    EXPECT_EQ(t.CharCase, 1);
    EXPECT_TRUE(t.Items.empty());
    EXPECT_FALSE(grid->SetEditCell(-1, 0x20080, 0, 0)) << "the builder refuses a negative length";
}

TEST_F(GridTypes, RangeTypeSettersUseTheBlockOnlyWithOption26) {
    Open();
    grid->SetBlockMode(1);
    grid->Col = 2;
    grid->Row = 2;
    grid->Col2 = 3;
    grid->Row2 = 3;
    ASSERT_TRUE(grid->SetButtonCell("x"));
    EXPECT_EQ(TypeOf(hwnd, 2, 2).Type, kSpreadTypeButton);
    // Block mode alone isn't enough for these setters: with the range option off, (3,3) stays an
    // edit cell although the block includes it.
    EXPECT_EQ(TypeOf(hwnd, 3, 3).Type, kSpreadTypeEdit) << "option 26 off: the cursor cell alone";

    // The block set above is still in force, so turning the option on is the only difference.
    grid->SetRangeOption(true);
    ASSERT_TRUE(grid->SetComboBoxCell("P\tQ", 0x110002, 20));
    for (int r = 2; r <= 3; ++r)
        for (int c = 2; c <= 3; ++c) EXPECT_EQ(TypeOf(hwnd, c, r).Type, kSpreadTypeComboBox) << c << "," << r;
    EXPECT_EQ(TypeOf(hwnd, 4, 3).Type, kSpreadTypeEdit);
    ASSERT_TRUE(grid->SetColorButtonCell("c", 0x00FF00));
    ASSERT_TRUE(grid->SetEditCell(8, 0, 0, 0));
    // (3,3) is the corner farthest from the cursor cell (2,2), so the length of 8 there shows that
    // the edit type covered the block.
    EXPECT_EQ(TypeOf(hwnd, 3, 3).MaxLength, 8);
}

TEST_F(GridTypes, ACursorOutsideTheGridChangesNothing) {
    Open(5, 6);
    // The grid has 5 columns, so column 6 lies just beyond the last one.
    grid->Col = 6;
    grid->Row = 1;
    const HBITMAP pictures[6] = {};
    EXPECT_FALSE(grid->SetButtonCell("x"));
    EXPECT_FALSE(grid->SetColorButtonCell("x", 1));
    EXPECT_FALSE(grid->SetCheckBoxCell(pictures, 0x200000, "1", nullptr));
    EXPECT_FALSE(grid->SetComboBoxCell("A", 0x110002, 20));
    EXPECT_FALSE(grid->SetEditCell(64, 0x20080, 0, 0));
    // Adding column 6 afterwards brings the refused cell into being. It must be a plain edit cell
    // without the "1" given to the check box, so nothing was kept for it.
    SSSetMaxCols(hwnd, 6);
    EXPECT_EQ(TypeOf(hwnd, 6, 1).Type, kSpreadTypeEdit);
    EXPECT_EQ(grid->GetCellText(6, 1), "");
}

} // namespace
} // namespace gridtest
