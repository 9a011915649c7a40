// Combo-box messages, sheets and range operations.

#include "GridFixture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Checks combo cells driven by CB_ messages, several sheets in one grid, and range operations that
// carry formats along with contents. A combo cell's text and its selected item follow each other,
// so the tests change one and read the other, also after the list or the cell type changes.
// ItemText asks for an item's length first and then reads it into a buffer of that size, giving
// "<err>" for a bad index. In the sheet tests, SSSetSheet picks the sheet that later cell calls
// work on, while the active sheet is kept separately.
std::string ItemText(HWND g, int col, int row, int index) {
    const LRESULT len = SSComboBoxSendMessage(g, col, row, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // A failed length query gives a negative value, which must be caught before the casts below
    // turn it into a huge size.
    if (len < 0) return "<err>";
    // The length leaves out the terminating null, which CB_GETLBTEXT also writes; the resize
    // afterwards cuts it off again. "OFF" needs four bytes and ends up as three.
    std::string s(static_cast<std::size_t>(len) + 1, '\0');
    SSComboBoxSendMessage(g, col, row, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(len));
    return s;
}
}  // namespace

class ComboTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        SpreadCellType t;
        // Tabs separate the items, giving indexes 0 to 2. Cell (5, 2) beside it stays a plain cell
        // for the negative checks.
        SSSetTypeComboBoxEx(&t, 0x110000, "1ノッチ\t2ノッチ\tOFF", 20, 0, 0, nullptr, FALSE);
        SSSetCellType(hwnd, 6, 2, &t);
    }
};

TEST_F(ComboTest, ItemsCountSelectionAndTexts) {
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), -1) << "nothing selected yet";
    EXPECT_EQ(ItemText(hwnd, 6, 2, 0), "1ノッチ");
    EXPECT_EQ(ItemText(hwnd, 6, 2, 2), "OFF");
    // Index 3 is one past the last of the three items.
    EXPECT_EQ(ItemText(hwnd, 6, 2, 3), "<err>");
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(6, 2), "2ノッチ") << "the cell's text is the selected item";
    // An index outside the list is answered with -1 and also takes away the selection made before.
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_SETCURSEL, 7, 0), -1);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), -1) << "a bad index clears";
    SSSetData(hwnd, 6, 2, "OFF");
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), 2) << "text selects its item";
    // A start index of -1 searches the list from its top.
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>("2ノッチ")), 1);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 5, 2, CB_GETCOUNT, 0, 0), -1) << "not a combo cell";
}

TEST_F(ComboTest, AddDeleteResetKeepTheSelectionRight) {
    SSComboBoxSendMessage(hwnd, 6, 2, CB_SETCURSEL, 2, 0);
    // The new item goes to the end, so it gets index 3 and the selected "OFF" stays at 2.
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ON")), 3);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), 2);
    // With item 0 gone, "OFF" moves from index 2 to 1. The selection has to move with it, or it
    // would point at "ON".
    SSComboBoxSendMessage(hwnd, 6, 2, CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), 1) << "follows its item";
    EXPECT_EQ(Text(6, 2), "OFF");
    SSComboBoxSendMessage(hwnd, 6, 2, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ComboTest, UserOpensAndClosesTheList) {
    // Selecting by message sends no data change: the single one counted below comes from the
    // choice made in the open list.
    SSComboBoxSendMessage(hwnd, 6, 2, CB_SETCURSEL, 0, 0);
    SSSetActiveCell(hwnd, 6, 2);
    ASSERT_TRUE(grid->OpenComboList());
    EXPECT_EQ(Count(kSpreadNotifyComboOpen), 1);
    ASSERT_TRUE(grid->CloseComboList(2));
    EXPECT_EQ(Count(kSpreadNotifyComboClose), 1);
    EXPECT_EQ(Count(kSpreadNotifyDataChange), 1);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 6, 2, CB_GETCURSEL, 0, 0), 2);
    // Closing with -1 notifies the close but chooses nothing, so the cell's text is left alone.
    grid->OpenComboList();
    grid->CloseComboList(-1);
    EXPECT_EQ(Count(kSpreadNotifyComboClose), 2);
    EXPECT_EQ(Count(kSpreadNotifyDataChange), 1) << "closed without a choice";
    SSSetLock(hwnd, 6, 2, TRUE);
    EXPECT_FALSE(grid->OpenComboList()) << "a locked combo does not open";
    // Cell (5, 2) is not a combo, so there is no list to open.
    SSSetActiveCell(hwnd, 5, 2);
    EXPECT_FALSE(grid->OpenComboList());
}

