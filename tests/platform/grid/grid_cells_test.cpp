// Cells: texts by cell type, colours, locks, options, counts, visibility,
// tags, sizes, active cell and selection.

#include "GridFixture.h"

#include <set>
#include <vector>

// The handle is a made-up number that serves purely as a lookup key, so the calls below reach the
// "no grid" path. A failing call still resets its outputs: the two positions become -1 and the
// text buffer becomes an empty string.
TEST(GridRegistry, CallsOnAWindowWithoutGridFail) {
    HWND none = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x99));
    EXPECT_EQ(SpreadGridFromWindow(none), nullptr);
    EXPECT_FALSE(SSSetData(none, 1, 1, "x"));
    EXPECT_EQ(SSGetMaxRows(none), 0);
    // Starting both values at 5 proves that the failing call writes -1, rather than leaving what
    // the caller had.
    int c = 5, r = 5;
    EXPECT_FALSE(SSGetActiveCell(none, &c, &r));
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
    char buf[8] = "junk";
    EXPECT_EQ(SSGetData(none, 1, 1, buf), 0);
    EXPECT_STREQ(buf, "");

    // The addresses are compared, not the contents, so the second create must hand back the very
    // same object and any reference already held stays valid.
    SpreadGrid& g = CreateSpreadGrid(none);
    EXPECT_EQ(&CreateSpreadGrid(none), &g) << "a second create keeps the model";
    EXPECT_EQ(SpreadGridFromWindow(none), &g);
    DestroySpreadGrid(none);
    EXPECT_EQ(SpreadGridFromWindow(none), nullptr);
}

// The order of lookups matters here: hits and misses for two windows are interleaved, so that an
// answer remembered from one lookup and wrongly reused for the next would show up.
TEST(GridRegistry, EachWindowFindsItsOwnGridAsGridsComeAndGo) {
    HWND a = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xA1));
    HWND b = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xB2));
    SpreadGrid& ga = CreateSpreadGrid(a);
    EXPECT_EQ(SpreadGridFromWindow(a), &ga);
    EXPECT_EQ(SpreadGridFromWindow(b), nullptr) << "a window without a grid, right after one with";
    // Window b has just been looked up without success. Creating its grid now checks that the
    // earlier miss does not stick to the handle.
    SpreadGrid& gb = CreateSpreadGrid(b);
    EXPECT_EQ(SpreadGridFromWindow(b), &gb) << "a grid made after its window was asked for";
    EXPECT_EQ(SpreadGridFromWindow(a), &ga);
    ASSERT_TRUE(SSSetData(a, 1, 1, "in a"));
    ASSERT_TRUE(SSSetData(b, 1, 1, "in b"));
    EXPECT_EQ(ga.Text(1, 1), "in a");
    EXPECT_EQ(gb.Text(1, 1), "in b");

    // The grid found last goes: its window has none until a new one is made.
    EXPECT_EQ(SpreadGridFromWindow(a), &ga);
    // From here on ga refers to a destroyed grid, so the remaining checks go through the handle or
    // through the new reference.
    DestroySpreadGrid(a);
    EXPECT_EQ(SpreadGridFromWindow(a), nullptr);
    EXPECT_FALSE(SSSetData(a, 1, 1, "x"));
    // The new grid may land at the address of the old one, so the pointer comparison alone could
    // not tell them apart. The empty text at (1, 1), which held "in a" before, shows that nothing
    // was carried over.
    SpreadGrid& again = CreateSpreadGrid(a);
    EXPECT_EQ(SpreadGridFromWindow(a), &again);
    EXPECT_EQ(again.Text(1, 1), "") << "the new grid is a fresh one";
    // A grid other than the one found last goes.
    DestroySpreadGrid(b);
    EXPECT_EQ(SpreadGridFromWindow(b), nullptr);
    EXPECT_EQ(SpreadGridFromWindow(a), &again);
    DestroySpreadGrid(a);
    EXPECT_EQ(SpreadGridFromWindow(a), nullptr);
}

// One row of the table run by CellTypeCases: how to build a type, the code it must report, a text
// to write, and what the cell must hold and allow afterwards.
struct TypeCase {
    const char* name;
    // Receives a default-constructed type and returns it filled in, or null if the builder refuses
    // its arguments. The "default edit" row returns it untouched to test the defaults.
    std::function<SpreadCellType*(SpreadCellType*)> build;
    int code;
    const char* text;         // written with SSSetData
    bool accepted;
    // For a refused text this is "", because the cell is empty before the write and a refusal
    // stores nothing.
    const char* stored;       // text read back
    // Expected result of CanEdit. It is independent of accepted: a static text, check box or combo
    // cell takes a text through SSSetData and still cannot be edited.
    bool editable;
};

// The test parameter is an index into Cases(), not the row itself.
class CellTypeCases : public GridTest, public ::testing::WithParamInterface<int> {};

