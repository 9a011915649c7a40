// The cells of a sheet lie in rows of one cell per column, and cell types
// are kept once for the grid: cells and their own settings must follow
// every change of the counts and every moving range operation, and a type
// shared by many cells must stay each cell's own.

#include "GridFixture.h"

namespace {

COLORREF Back(HWND hwnd, int col, int row) {
    COLORREF back = 0;
    SSGetColor(hwnd, col, row, &back, nullptr);
    return back;
}

int TypeOf(HWND hwnd, int col, int row) {
    SpreadCellType t;
    SSGetCellType(hwnd, col, row, &t);
    return t.Type;
}

SpreadCellType Button(const char* caption) {
    SpreadCellType t;
    SSSetTypeButton(&t, 0, caption, nullptr, nullptr, 0, 1, nullptr);
    return t;
}

// A grid of 5 columns and 6 rows with texts, one own colour at (2, 3), a
// lock at (3, 4), a button at (4, 2), a column colour on column 5 and a row
// colour on row 6.
class GridLayoutTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Fill(5, 6);
        SSSetColor(hwnd, 2, 3, 0x0000FF, kSpreadColorKeep);
        SSSetLock(hwnd, 3, 4, TRUE);
        const SpreadCellType button = Button("go");
        SSSetCellType(hwnd, 4, 2, &button);
        SSSetColor(hwnd, 5, -1, 0x00FF00, kSpreadColorKeep);
        SSSetColor(hwnd, -1, 6, 0xFF0000, kSpreadColorKeep);
    }
};

}  // namespace

// What each moving operation leaves where: texts, the cells' own settings
// and the column and row settings (which stay where they are).
struct MoveCase {
    const char* name;
    BOOL (*op)(HWND, int, int, int, int);
    int col, row, col2, row2;
    // where the text and own settings of (2,3), (3,4), (4,2) are afterwards
    int colourAt[2], lockAt[2], buttonAt[2];
    const char* textAt23;   // text of (2, 3) afterwards
};