TEST_F(GridTest, SheetsFilledInTurnFromTheLast) {
    // Fill the current sheet, then insert one before it: sheet n ends with source n.
    ASSERT_TRUE(SSReset(hwnd));
    EXPECT_EQ(SSGetSheetCount(hwnd), 1);
    const char* sources[] = {"PS2 R-S", "PS2 T-N", "PS3 U-V-W"};
    // Sheet 1 stays the current one throughout. Each insert before it pushes the filled sheet up
    // by one and leaves a new sheet to fill: "PS3 U-V-W" starts as sheet 1 and ends as sheet 3.
    for (int i = 2; i >= 0; --i) {
        SSSetMaxCols(hwnd, 5);
        // The source with index i ends on sheet i + 1, so its 2 + i rows are the 1 + s checked
        // below: sheet 3 has 4.
        SSSetMaxRows(hwnd, 2 + i);
        SSSetData(hwnd, 1, 1, sources[i]);
        // No insert after the last source, or an empty fourth sheet would stand in front.
        if (i > 0) {
            ASSERT_TRUE(SSInsertSheets(hwnd, 1, 1));
        }
    }
    ASSERT_EQ(SSGetSheetCount(hwnd), 3);
    for (int s = 1; s <= 3; ++s) {
        SSSetSheetName(hwnd, s, sources[s - 1]);
        SSSetSheet(hwnd, s);
        EXPECT_EQ(Text(1, 1), sources[s - 1]) << s;
        EXPECT_EQ(SSGetMaxRows(hwnd), 1 + s) << "each sheet keeps its own counts";
    }
    char name[64];
    // The return value is the length of the name without its terminating null.
    EXPECT_EQ(SSGetSheetName(hwnd, 3, name, 64), 9);
    EXPECT_STREQ(name, "PS3 U-V-W");
    EXPECT_TRUE(SSSetActiveSheet(hwnd, 2));
    EXPECT_EQ(SSGetActiveSheet(hwnd), 2);
    // Sheet 3 is still current from the last pass of the loop above.
    EXPECT_EQ(SSGetSheet(hwnd), 3) << "active and current sheet are separate";
    EXPECT_FALSE(SSSetSheet(hwnd, 4));
    // With three sheets, position 4 would follow the last one; 5 would leave a gap.
    EXPECT_FALSE(SSInsertSheets(hwnd, 5, 1));
    EXPECT_TRUE(SSDeleteSheets(hwnd, 1, 2));
    EXPECT_EQ(SSGetSheetCount(hwnd), 1);
    EXPECT_FALSE(SSDeleteSheets(hwnd, 1, 1)) << "the last sheet stays";
    SSReset(hwnd);
    SSGetSheetName(hwnd, 1, name, 64);
    EXPECT_STREQ(name, "Sheet1");
    EXPECT_EQ(Text(1, 1), "");
}

TEST_F(GridTest, NewSheetsGetUnusedNames) {
    // Position 2 in a grid of one sheet appends both new sheets after "Sheet1".
    SSInsertSheets(hwnd, 2, 2);
    char name[32];
    SSGetSheetName(hwnd, 2, name, 32);
    EXPECT_STREQ(name, "Sheet2");
    SSGetSheetName(hwnd, 3, name, 32);
    EXPECT_STREQ(name, "Sheet3");
}