static const std::vector<TypeCase>& Cases() {
    // Built once, on the first call, and kept until the program ends, so references to its rows
    // stay valid. With integer limits of 1 to 255, the limit 255 passes, 256 and 0 are out of
    // range, "7a" is no number, and an empty text is allowed as a cleared cell.
    static const std::vector<TypeCase> cases = {
        {"default edit", [](SpreadCellType* t) { return t; }, kSpreadTypeEdit, "abc", true, "abc", true},
        {"edit 64", [](SpreadCellType* t) { return SSSetTypeEdit(t, 0x20080, 64, 0, 0); }, kSpreadTypeEdit, "電源", true, "電源", true},
        {"static", [](SpreadCellType* t) { return SSSetTypeStaticText(t, 0); }, kSpreadTypeStaticText, "label", true, "label", false},
        {"integer ok", [](SpreadCellType* t) { return SSSetTypeInteger(t, 1, 255); }, kSpreadTypeInteger, "255", true, "255", true},
        {"integer empty", [](SpreadCellType* t) { return SSSetTypeInteger(t, 1, 255); }, kSpreadTypeInteger, "", true, "", true},
        {"integer too big", [](SpreadCellType* t) { return SSSetTypeInteger(t, 1, 255); }, kSpreadTypeInteger, "256", false, "", true},
        {"integer zero", [](SpreadCellType* t) { return SSSetTypeInteger(t, 1, 255); }, kSpreadTypeInteger, "0", false, "", true},
        {"integer text", [](SpreadCellType* t) { return SSSetTypeInteger(t, 1, 255); }, kSpreadTypeInteger, "7a", false, "", true},
        {"button", [](SpreadCellType* t) { return SSSetTypeButton(t, 0, "ON", nullptr, nullptr, 0, 1, nullptr); }, kSpreadTypeButton, "", true, "", false},
        {"check box", [](SpreadCellType* t) { return SSSetTypeCheckBox(t, 0x200000, nullptr, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6); }, kSpreadTypeCheckBox, "1", true, "1", false},
        {"combo item", [](SpreadCellType* t) { return SSSetTypeComboBoxEx(t, 0x110000, "A\tB", 20, 0, 0, nullptr, FALSE); }, kSpreadTypeComboBox, "B", true, "B", false},
    };
    return cases;
}

// Each row is taken through the full path: build the type, set it on cell (2, 3), read it back,
// write the text, then compare the stored text and editability.
TEST_P(CellTypeCases, BuildAssignWriteRead) {
    const TypeCase& tc = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(tc.name);
    SpreadCellType t;
    ASSERT_NE(tc.build(&t), nullptr);
    ASSERT_TRUE(SSSetCellType(hwnd, 2, 3, &t));
    // A separate object receives the type, so the code compared below comes from the grid and not
    // from the builder.
    SpreadCellType back;
    ASSERT_TRUE(SSGetCellType(hwnd, 2, 3, &back));
    EXPECT_EQ(back.Type, tc.code);
    // SSSetData returns an integer BOOL. Comparing it with FALSE turns it into a bool that can be
    // matched with accepted.
    EXPECT_EQ(SSSetData(hwnd, 2, 3, tc.text) != FALSE, tc.accepted);
    EXPECT_EQ(Text(2, 3), tc.stored);
    EXPECT_EQ(grid->CanEdit(2, 3), tc.editable);
    // The neighbour keeps the default type.
    ASSERT_TRUE(SSGetCellType(hwnd, 3, 3, &back));
    EXPECT_EQ(back.Type, kSpreadTypeEdit);
}

// Range excludes its end, so this runs indexes 0 to 10, one for each of the eleven rows in
// Cases(). Raise the end when a row is added, or the new row never runs; lower it when one is
// removed, or the index passes the end of the vector.
INSTANTIATE_TEST_SUITE_P(Types, CellTypeCases, ::testing::Range(0, 11));

