// The cell cursor: active cell and selection, the block operations, texts,
// colours, locks, visibility, redraw and options.

#include "grid_test_fixture.h"

#include <ostream>

#include <set>

namespace gridtest {
namespace {

using GridCursor = GridPageTest<CSpreadSheet>;

// Data cells are numbered from 1 and index 0 is a header, so the -1 answers cannot be mistaken for
// a column or row of the grid.
TEST_F(GridCursor, WithoutActiveCellOrBlockEverySelectionGetterSaysNone) {
    Open();
    EXPECT_EQ(grid->GetActiveCol(), -1);
    EXPECT_EQ(grid->GetActiveRow(), -1);
    SpreadCellCoord a{7, 7}, b{7, 7};
    EXPECT_FALSE(grid->GetSelection(&a, &b));
    EXPECT_EQ(grid->GetSelectionFirstRow(), -1);
    EXPECT_EQ(grid->GetSelectionLastRow(), -1);
    EXPECT_FALSE(grid->HasMultiSelection());
}

TEST_F(GridCursor, TheActiveCellStandsForTheSelectionWhenNoBlockIsSelected) {
    Open();
    // The active cell is set on the control's window, not through the wrapper. The getters below
    // must therefore take it from the control and not from the wrapper's Col and Row, which this
    // test leaves alone.
    ASSERT_TRUE(SSSetActiveCell(hwnd, 3, 4));
    EXPECT_EQ(grid->GetActiveCol(), 3);
    EXPECT_EQ(grid->GetActiveRow(), 4);
    SpreadCellCoord a, b;
    ASSERT_TRUE(grid->GetSelection(&a, &b));
    EXPECT_EQ(a.Col, 3);
    EXPECT_EQ(a.Row, 4);
    EXPECT_EQ(b.Col, 3);
    EXPECT_EQ(b.Row, 4);
    EXPECT_EQ(grid->GetSelectionFirstRow(), 4);
    EXPECT_EQ(grid->GetSelectionLastRow(), 4);
}

TEST_F(GridCursor, ABlockIsGivenWithItsCornersAsSelected) {
    Open();
    SSSetActiveCell(hwnd, 1, 1);
    // The block runs from its lower right corner (column 4, row 6) to its upper left (column 2,
    // row 3). GetSelection gives the corners back in that order, while the first and last row are
    // sorted: 3 and 6, not 6 and 3.
    grid->SetSelection(4, 6, 2, 3);
    SpreadCellCoord a, b;
    // Either out pointer may be null when a caller wants one corner only.
    ASSERT_TRUE(grid->GetSelection(&a, nullptr));
    EXPECT_EQ(a.Col, 4);
    EXPECT_EQ(a.Row, 6);
    ASSERT_TRUE(grid->GetSelection(nullptr, &b));
    EXPECT_EQ(b.Col, 2);
    EXPECT_EQ(b.Row, 3);
    EXPECT_EQ(grid->GetSelectionFirstRow(), 3);
    EXPECT_EQ(grid->GetSelectionLastRow(), 6);

    // The -1 columns come back unchanged, so a caller of GetSelection must be ready for -1 as a
    // column. The row getters still answer 2 and 5.
    grid->SetSelection(-1, 2, -1, 5);   // whole rows
    ASSERT_TRUE(grid->GetSelection(&a, &b));
    EXPECT_EQ(a.Col, -1);
    EXPECT_EQ(b.Row, 5);
    EXPECT_EQ(grid->GetSelectionFirstRow(), 2);
    EXPECT_EQ(grid->GetSelectionLastRow(), 5);
}

TEST_F(GridCursor, MultiSelectionNeedsTwoBlocks) {
    Open();
    // Option 15 is on before the second block is added. Both blocks go straight into the model, so
    // the answer has to come from the control: one block is no multi-selection, the second makes
    // it one.
    SSSetBool(hwnd, 15, TRUE);
    model->SetSelectBlock({1, 1, 2, 2});
    EXPECT_FALSE(grid->HasMultiSelection());
    model->AddSelectBlock({4, 4, 5, 5});
    EXPECT_TRUE(grid->HasMultiSelection());
}

TEST_F(GridCursor, TextsRoundTripAndEmptyCellsGiveEmptyText) {
    Open();
    EXPECT_EQ(grid->GetCellText(2, 2), "");
    EXPECT_TRUE(grid->SetText(2, 2, "リレー R1"));
    EXPECT_EQ(grid->GetCellText(2, 2), "リレー R1");
    // Index 0 reaches the headers: (3, 0) is the header above column 3 and (0, 4) the one beside
    // row 4.
    EXPECT_TRUE(grid->SetText(3, 0, "header"));
    EXPECT_EQ(grid->GetCellText(3, 0), "header");
    EXPECT_TRUE(grid->SetText(0, 4, "row 4"));
    EXPECT_EQ(grid->GetCellText(0, 4), "row 4");
    // Open() makes 5 columns and 6 rows, so column 9 does not exist. Writing there reports false,
    // and reading gives the same empty text as an empty cell.
    EXPECT_FALSE(grid->SetText(9, 1, "outside"));
    EXPECT_EQ(grid->GetCellText(9, 1), "");
}

TEST_F(GridCursor, ATextEndsAtItsFirstNulAndMinusOneReachesTheWholeColumnOrRow) {
    Open();
    // The explicit length 7 keeps the NUL and "tail" inside the std::string; without it the string
    // would already end at "K1" and the cut would not be tested.
    EXPECT_TRUE(grid->SetText(2, 2, std::string("K1\0tail", 7)));
    EXPECT_EQ(grid->GetCellText(2, 2), "K1");
    EXPECT_EQ(model->Text(2, 2), "K1");
    // The order matters where the two meet: cell (3, 5) gets "col" first and "row" second, hence
    // the exception for r == 5 in the loop below.
    EXPECT_TRUE(grid->SetText(3, -1, "col"));
    EXPECT_TRUE(grid->SetText(-1, 5, "row"));
    for (int r = 1; r <= model->MaxRows(); ++r)
        EXPECT_EQ(grid->GetCellText(3, r), r == 5 ? "row" : "col") << r;
    for (int c = 1; c <= model->MaxCols(); ++c) EXPECT_EQ(grid->GetCellText(c, 5), "row") << c;
    EXPECT_EQ(grid->GetCellText(3, 0), "") << "the header row is no data cell";
    // A cell that takes numbers only keeps its text when given another.
    SpreadCellType integer;
    SSSetTypeInteger(&integer, 0, 9);
    ASSERT_TRUE(SSSetCellType(hwnd, 4, 4, &integer));
    EXPECT_TRUE(grid->SetText(4, 4, "7"));
    EXPECT_FALSE(grid->SetText(4, 4, "seven"));
    EXPECT_EQ(grid->GetCellText(4, 4), "7");
}

TEST_F(GridCursor, CursorTextGoesToTheCellOrTheBlock) {
    Open();
    // Col2 and Row2 already describe a block down to (3, 4), but with block mode off only the cell
    // at Col and Row is written.
    grid->Col = 2;
    grid->Row = 2;
    grid->Col2 = 3;
    grid->Row2 = 4;
    grid->SetCursorText("one");
    EXPECT_EQ(Cells(),
              ".|.|.|.|.\n"
              ".|one|.|.|.\n"
              ".|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n");
    // With block mode on the same four fields now count: columns 2 to 3 by rows 2 to 4, six cells,
    // and "one" in (2, 2) is overwritten.
    grid->SetBlockMode(1);
    grid->SetCursorText("b");   // option 26 is not consulted
    EXPECT_EQ(Cells(),
              ".|.|.|.|.\n"
              ".|b|b|.|.\n"
              ".|b|b|.|.\n"
              ".|b|b|.|.\n"
              ".|.|.|.|.\n.|.|.|.|.\n");
}

TEST_F(GridCursor, LockActsOnTheBlockWhateverOption26Says) {
    Open();
    // Makes sure option 26 is off from the start, since the block must be locked without it.
    ASSERT_FALSE(grid->GetRangeOption());
    grid->SetBlockMode(1);
    grid->SetCol(2);
    grid->SetRow(2);
    grid->SetCol2(3);
    grid->SetRow2(3);
    grid->SetLock(true);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            // Block mode is still on here, yet IsLocked answers for the cell at Col and Row alone.
            // The loop walks 16 cells and expects just the four in columns 2 to 3 and rows 2 to 3
            // to be locked.
            grid->Col = c;
            grid->Row = r;
            EXPECT_EQ(grid->IsLocked(), c >= 2 && c <= 3 && r >= 2 && r <= 3) << c << "," << r;
        }
    // From here on Col2 and Row2 still hold 3, but no longer count: unlocking (2, 2) leaves its
    // neighbour (3, 2) locked.
    grid->SetBlockMode(0);
    grid->Col = 2;
    grid->Row = 2;
    grid->SetLock(false);
    EXPECT_FALSE(grid->IsLocked());
    grid->Col = 3;
    EXPECT_TRUE(grid->IsLocked()) << "without block mode only the cursor cell";
    grid->Col = 4;
    grid->Row = -1;   // a whole column
    grid->SetLock(true);
    // Row 6 is the last row of the grid, so the lock set with Row at -1 has reached the column's
    // end.
    grid->Row = 6;
    EXPECT_TRUE(grid->IsLocked());
}

TEST_F(GridCursor, BackColourActsOnTheBlockOnlyWithOption26AndKeepsTheTextColour) {
    Open();
    // kSpreadColorKeep leaves the back colour alone, so cell (2, 2) gets only a text colour. It is
    // the cursor cell of everything that follows.
    SSSetColor(hwnd, 2, 2, kSpreadColorKeep, 0x0000FF);
    grid->SetBlockMode(1);
    grid->Col = 2;
    grid->Row = 2;
    grid->Col2 = 3;
    grid->Row2 = 3;

    grid->SetBackColor(0x00FF00);   // option 26 off: the cursor cell alone
    EXPECT_EQ(grid->GetBackColor(2, 2), 0x00FF00u);
    EXPECT_EQ(grid->GetBackColor(3, 3), kSpreadDefaultBack);

    // Back colour needs both switches, block mode and option 26; with the second one on, the same
    // call reaches all four cells from (2, 2) to (3, 3).
    grid->SetRangeOption(true);
    EXPECT_TRUE(grid->GetRangeOption());
    grid->SetBackColor(0xD3D3D3);
    for (int r = 2; r <= 3; ++r)
        for (int c = 2; c <= 3; ++c) {
            EXPECT_EQ(grid->GetBackColor(c, r), 0xD3D3D3u);
            COLORREF back = 0, fore = 0;
            // Only (2, 2) was given this text colour, so finding it in (3, 3) shows that the block
            // call writes the cursor cell's text colour along with the back colour.
            SSGetColor(hwnd, c, r, &back, &fore);
            EXPECT_EQ(fore, 0x0000FFu) << "the cursor cell's text colour goes to the block";
        }
    EXPECT_EQ(grid->GetBackColor(4, 4), kSpreadDefaultBack);
    // Column 99 is beyond the 5 columns; the getter then answers a fixed grey and not the default
    // back colour, so the two cases can be told apart.
    EXPECT_EQ(grid->GetBackColor(99, 1), 0x808080u) << "a cell outside the grid";
}

TEST_F(GridCursor, WholeColumnBackColourKeepsEachCellsTextColour) {
    Open();
    // One cell in the middle of the column has its own text colour. A column call that spread a
    // single text colour, as the block call does, would lose it.
    SSSetColor(hwnd, 3, 5, kSpreadColorKeep, 0x0000FF);
    grid->Col = 3;
    grid->Row = -1;
    grid->SetBackColor(0x00FFFF);
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(grid->GetBackColor(3, r), 0x00FFFFu);
    COLORREF back = 0, fore = 0;
    SSGetColor(hwnd, 3, 5, &back, &fore);
    EXPECT_EQ(fore, 0x0000FFu);
}

TEST_F(GridCursor, CellColourKeepsTheTextColour) {
    Open();
    SSSetColor(hwnd, 1, 1, 0xFFFFFF, 0x123456);
    // The cell is passed as arguments, so Col and Row need not be set first.
    grid->SetCellColor(1, 1, 0x00FF00);
    COLORREF back = 0, fore = 0;
    SSGetColor(hwnd, 1, 1, &back, &fore);
    EXPECT_EQ(back, 0x00FF00u);
    EXPECT_EQ(fore, 0x123456u);
}

// One call of ShowCols: the range, the expected return value and the columns expected to be hidden
// afterwards. The result and the set are independent, as a call may return true and hide nothing.
struct ShowCase {
    const char* name;
    int first, last;
    bool result;
    std::set<int> hidden;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShowCase; without it a failing case would be shown as raw bytes.
inline void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// The base already derives from testing::Test, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class GridShowCols : public GridPageTest<CSpreadSheet>, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(GridShowCols, RangeChecksBeforeTouchingTheGrid) {
    const ShowCase& c = GetParam();
    Open(5, 6);
    // 77 is no column of the grid; it serves as a mark that survives only if ShowCols never moves
    // the cursor.
    grid->Col = 77;
    // The last argument is true for hiding, in spite of the method's name.
    EXPECT_EQ(grid->ShowCols(c.first, c.last, true), c.result);
    EXPECT_EQ(model->Sheet().hiddenCols.Numbers(), c.hidden);
    if (c.hidden.empty()) {
        EXPECT_EQ(grid->Col, 77) << "the cursor moves only while columns are shown or hidden";
    } else {
        EXPECT_EQ(grid->Col, c.last) << "the cursor follows the loop";
        // IsColHidden answers for the column in Col, here the last one of the range.
        EXPECT_TRUE(grid->IsColHidden());
    }
}

// The grid has 5 columns. A range starting at 0 or ending at 6 is refused as a whole: for 4 to 6
// not even columns 4 and 5 are hidden. The range 3 to 2 passes both bounds, runs the loop zero
// times and returns true. The case 5 to 5 shows that the last column is still in range.
INSTANTIATE_TEST_SUITE_P(Ranges, GridShowCols,
                         ::testing::Values(ShowCase{"FirstZero", 0, 2, false, {}},
                                           ShowCase{"LastBeyondCount", 4, 6, false, {}},
                                           ShowCase{"Reversed", 3, 2, true, {}},
                                           ShowCase{"Two", 2, 3, true, {2, 3}},
                                           ShowCase{"LastColumn", 5, 5, true, {5}}),
                         [](const ::testing::TestParamInfo<ShowCase>& i) { return std::string(i.param.name); });

TEST_F(GridCursor, ShowColsShowsAgain) {
    Open(5, 6);
    ASSERT_TRUE(grid->ShowCols(1, 5, true));
    // Showing 2 to 4 out of the hidden 1 to 5 must leave the two ends hidden.
    ASSERT_TRUE(grid->ShowCols(2, 4, false));
    EXPECT_EQ(model->Sheet().hiddenCols.Numbers(), (std::set<int>{1, 5}));
}

TEST_F(GridCursor, RowsAreShownAndHiddenLikeColumns) {
    Open(5, 6);
    // With 6 rows, 0 is too low and 7 too high; the reversed 4 to 3 is accepted but does nothing.
    EXPECT_FALSE(grid->ShowRows(0, 1, true));
    EXPECT_FALSE(grid->ShowRows(1, 7, true));
    EXPECT_TRUE(grid->ShowRows(4, 3, true));
    EXPECT_TRUE(model->Sheet().hiddenRows.Empty());
    EXPECT_TRUE(grid->ShowRows(2, 4, true));
    EXPECT_EQ(grid->Row, 4);
    EXPECT_TRUE(grid->IsRowHidden());
    EXPECT_EQ(model->Sheet().hiddenRows.Numbers(), (std::set<int>{2, 3, 4}));
    // ShowRow takes no row number and acts on Row. Starting from 2, 3, 4 hidden, row 3 is shown
    // and row 6 hidden, which leaves 2, 4, 6.
    grid->Row = 3;
    grid->ShowRow(false);
    EXPECT_FALSE(grid->IsRowHidden());
    grid->Row = 6;
    grid->ShowRow(true);
    EXPECT_EQ(model->Sheet().hiddenRows.Numbers(), (std::set<int>{2, 4, 6}));
}

TEST_F(GridCursor, RedrawSwitchesTheWindowAndOption8) {
    Open();
    // Counted before redraw goes off, so that the whole off and on pair is seen to cost exactly
    // one repaint.
    const int repaints = model->RepaintCount();
    const bool saved = SSGetBool(hwnd, 8) != FALSE;
    ASSERT_TRUE(saved);
    grid->SetRedraw(false);
    EXPECT_FALSE(SSGetBool(hwnd, 8));
    EXPECT_FALSE(hwnd->redraw);
    grid->SetRedraw(saved);
    EXPECT_TRUE(SSGetBool(hwnd, 8));
    EXPECT_TRUE(hwnd->redraw);
    EXPECT_EQ(model->RepaintCount(), repaints + 1);
}

TEST_F(GridCursor, OptionSetters) {
    Open();
    struct Pair {
        int value;
        bool opt33, opt32;
    };
    // The value is read as two bits: bit 0 drives option 33 and bit 1 option 32. The order makes
    // each call clear something too: 1 to 2 must switch 33 off, and 0 after 3 must switch both
    // off.
    for (Pair p : {Pair{1, true, false}, Pair{2, false, true}, Pair{3, true, true}, Pair{0, false, false}}) {
        grid->SetOptionPair(p.value);
        EXPECT_EQ(SSGetBool(hwnd, 33) != FALSE, p.opt33) << p.value;
        EXPECT_EQ(SSGetBool(hwnd, 32) != FALSE, p.opt32) << p.value;
    }
    grid->SetOption15(true);
    EXPECT_TRUE(SSGetBool(hwnd, 15));
    grid->SetOption25(true);
    EXPECT_TRUE(grid->GetOption25());
    grid->SetOption25(false);
    EXPECT_FALSE(grid->GetOption25());
    grid->SetRangeOption(true);
    EXPECT_TRUE(SSGetBool(hwnd, 26));
}

} // namespace
} // namespace gridtest