TEST_F(GridTest, RangesMoveContentsWithFormats) {
    Fill(4, 6);
    // Row 2 gets a colour, a lock and a cell type in three different columns, so each kind of
    // format can be followed through the moves.
    SSSetColor(hwnd, 2, 2, 0x00FFFF, kSpreadColorKeep);
    SSSetLock(hwnd, 3, 2, TRUE);
    SpreadCellType button;
    SSSetTypeButton(&button, 0, "", nullptr, nullptr, 0, 1, nullptr);
    SSSetCellType(hwnd, 4, 2, &button);

    // Insert a row into columns 1..4 at row 2: rows below move down, the last is lost.
    ASSERT_TRUE(SSInsRowRange(hwnd, 1, 2, 4, 2));
    EXPECT_EQ(Text(1, 2), "");
    EXPECT_EQ(Text(1, 3), "r2c1");
    EXPECT_EQ(Text(1, 6), "r5c1");
    EXPECT_EQ(SSGetMaxRows(hwnd), 6);
    COLORREF back;
    SSGetColor(hwnd, 2, 3, &back, nullptr);
    EXPECT_EQ(back, 0x00FFFFu) << "the colour moved with its cell";
    // The inserted row starts with the default white background, not with the format of the row it
    // pushed down.
    SSGetColor(hwnd, 2, 2, &back, nullptr);
    EXPECT_EQ(back, 0xFFFFFFu);
    EXPECT_TRUE(SSGetLock(hwnd, 3, 3));
    EXPECT_FALSE(SSGetLock(hwnd, 3, 2));
    SpreadCellType t;
    SSGetCellType(hwnd, 4, 3, &t);
    EXPECT_EQ(t.Type, kSpreadTypeButton);

    // Delete it again.
    ASSERT_TRUE(SSDelRowRange(hwnd, 1, 2, 4, 2));
    EXPECT_EQ(Text(1, 2), "r2c1");
    EXPECT_EQ(Text(1, 5), "r5c1");
    EXPECT_EQ(Text(1, 6), "") << "the bottom row comes in empty";
    EXPECT_TRUE(SSGetLock(hwnd, 3, 2));

    // The first four numbers are the source block, the last two the top left corner of the
    // destination: row 1 changes places with row 2.
    ASSERT_TRUE(SSSwapRange(hwnd, 1, 1, 4, 1, 1, 2));
    EXPECT_EQ(Text(1, 1), "r2c1");
    EXPECT_EQ(Text(1, 2), "r1c1");
    EXPECT_TRUE(SSGetLock(hwnd, 3, 1)) << "the lock swapped with its row";

    // The block moves by 2 columns and 3 rows, so cell (2, 2), which holds "r1c2" since the swap,
    // arrives at (4, 5).
    ASSERT_TRUE(SSCopyRange(hwnd, 1, 1, 2, 2, 3, 4));
    EXPECT_EQ(Text(3, 4), "r2c1");
    EXPECT_EQ(Text(4, 5), "r1c2");
    EXPECT_EQ(Text(1, 1), "r2c1") << "a copy keeps the source";
    ASSERT_TRUE(SSMoveRange(hwnd, 1, 3, 1, 3, 1, 6));
    EXPECT_EQ(Text(1, 3), "");
    EXPECT_EQ(Text(1, 6), "r3c1");
    // Two rows starting at row 6 would need a row 7. The swap is refused as a whole.
    EXPECT_FALSE(SSSwapRange(hwnd, 1, 1, 4, 2, 1, 6)) << "the destination lies partly outside";

    Fill(3, 2);
    // Both rows shift left by one. In this three-column grid nothing lies to the right of column
    // 3, so it becomes empty.
    ASSERT_TRUE(SSDelColRange(hwnd, 1, 1, 1, 2));
    EXPECT_EQ(Text(1, 1), "r1c2");
    EXPECT_EQ(Text(3, 1), "");
    // The range covers row 2 alone: "r2c2" goes from column 1 back to column 2, and row 1 is not
    // touched.
    ASSERT_TRUE(SSInsColRange(hwnd, 1, 2, 1, 2));
    EXPECT_EQ(Text(2, 2), "r2c2");
    EXPECT_EQ(Text(1, 2), "");
}

TEST_F(GridTest, ResetKeepsHandlerAndControlIdButNothingElse) {
    Fill(3, 3);
    // Both options are set to the opposite of what they must be after the reset; a value left over
    // would fail below.
    SSSetBool(hwnd, 8, FALSE);
    SSSetBool(hwnd, 25, TRUE);
    SSSetActiveCell(hwnd, 2, 2);
    SSSetLockColor(hwnd, 0xEEEEEE, 0);
    SSInsertSheets(hwnd, 1, 2);
    SSSetSheet(hwnd, 3);
    ASSERT_TRUE(SSReset(hwnd));
    EXPECT_EQ(SSGetSheetCount(hwnd), 1);
    EXPECT_EQ(SSGetSheet(hwnd), 1);
    EXPECT_EQ(SSGetMaxCols(hwnd), kSpreadDefaultMaxCols);
    EXPECT_EQ(Text(1, 1), "");
    EXPECT_TRUE(SSGetBool(hwnd, 8));
    EXPECT_FALSE(SSGetBool(hwnd, 25));
    int c, r;
    EXPECT_FALSE(SSGetActiveCell(hwnd, &c, &r));
    COLORREF b, f;
    SSGetLockColor(hwnd, &b, &f);
    EXPECT_EQ(b, kSpreadColorKeep);
    grid->UserResizeColumn(1, 50);
    // Asserted first, because notes.back() needs at least one note.
    ASSERT_EQ(Count(kSpreadNotifyColWidth), 1) << "the handler stays";
    EXPECT_EQ(notes.back().wParam, 4810u);
}