// The builders return the pointer they were given, or null when they refuse the arguments. One
// object is reused throughout, which also checks that a later build replaces the contents of an
// earlier one.
TEST_F(GridTest, BuildersRecordWhatTheyAreGiven) {
    SpreadCellType t;
    SpreadButtonColors colors{0xFF, 0xFF, 0x8000000B, 0x8000000B, 0};
    ASSERT_EQ(SSSetTypeButton(&t, 0, "OFF", nullptr, nullptr, 0, 1, &colors), &t);
    EXPECT_TRUE(t.HasColors);
    EXPECT_EQ(t.Colors.Face, 0xFFu);
    EXPECT_EQ(t.Caption, "OFF");
    SSSetCellType(hwnd, 5, 1, &t);
    char buf[256];
    EXPECT_EQ(SSGetButtonText(hwnd, 5, 1, buf), 3);
    EXPECT_STREQ(buf, "OFF");
    EXPECT_EQ(SSGetButtonText(hwnd, 4, 1, buf), 0) << "not a button";

    ASSERT_NE(SSSetTypeComboBoxEx(&t, 0x110000, "", 20, 0, 0, nullptr, FALSE), nullptr);
    EXPECT_TRUE(t.Items.empty());
    // Items are separated by tabs, and neighbouring tabs enclose an empty item: two tabs give
    // three items, "X", "" and "Z". The empty string tested above is the exception and gives no
    // items, not one empty item.
    ASSERT_NE(SSSetTypeComboBoxEx(&t, 0x110000, "X\t\tZ", 20, 0, 0, nullptr, FALSE), nullptr);
    EXPECT_EQ(t.Items, (std::vector<std::string>{"X", "", "Z"}));
    ASSERT_NE(SSSetTypeComboBoxEx(&t, 0x110000, "\tA\t", 20, 0, 0, nullptr, FALSE), nullptr);
    EXPECT_EQ(t.Items, (std::vector<std::string>{"", "A", ""})) << "empty first and last items";
    // The object still holds three items from the previous build, so an empty list here proves
    // that a null list clears them.
    ASSERT_NE(SSSetTypeComboBoxEx(&t, 0x110000, nullptr, 20, 0, 0, nullptr, FALSE), nullptr);
    EXPECT_TRUE(t.Items.empty()) << "no list";
    EXPECT_EQ(SSSetTypeInteger(&t, 5, 1), nullptr) << "minimum above maximum";
    EXPECT_EQ(SSSetTypeEdit(nullptr, 0, 64, 0, 0), nullptr);
}

TEST_F(GridTest, WholeColumnTypeCoversEveryRowAndLaterCellWins) {
    SpreadCellType integer;
    SSSetTypeInteger(&integer, 1, 255);
    ASSERT_TRUE(SSSetCellType(hwnd, 3, -1, &integer));
    SpreadCellType t;
    for (int r = 1; r <= SSGetMaxRows(hwnd); ++r) {
        SSGetCellType(hwnd, 3, r, &t);
        EXPECT_EQ(t.Type, kSpreadTypeInteger) << r;
    }
    // Row 20 never had a type of its own, so what it reports must come from the column setting,
    // which is not limited to the rows present when it was made.
    SSSetMaxRows(hwnd, 20);
    SSGetCellType(hwnd, 3, 20, &t);
    EXPECT_EQ(t.Type, kSpreadTypeInteger) << "rows added later are covered";
    SpreadCellType button;
    SSSetTypeButton(&button, 0, "", nullptr, nullptr, 0, 1, nullptr);
    SSSetCellType(hwnd, 3, 4, &button);
    SSGetCellType(hwnd, 3, 4, &t);
    EXPECT_EQ(t.Type, kSpreadTypeButton);
    // Setting the same column type again overrides the button at (3, 4). The most recent setting
    // decides, not the most specific one.
    SSSetCellType(hwnd, 3, -1, &integer);
    SSGetCellType(hwnd, 3, 4, &t);
    EXPECT_EQ(t.Type, kSpreadTypeInteger) << "the later column setting wins";
}

// Row 0 and column 0 are the headers and can be addressed by number like other cells. The value -1
// stands for the data columns from 1 up and leaves the header alone.
TEST_F(GridTest, HeaderCellsHoldTextsAndMinusOneWritesEveryCell) {
    EXPECT_TRUE(SSSetData(hwnd, 0, 0, "corner"));
    EXPECT_TRUE(SSSetData(hwnd, 3, 0, "title"));
    EXPECT_TRUE(SSSetData(hwnd, 0, 2, "row2"));
    EXPECT_EQ(Text(3, 0), "title");
    EXPECT_EQ(Text(0, 2), "row2");
    EXPECT_FALSE(SSSetData(hwnd, 11, 1, "x")) << "beyond the column count";
    EXPECT_TRUE(SSSetData(hwnd, -1, 4, "all"));
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(Text(c, 4), "all");
    EXPECT_EQ(Text(0, 4), "") << "-1 covers data cells only";
    EXPECT_TRUE(SSClearData(hwnd, -1, 4));
    EXPECT_EQ(Text(5, 4), "");
    // Arguments run column, row, column, row. This fills (2, 2) to (3, 3); the clear below covers
    // columns 1 to 4 of row 2, so (2, 2) is emptied while (2, 3) keeps its "b".
    SSSetDataRange(hwnd, 2, 2, 3, 3, "b");
    EXPECT_EQ(Text(3, 3), "b");
    EXPECT_TRUE(SSClearDataRange(hwnd, 1, 2, 4, 2));
    EXPECT_EQ(Text(2, 2), "");
    EXPECT_EQ(Text(2, 3), "b");
}