class GridMoveCases : public GridLayoutTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GridMoveCases, CellsMoveWithTheirOwnSettingsAndLayersStay) {
    const MoveCase& m = GetParam();
    ASSERT_TRUE(m.op(hwnd, m.col, m.row, m.col2, m.row2));
    EXPECT_EQ(Text(2, 3), m.textAt23);
    EXPECT_EQ(Back(hwnd, m.colourAt[0], m.colourAt[1]), 0x0000FFu) << "own colour";
    EXPECT_TRUE(SSGetLock(hwnd, m.lockAt[0], m.lockAt[1])) << "own lock";
    EXPECT_EQ(TypeOf(hwnd, m.buttonAt[0], m.buttonAt[1]), kSpreadTypeButton) << "own type";
    char caption[8] = {};
    SSGetButtonText(hwnd, m.buttonAt[0], m.buttonAt[1], caption, sizeof caption);
    EXPECT_STREQ(caption, "go");
    // Exactly one cell holds each own setting.
    int colours = 0, locks = 0, buttons = 0;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 5; ++c) {
            colours += Back(hwnd, c, r) == 0x0000FF;
            locks += SSGetLock(hwnd, c, r) != FALSE;
            buttons += TypeOf(hwnd, c, r) == kSpreadTypeButton;
        }
    EXPECT_EQ(colours, 1);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(buttons, 1);
    // A cell that did not move keeps its layers: column 1 of row 1 is
    // outside every block below.
    EXPECT_EQ(Text(1, 1), "r1c1");
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridMoveCases,
    ::testing::Values(
        // Two rows inserted at row 2 in columns 2..4: their cells move down by two.
        MoveCase{"InsertRows", SSInsRowRange, 2, 2, 4, 3, {2, 5}, {3, 6}, {4, 4}, ""},
        // Row 1 deleted in columns 2..4: cells below move up by one.
        MoveCase{"DeleteRows", SSDelRowRange, 2, 1, 4, 1, {2, 2}, {3, 3}, {4, 1}, "r4c2"},
        // A column inserted at column 2 in rows 2..4.
        MoveCase{"InsertCols", SSInsColRange, 2, 2, 2, 4, {3, 3}, {4, 4}, {5, 2}, ""},
        // Column 1 deleted in rows 2..4.
        MoveCase{"DeleteCols", SSDelColRange, 1, 2, 1, 4, {1, 3}, {2, 4}, {3, 2}, "r3c3"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(GridLayoutTest, ACellPushedOutIsGoneAndTheCellComingInIsEmpty) {
    // Row 6 carries a row colour; its cells take the resolved colour with them.
    ASSERT_TRUE(SSInsRowRange(hwnd, 1, 1, 5, 1));
    EXPECT_EQ(Text(1, 1), "");
    EXPECT_EQ(Back(hwnd, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Text(1, 6), "r5c1") << "row 5 moved to 6; the old row 6 is lost";
    EXPECT_EQ(Back(hwnd, 1, 6), 0xFFFFFFu) << "row 5's white came with its cell and is newer than the row colour";
    ASSERT_TRUE(SSDelRowRange(hwnd, 1, 1, 5, 2));
    EXPECT_EQ(Text(1, 6), "") << "the bottom rows come in empty";
    EXPECT_EQ(Text(1, 5), "");
    EXPECT_EQ(Back(hwnd, 1, 5), 0xFFFFFFu);
    EXPECT_EQ(Back(hwnd, 1, 6), 0xFF0000u) << "an empty cell coming in shows the row colour again";
    EXPECT_EQ(Back(hwnd, 5, 1), 0x00FF00u) << "column 5 keeps its colour";
}

TEST_F(GridTest, ColumnTypeThenCellTypeThenColumnTypeAgain) {
    SpreadCellType integer;
    SSSetTypeInteger(&integer, 0, 9);
    const SpreadCellType button = Button("b");
    SSSetCellType(hwnd, 2, -1, &integer);
    EXPECT_FALSE(SSSetData(hwnd, 2, 5, "x")) << "the column's type refuses a text";
    SSSetCellType(hwnd, 2, 5, &button);
    EXPECT_EQ(TypeOf(hwnd, 2, 5), kSpreadTypeButton);
    EXPECT_TRUE(SSSetData(hwnd, 2, 5, "x")) << "the cell's own type takes it";
    EXPECT_EQ(TypeOf(hwnd, 2, 6), kSpreadTypeInteger) << "the other cells keep the column's type";
    SSSetCellType(hwnd, 2, -1, &integer);
    EXPECT_EQ(TypeOf(hwnd, 2, 5), kSpreadTypeInteger) << "the later column setting wins over the cell";
    EXPECT_FALSE(SSSetData(hwnd, 2, 5, "y"));
    EXPECT_EQ(Text(2, 5), "x") << "the text stays";
    // A row setting in between, then the cell again.
    const SpreadCellType text = [] {
        SpreadCellType t;
        SSSetTypeStaticText(&t, 0);
        return t;
    }();
    SSSetCellType(hwnd, -1, 5, &text);
    EXPECT_EQ(TypeOf(hwnd, 2, 5), kSpreadTypeStaticText);
    EXPECT_EQ(TypeOf(hwnd, 3, 5), kSpreadTypeStaticText);
    EXPECT_EQ(TypeOf(hwnd, 2, 4), kSpreadTypeInteger);
    SSSetCellType(hwnd, 2, 5, &button);
    EXPECT_EQ(TypeOf(hwnd, 2, 5), kSpreadTypeButton);
    EXPECT_EQ(TypeOf(hwnd, 3, 5), kSpreadTypeStaticText);
}

TEST_F(GridTest, ASharedTypeChangedInOneCellStaysTheOthers) {
    SpreadCellType combo;
    SSSetTypeComboBoxEx(&combo, 0, "a\tb", 5, 0, 0, nullptr, FALSE);
    SSSetCellType(hwnd, 2, -1, &combo);
    SSSetCellType(hwnd, 3, 3, &combo);   // the same type once more, on one cell
    const std::string added = "c";
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added.c_str())), 2);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 3, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 4, CB_GETCOUNT, 0, 0), 2) << "the column's other cells";
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 3, 3, CB_GETCOUNT, 0, 0), 2) << "another cell of the same type";
    EXPECT_TRUE(SSSetData(hwnd, 2, 4, "b"));
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 4, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(SSSetData(hwnd, 2, 4, "c"));
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 4, CB_GETCURSEL, 0, 0), -1)
        << "the item added to (2, 3) is not in (2, 4)'s list";
}