// A new cell type reaches the combo selection of exactly the cells it
// covers: one cell, one row, one column or the whole sheet. Every cell
// starts as a combo "OFF, ON" showing "ON" (item 1); the new type lists "ON"
// first, so a reached cell shows item 0 and a cell out of reach keeps 1.
struct TypeReach {
    // The position given to SSSetCellType, where -1 stands for all columns or all rows.
    int col, row;
    std::vector<std::pair<int, int>> reached;
};

class ComboReachTest : public GridTest, public ::testing::WithParamInterface<TypeReach> {};

TEST_P(ComboReachTest, ANewTypeReselectsOnlyTheCellsItCovers) {
    // Two cells share row 3 and two share column 5. Cells (2, 4) and (7, 9) are in neither, so a
    // type that reaches too far shows up there.
    const std::vector<std::pair<int, int>> cells{{2, 3}, {5, 3}, {2, 4}, {5, 4}, {7, 9}};
    SpreadCellType before, after;
    SSSetTypeComboBoxEx(&before, 0, "OFF\tON", 10, 0, 0, nullptr, FALSE);
    SSSetTypeComboBoxEx(&after, 0, "ON\tOFF", 10, 0, 0, nullptr, FALSE);
    for (auto [c, r] : cells) {
        ASSERT_TRUE(SSSetCellType(hwnd, c, r, &before));
        SSSetData(hwnd, c, r, "ON");
        // Checks the starting point: a 0 read later can then only come from the new type.
        ASSERT_EQ(SSComboBoxSendMessage(hwnd, c, r, CB_GETCURSEL, 0, 0), 1);
    }
    const TypeReach& reach = GetParam();
    ASSERT_TRUE(SSSetCellType(hwnd, reach.col, reach.row, &after));
    for (auto cell : cells) {
        // Cells not listed must still give 1, so reaching too many cells fails just as reaching
        // too few does.
        const bool reached = std::find(reach.reached.begin(), reach.reached.end(), cell) != reach.reached.end();
        EXPECT_EQ(SSComboBoxSendMessage(hwnd, cell.first, cell.second, CB_GETCURSEL, 0, 0), reached ? 0 : 1)
            << "cell " << cell.first << "," << cell.second;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reach, ComboReachTest,
    ::testing::Values(TypeReach{5, 3, {{5, 3}}}, TypeReach{-1, 3, {{2, 3}, {5, 3}}},
                      TypeReach{5, -1, {{5, 3}, {5, 4}}},
                      TypeReach{-1, -1, {{2, 3}, {5, 3}, {2, 4}, {5, 4}, {7, 9}}}));

// A cell turned from a combo into a plain cell drops its selection; its
// neighbours in the row keep theirs.
TEST_F(GridTest, APlainTypeDropsTheSelectionOfItsCellOnly) {
    SpreadCellType combo, plain;
    SSSetTypeComboBoxEx(&combo, 0, "OFF\tON", 10, 0, 0, nullptr, FALSE);
    SSSetTypeEdit(&plain, 0, 20, 0, 0);
    for (int c : {2, 3}) {
        SSSetCellType(hwnd, c, 4, &combo);
        SSSetData(hwnd, c, 4, "ON");
    }
    // Only column 2 becomes plain; column 3 of the same row keeps its combo type for comparison.
    SSSetCellType(hwnd, 2, 4, &plain);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 4, CB_GETCURSEL, 0, 0), -1);
    // The text "ON" outlived the plain type, so the returning list finds it again as item 1.
    SSSetCellType(hwnd, 2, 4, &combo);
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 2, 4, CB_GETCURSEL, 0, 0), 1) << "the text selects its item again";
    EXPECT_EQ(SSComboBoxSendMessage(hwnd, 3, 4, CB_GETCURSEL, 0, 0), 1);
}