// Colours can be set on a cell, a row, a column or the whole grid. For background and text
// separately, the latest setting that covers the cell and does not keep the colour decides.
TEST_F(GridTest, ColoursLatestSettingWinsAtEveryLevel) {
    COLORREF back = 1, fore = 1;
    ASSERT_TRUE(SSGetColor(hwnd, 2, 2, &back, &fore));
    EXPECT_EQ(back, 0xFFFFFFu);
    EXPECT_EQ(fore, 0u);

    // A COLORREF holds blue in its high byte and red in its low byte, so this is a yellow
    // background with red text.
    SSSetColor(hwnd, 2, 2, 0x00FFFF, 0x0000FF);        // cell
    SSSetColor(hwnd, -1, 3, 0xD3D3D3, kSpreadColorKeep);  // row 3
    SSSetColor(hwnd, 4, -1, 0xFF00FF, kSpreadColorKeep);  // column 4
    SSGetColor(hwnd, 2, 2, &back, &fore);
    EXPECT_EQ(back, 0x00FFFFu);
    EXPECT_EQ(fore, 0x0000FFu);
    // Cell (4, 3) lies in both row 3 and column 4, so only the order of the two settings can
    // decide its background.
    SSGetColor(hwnd, 4, 3, &back, &fore);
    EXPECT_EQ(back, 0xFF00FFu) << "column set after the row";
    SSGetColor(hwnd, 1, 3, &back, &fore);
    EXPECT_EQ(back, 0xD3D3D3u);
    EXPECT_EQ(fore, 0u) << "kept colour stays the default";

    // The cell's own setting is now the newest, but it keeps the background. That part must fall
    // through to the column's 0xFF00FF, while the text colour comes from the cell.
    SSSetColor(hwnd, 4, 3, kSpreadColorKeep, 0x00FF00);
    SSGetColor(hwnd, 4, 3, &back, &fore);
    EXPECT_EQ(back, 0xFF00FFu) << "background left as it was";
    EXPECT_EQ(fore, 0x00FF00u);

    SSSetColor(hwnd, -1, -1, 0xFFFFFF, 0);
    SSGetColor(hwnd, 2, 2, &back, &fore);
    EXPECT_EQ(back, 0xFFFFFFu) << "whole grid set last";
    SSSetColorRange(hwnd, 2, 2, 3, 3, 0x808080, kSpreadColorKeep);
    SSGetColor(hwnd, 3, 3, &back, nullptr);
    EXPECT_EQ(back, 0x808080u);
    // Cell (4, 3) is one column outside the range just set, so it shows the whole-grid white,
    // which has replaced its earlier column colour.
    SSGetColor(hwnd, 4, 3, &back, nullptr);
    EXPECT_EQ(back, 0xFFFFFFu);
    EXPECT_FALSE(SSGetColor(hwnd, 11, 1, &back, &fore));
    EXPECT_FALSE(SSGetColor(hwnd, 11, 1, &back, nullptr));

    // The background read alone is the one read with the text colour, at
    // every level and for the kept colour.
    SSSetColor(hwnd, -1, 5, 0x112233, kSpreadColorKeep);
    // These settings mix levels and kept parts: at (6, 5) the background comes from the row and
    // the text colour from the cell, and column 7 is given a setting that changes neither.
    SSSetColor(hwnd, 6, 5, kSpreadColorKeep, 0x445566);
    SSSetColor(hwnd, 7, -1, kSpreadColorKeep, kSpreadColorKeep);
    SSSetColor(hwnd, 8, 6, 0x778899, 0x0);
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 10; ++c) {
            // The variables start with different values, so a call that returned success without
            // writing its output would fail the comparison instead of matching by accident.
            COLORREF both = 1, alone = 2, f = 3;
            ASSERT_TRUE(SSGetColor(hwnd, c, r, &both, &f));
            ASSERT_TRUE(SSGetColor(hwnd, c, r, &alone, nullptr));
            EXPECT_EQ(alone, both) << c << "," << r;
            COLORREF foreOnly = 4;
            ASSERT_TRUE(SSGetColor(hwnd, c, r, nullptr, &foreOnly));
            EXPECT_EQ(foreOnly, f) << c << "," << r;
        }
}

TEST_F(GridTest, LocksAndLockColours) {
    EXPECT_FALSE(SSGetLock(hwnd, 1, 1));
    // The lock on column 2 is followed by an unlock of (2, 7) alone. As with types and colours,
    // the later setting wins for that cell, and its neighbour (2, 6) stays locked.
    SSSetLock(hwnd, 2, -1, TRUE);
    EXPECT_TRUE(SSGetLock(hwnd, 2, 7));
    SSSetLock(hwnd, 2, 7, FALSE);
    EXPECT_FALSE(SSGetLock(hwnd, 2, 7));
    EXPECT_TRUE(SSGetLock(hwnd, 2, 6));
    SSSetLockRange(hwnd, 5, 1, 6, 2, TRUE);
    EXPECT_TRUE(SSGetLock(hwnd, 6, 2));
    EXPECT_FALSE(SSGetLock(hwnd, 6, 3));

    // A locked cell cannot be edited.
    SSSetActiveCell(hwnd, 2, 6);
    // Edit mode applies to the active cell, so the cell has to be made active first. The call
    // reports failure at the locked (2, 6) and success at the unlocked (2, 7).
    EXPECT_FALSE(SSSetEditMode(hwnd, TRUE));
    SSSetActiveCell(hwnd, 2, 7);
    EXPECT_TRUE(SSSetEditMode(hwnd, TRUE));
    SSSetEditMode(hwnd, FALSE);

    // The lock colour is laid over locked cells when the shown colours are worked out and is not
    // stored in the cells. ShownColors therefore differs from SSGetColor at (2, 6).
    SSSetLockColor(hwnd, 0xEEEEEE, kSpreadColorKeep);
    EXPECT_EQ(grid->ShownColors(2, 6).first, 0xEEEEEEu);
    EXPECT_EQ(grid->ShownColors(2, 7).first, 0xFFFFFFu);
    COLORREF b = 0, f = 0;
    SSGetColor(hwnd, 2, 6, &b, &f);
    EXPECT_EQ(b, 0xFFFFFFu) << "the cell's own colour is unchanged";
}