TEST_F(GridTest, GrowthPastTheFirstSizeKeepsCellsInPlace) {
    Fill(3, 3);
    SSSetColor(hwnd, 3, 2, 0x123456, kSpreadColorKeep);
    SSSetColor(hwnd, -1, -1, 0x00AAAA, kSpreadColorKeep);   // every cell, those added later too
    SSSetColor(hwnd, 2, 2, 0x654321, kSpreadColorKeep);
    ASSERT_TRUE(SSSetMaxCols(hwnd, 40));
    ASSERT_TRUE(SSSetMaxRows(hwnd, 500));
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(Text(c, r), "r" + std::to_string(r) + "c" + std::to_string(c));
    EXPECT_EQ(Back(hwnd, 3, 2), 0x00AAAAu) << "the later whole-grid colour wins";
    EXPECT_EQ(Back(hwnd, 2, 2), 0x654321u);
    EXPECT_EQ(Back(hwnd, 40, 500), 0x00AAAAu);
    EXPECT_EQ(Text(4, 1), "");
    EXPECT_EQ(Text(40, 500), "");
    EXPECT_TRUE(SSSetData(hwnd, 40, 500, "far"));
    EXPECT_TRUE(SSSetData(hwnd, 40, 0, "head"));
    EXPECT_EQ(Text(40, 500), "far");
    // Rows and columns grown again one by one: nothing moves.
    for (int n = 41; n <= 45; ++n) ASSERT_TRUE(SSSetMaxCols(hwnd, n));
    EXPECT_EQ(Text(40, 500), "far");
    EXPECT_EQ(Text(40, 0), "head");
    EXPECT_EQ(Text(3, 3), "r3c3");
    EXPECT_EQ(Back(hwnd, 2, 2), 0x654321u);
    // Shrunk past them and grown again: they are gone.
    ASSERT_TRUE(SSSetMaxCols(hwnd, 39));
    ASSERT_TRUE(SSSetMaxCols(hwnd, 45));
    EXPECT_EQ(Text(40, 500), "");
    EXPECT_EQ(Text(40, 0), "");
    EXPECT_EQ(Text(3, 3), "r3c3");
    ASSERT_TRUE(SSSetMaxRows(hwnd, 1));
    ASSERT_TRUE(SSSetMaxRows(hwnd, 3));
    EXPECT_EQ(Text(1, 1), "r1c1");
    EXPECT_EQ(Text(1, 2), "");
    EXPECT_EQ(Back(hwnd, 2, 2), 0x00AAAAu) << "the cell's own colour went with its row";
}

TEST_F(GridTest, EachSheetHasItsOwnCounts) {
    Fill(3, 3);
    ASSERT_TRUE(SSInsertSheets(hwnd, 2, 1));
    ASSERT_TRUE(SSSetSheet(hwnd, 2));
    ASSERT_TRUE(SSSetMaxCols(hwnd, 30));
    EXPECT_TRUE(SSSetData(hwnd, 30, 10, "second"));
    EXPECT_FALSE(SSSetData(hwnd, 30, 11, "x"));
    ASSERT_TRUE(SSSetSheet(hwnd, 1));
    EXPECT_EQ(SSGetMaxCols(hwnd), 3);
    EXPECT_EQ(Text(3, 3), "r3c3");
    EXPECT_FALSE(SSSetData(hwnd, 30, 10, "x"));
    ASSERT_TRUE(SSSetSheet(hwnd, 2));
    EXPECT_EQ(Text(30, 10), "second");
    EXPECT_EQ(Text(3, 3), "");
}