TEST_F(GridTest, OptionsDefaultsAndPreviousValue) {
    EXPECT_TRUE(SSGetBool(hwnd, kSpreadOptRedraw));
    EXPECT_TRUE(SSGetBool(hwnd, kSpreadOptColLetters));
    EXPECT_FALSE(SSGetBool(hwnd, 25));
    EXPECT_FALSE(SSGetBool(hwnd, 26));
    // The result is the old setting, not a success flag: TRUE means that the option was on before
    // this call turned it off.
    EXPECT_TRUE(SSSetBool(hwnd, 8, FALSE)) << "returns the previous value";
    EXPECT_FALSE(SSGetBool(hwnd, 8));
    // The count is taken while the option is off, so the difference of one belongs to the call
    // that turns it back on.
    const int repaints = grid->RepaintCount();
    SSSetBool(hwnd, 8, TRUE);
    EXPECT_EQ(grid->RepaintCount(), repaints + 1) << "redraw back on repaints";
    SSSetBool(hwnd, 33, TRUE);
    EXPECT_TRUE(SSGetBool(hwnd, 33));
}

TEST_F(GridTest, CountsShrinkDropsCellsAndEmptiesAtZero) {
    Fill(4, 5);
    // The active cell is put in column 4 so that shrinking to three columns removes it.
    SSSetActiveCell(hwnd, 4, 5);
    SSSetMaxCols(hwnd, 3);
    EXPECT_EQ(SSGetMaxCols(hwnd), 3);
    int c, r;
    EXPECT_FALSE(SSGetActiveCell(hwnd, &c, &r)) << "the active cell went with the column";
    // Growing again tells removal from mere hiding: the old text of column 4 must not return,
    // while column 3 keeps its own.
    SSSetMaxCols(hwnd, 4);
    EXPECT_EQ(Text(4, 1), "") << "a removed column comes back empty";
    EXPECT_EQ(Text(3, 1), "r1c3");
    // Zero is a valid count and empties the sheet, whereas a negative count is refused at the end
    // of the test.
    SSSetMaxRows(hwnd, 0);
    EXPECT_EQ(SSGetMaxRows(hwnd), 0);
    SSSetMaxRows(hwnd, 5);
    EXPECT_EQ(Text(1, 1), "");
    EXPECT_FALSE(SSSetMaxRows(hwnd, -1));
}

TEST_F(GridTest, ShowHideRowsAndColumns) {
    EXPECT_TRUE(SSShowCol(hwnd, 3, FALSE));
    EXPECT_TRUE(SSIsColHidden(hwnd, 3));
    EXPECT_FALSE(SSShowCol(hwnd, 11, FALSE)) << "no such column";
    // The header column cannot be hidden, although it can hold texts.
    EXPECT_FALSE(SSShowCol(hwnd, 0, FALSE));
    EXPECT_TRUE(SSShowRow(hwnd, -1, FALSE));
    EXPECT_TRUE(SSIsRowHidden(hwnd, 10));
    // Showing one row after hiding them all with -1 affects that row alone, so row 9 stays hidden.
    EXPECT_TRUE(SSShowRow(hwnd, 10, TRUE));
    EXPECT_FALSE(SSIsRowHidden(hwnd, 10));
    EXPECT_TRUE(SSIsRowHidden(hwnd, 9));
    // Arrow keys pass over hidden cells.
    SSShowRow(hwnd, -1, TRUE);
    SSShowCol(hwnd, 2, FALSE);
    SSSetActiveCell(hwnd, 1, 1);
    // 0x27 is the virtual-key code of the right arrow. Column 3 is still hidden from the start of
    // the test, since only the rows were shown again, so the move from column 1 lands on 4.
    grid->KeyDown(0x27, false, false);
    int c, r;
    SSGetActiveCell(hwnd, &c, &r);
    EXPECT_EQ(c, 4) << "columns 2 and 3 are hidden";
}

// Hidden lines beyond a shrunk count are forgotten: the lines that come back
// with a larger count are shown, the rest keep their state, and hiding and
// showing again in any order leaves exactly the lines hidden last.
TEST_F(GridTest, HiddenLinesFollowTheCounts) {
    SSSetMaxRows(hwnd, 300);
    // Row 7 appears twice and the rows are out of order: hiding a hidden row must not count it
    // twice, which the Count() check below would reveal.
    for (int r : {250, 7, 300, 1, 7, 120}) EXPECT_TRUE(SSShowRow(hwnd, r, FALSE));
    for (int c : {10, 2}) EXPECT_TRUE(SSShowCol(hwnd, c, FALSE));
    EXPECT_TRUE(SSShowRow(hwnd, 120, TRUE));
    EXPECT_TRUE(SSShowRow(hwnd, 121, TRUE)) << "showing a shown row is no change";
    // Shrinking to 200 rows forgets 250 and 300, and shrinking to 5 columns forgets column 10. Row
    // 120 was already shown again, so rows 1 and 7 and column 2 remain hidden after the counts
    // grow.
    SSSetMaxRows(hwnd, 200);
    SSSetMaxCols(hwnd, 5);
    SSSetMaxRows(hwnd, 400);
    SSSetMaxCols(hwnd, 10);
    std::vector<int> rows, cols;
    for (int r = 0; r <= 400; ++r)
        if (SSIsRowHidden(hwnd, r)) rows.push_back(r);
    for (int c = 0; c <= 10; ++c)
        if (SSIsColHidden(hwnd, c)) cols.push_back(c);
    EXPECT_EQ(rows, (std::vector<int>{1, 7}));
    EXPECT_EQ(cols, (std::vector<int>{2}));
    EXPECT_EQ(grid->Sheet().hiddenRows.Count(), 2u);
    EXPECT_TRUE(SSShowRow(hwnd, 300, FALSE));
    EXPECT_EQ(grid->Sheet().hiddenRows.Numbers(), (std::set<int>{1, 7, 300}));
    // Numbers outside the sheet simply read as not hidden. Here -1 does not mean every row, as it
    // does when showing or hiding.
    EXPECT_FALSE(SSIsRowHidden(hwnd, -1));
    EXPECT_FALSE(SSIsRowHidden(hwnd, 100000));
}

TEST_F(GridTest, TagsUserDataWidthsHeights) {
    SSSetCellTag(hwnd, 1, 2, "C:/dwg/a.dwg");
    char buf[256];
    EXPECT_EQ(SSGetCellTag(hwnd, 1, 2, buf), 12);
    EXPECT_STREQ(buf, "C:/dwg/a.dwg");
    SSSetData(hwnd, 1, 2, "shown");
    SSGetCellTag(hwnd, 1, 2, buf);
    EXPECT_STREQ(buf, "C:/dwg/a.dwg") << "the tag is separate from the text";
    char small[4];
    // The buffer of 4 takes three characters and the terminator. The result is still the full
    // length of 12, so a caller can tell that the tag was cut.
    EXPECT_EQ(SSGetCellTag(hwnd, 1, 2, small, 4), 12);
    EXPECT_STREQ(small, "C:/") << "cut to the buffer";

    std::intptr_t v = 0;
    SSSetColUserData(hwnd, 3, 77);
    SSSetRowUserData(hwnd, 4, -5);
    ASSERT_TRUE(SSGetColUserData(hwnd, 3, &v));
    EXPECT_EQ(v, 77);
    ASSERT_TRUE(SSGetRowUserData(hwnd, 4, &v));
    EXPECT_EQ(v, -5);

    EXPECT_EQ(SSGetColWidthInPixels(hwnd, 2), kSpreadDefaultColWidth);
    SSSetColWidthInPixels(hwnd, 2, 120);
    EXPECT_EQ(SSGetColWidthInPixels(hwnd, 2), 120);
    EXPECT_EQ(SSGetColWidthInPixels(hwnd, 11), -1);
    SSSetRowHeightInPixels(hwnd, -1, 30);
    EXPECT_EQ(SSGetRowHeightInPixels(hwnd, 7), 30);
    // A resize by the user notifies the owner, while the width set by call on column 2 did not:
    // the count is 1 and the note names column 3.
    grid->UserResizeColumn(3, 90);
    ASSERT_EQ(Count(kSpreadNotifyColWidth), 1);
    EXPECT_EQ(notes.back().lParam, 3);
    EXPECT_EQ(notes.back().wParam, 4810u);
}

TEST_F(GridTest, ActiveCellAndSelectionBlocks) {
    int c = 0, r = 0;
    EXPECT_FALSE(SSGetActiveCell(hwnd, &c, &r)) << "a new grid has no active cell";
    EXPECT_EQ(c, -1);
    SpreadCellCoord a, b;
    EXPECT_FALSE(SSGetSelectBlock(hwnd, &a, &b));
    EXPECT_FALSE(SSSetActiveCell(hwnd, 0, 1)) << "a header cell cannot be active";
    EXPECT_TRUE(SSSetActiveCell(hwnd, 3, 4));
    EXPECT_TRUE(SSGetActiveCell(hwnd, &c, &r));
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 4);
    EXPECT_FALSE(SSGetSelectBlock(hwnd, &a, &b)) << "the active cell alone is no block";

    // Whole rows keep the -1 column as given.
    SSSetSelectBlock(hwnd, -1, 5, -1, 2);
    ASSERT_TRUE(SSGetSelectBlock(hwnd, &a, &b));
    EXPECT_EQ(a.Col, -1);
    EXPECT_EQ(a.Row, 5);
    EXPECT_EQ(b.Row, 2);
    SpreadCellRange t;
    // SSGetSelectBlock returns the corners as given, rows 5 then 2 and column -1. TargetBlock
    // turns the same selection into an ordered block of real cells: columns 1 to 10, rows 2 to 5.
    ASSERT_TRUE(grid->TargetBlock(t));
    EXPECT_EQ(t.Col, 1);
    EXPECT_EQ(t.Col2, 10);
    EXPECT_EQ(t.Row, 2);
    EXPECT_EQ(t.Row2, 5);

    int count = 9;
    // A single block is not reported as a multiple selection: the result is null and the count is
    // set to 0. Once a second block is added, the list holds both, with the added one last.
    EXPECT_EQ(SSGetMultiSelBlocks(hwnd, &count), nullptr);
    EXPECT_EQ(count, 0);
    grid->AddSelectBlock({1, 1, 2, 2});
    HANDLE blocks = SSGetMultiSelBlocks(hwnd, &count);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(count, 2);
    // The handle points straight at an array of SpreadCellRange. It belongs to the caller, who
    // must finish reading before passing it to SSFreeMultiSelBlocks.
    EXPECT_EQ(static_cast<SpreadCellRange*>(blocks)[1].Col2, 2);
    SSFreeMultiSelBlocks(blocks);

    SSSetActiveCell(hwnd, 1, 1);
    EXPECT_FALSE(SSGetSelectBlock(hwnd, &a, &b)) << "moving the active cell drops the block";
}

TEST_F(GridTest, ClicksNotifyTheOwner) {
    SpreadCellType button, check;
    SSSetTypeButton(&button, 0, "ON", nullptr, nullptr, 0, 1, nullptr);
    SSSetTypeCheckBox(&check, 0x200000, nullptr, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6, nullptr, 6);
    SSSetCellType(hwnd, 5, 1, &button);
    SSSetCellType(hwnd, 2, 3, &check);

    grid->Click(5, 1);
    ASSERT_EQ(Count(kSpreadNotifyButtonClick), 1);
    EXPECT_EQ(notes.back().cell.Col, 5);
    EXPECT_EQ(notes.back().cell.Row, 1);
    int c, r;
    SSGetActiveCell(hwnd, &c, &r);
    EXPECT_EQ(c, 5) << "the clicked cell is active before the owner hears of it";

    grid->Click(1, 1);
    EXPECT_EQ(Count(kSpreadNotifyButtonClick), 1) << "a text cell is no button";

    // The check box starts with an empty text, which counts as unchecked, so the first click
    // stores "1" and the second "0". Each click sends its own data change note.
    grid->Click(2, 3);
    EXPECT_EQ(Text(2, 3), "1");
    grid->Click(2, 3);
    EXPECT_EQ(Text(2, 3), "0");
    EXPECT_EQ(Count(kSpreadNotifyDataChange), 2);

    // Selecting the block does not move the active cell, which is still (2, 3) from the last
    // click. A right click inside the block leaves it there, one outside moves it, and both notify
    // the owner.
    SSSetSelectBlock(hwnd, 1, 1, 3, 3);
    grid->RightClick(2, 2);
    SSGetActiveCell(hwnd, &c, &r);
    EXPECT_EQ(c, 2) << "active cell unchanged: (2, 2) lies in the block";
    EXPECT_EQ(r, 3);
    grid->RightClick(7, 7);
    SSGetActiveCell(hwnd, &c, &r);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(Count(kSpreadNotifyRightClick), 2);
    EXPECT_EQ(notes.back().cell.Col, 7);

    grid->DoubleClick(4, 4);
    EXPECT_EQ(Count(kSpreadNotifyDoubleClick), 1);
    EXPECT_TRUE(SSGetEditMode(hwnd)) << "a double click edits a text cell";
}

TEST_F(GridTest, RangeSettersWithWholeRowsOrColumnsCoverLaterCells) {
    // The -1 columns are kept as "whole rows" and not expanded to the columns present now, so
    // column 15, added next, is locked too.
    ASSERT_TRUE(SSSetLockRange(hwnd, -1, 2, -1, 3, TRUE));
    SSSetMaxCols(hwnd, 15);
    EXPECT_TRUE(SSGetLock(hwnd, 15, 3)) << "a column added later is locked in rows 2-3";
    EXPECT_FALSE(SSGetLock(hwnd, 15, 4));
    SpreadCellType button;
    SSSetTypeButton(&button, 0, "", nullptr, nullptr, 0, 1, nullptr);
    ASSERT_TRUE(SSSetCellTypeRange(hwnd, 4, -1, 4, -1, &button));
    SSSetMaxRows(hwnd, 100);
    SpreadCellType t;
    SSGetCellType(hwnd, 4, 100, &t);
    EXPECT_EQ(t.Type, kSpreadTypeButton);
    SSGetCellType(hwnd, 5, 100, &t);
    EXPECT_EQ(t.Type, kSpreadTypeEdit);
    // The corners (3, 5) and (1, 4) are put in order to give columns 1 to 3 and rows 4 to 5, so
    // (1, 4) is coloured and (4, 4) is just outside.
    ASSERT_TRUE(SSSetColorRange(hwnd, 3, 5, 1, 4, 0x808080, kSpreadColorKeep)) << "corners in any order";
    COLORREF back;
    SSGetColor(hwnd, 1, 4, &back, nullptr);
    EXPECT_EQ(back, 0x808080u);
    SSGetColor(hwnd, 4, 4, &back, nullptr);
    EXPECT_EQ(back, 0xFFFFFFu);
    // Rows 1 and 2 exist, but columns 20 to 30 lie beyond the 15 columns, so nothing is covered
    // and the call fails.
    EXPECT_FALSE(SSSetColorRange(hwnd, 20, 1, 30, 2, 0, 0)) << "a block wholly outside";
}

// A text's write reads the type in force at the cell, from whichever layer
// gives it, whether or not the cell's row holds cells yet; a refused text
// makes no row.
TEST_F(GridTest, TextWriteTakesTheTypeOfEveryLayerInRowsWithAndWithoutCells) {
    struct Case {
        const char* name;
        int typeCol, typeRow;   // where the type is set (-1: every column or row)
        bool rowMade;           // the row holds cells before the write
        const char* text;
        bool accepted;
        // Zero-based position among the items: "B" in "A\tB" gives 1. It is -1 when the text
        // matches no item, which a combo cell still accepts, and for integer types.
        int comboIndex;         // of a combo type, after the write
    };
    const Case cases[] = {
        {"cell's own integer, refused", 2, 5, true, "7a", false, -1},
        {"cell's own integer, taken", 2, 5, true, "12", true, -1},
        {"column integer, no row, refused", 2, -1, false, "300", false, -1},
        {"column integer, no row, taken", 2, -1, false, "200", true, -1},
        {"row integer, row made, refused", -1, 5, true, "x", false, -1},
        {"every cell integer, no row, refused", -1, -1, false, "x", false, -1},
        {"every cell integer, no row, taken", -1, -1, false, "9", true, -1},
        {"column combo, no row, an item", 2, -1, false, "B", true, 1},
        {"column combo, row made, no item", 2, -1, true, "Q", true, -1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Types, texts and rows of the previous case must not leak into this one. The counts are
        // set again after the reset and must include the cells used below, (2, 5) and (4, 5).
        grid->Reset();
        ASSERT_TRUE(grid->SetMaxCols(6));
        ASSERT_TRUE(grid->SetMaxRows(8));
        // The index alone cannot identify a combo case, since "Q" expects -1 just as the integer
        // cases do. The name decides there, so a combo case expecting -1 must have "combo" in its
        // name.
        const bool combo = tc.comboIndex >= 0 || std::string(tc.name).find("combo") != std::string::npos;
        SpreadCellType t;
        if (combo) {
            ASSERT_NE(SSSetTypeComboBoxEx(&t, 0x110000, "A\tB", 20, 0, 0, nullptr, FALSE), nullptr);
        } else {
            ASSERT_NE(SSSetTypeInteger(&t, 1, 255), nullptr);
        }
        if (tc.rowMade) {
            // This must come before the type is set: in the row integer case the type also covers
            // (4, 5) and would refuse "other". The last check shows that the text survives the
            // later type change.
            ASSERT_TRUE(grid->SetText(4, 5, "other"));
        }
        ASSERT_TRUE(grid->SetCellType(tc.typeCol, tc.typeRow, t));
        // Read after the type is set and just before the write, so a row made by the steps above
        // counts as already there and the final comparison judges the write alone.
        const bool hadRow = grid->Sheet().cellRows.Row(5) != nullptr;
        EXPECT_EQ(grid->SetText(2, 5, tc.text), tc.accepted);
        EXPECT_EQ(grid->Text(2, 5), tc.accepted ? std::string(tc.text) : std::string());
        EXPECT_EQ(grid->ComboIndex(2, 5), tc.comboIndex);
        EXPECT_EQ(grid->Sheet().cellRows.Row(5) != nullptr, hadRow || tc.accepted)
            << "a row is made only for a text taken";
        if (tc.rowMade) {
            EXPECT_EQ(grid->Text(4, 5), "other");
        }
    }
}
