// A sheet's cell rows kept in shared pieces of memory: rows made only when
// written, kept cells through a change of the counts, places of rows let go
// taken again, every cell made destroyed once.

#include "GridFixture.h"

#include "platform/grid/SpreadCellRows.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

namespace {

// A cell that counts the cells alive; a new one reads -1.
struct CountedCell {
    // Shared by all tests in the program, so each one must bring it back to 0 before it ends.
    static int live;
    int value = -1;
    CountedCell() { ++live; }
    // Declaring a copy constructor suppresses the implicit move constructor, so a moved cell is
    // counted here too, and its source counts until it is destroyed.
    CountedCell(const CountedCell& other) : value(other.value) { ++live; }
    // Assignment overwrites a cell that already exists, so the count stays as it is.
    CountedCell& operator=(const CountedCell&) = default;
    ~CountedCell() { --live; }
};
int CountedCell::live = 0;

using Rows = SpreadCellRowsOf<CountedCell>;

}  // namespace

TEST(GridCellRows, RowsAreMadeWhenWrittenAndKeepTheirCellsThroughResizes) {
    {
        // The inner block ends the life of the rows before the last check reads the count.
        Rows rows;
        rows.Resize(5, 3);
        EXPECT_EQ(rows.RowCount(), 5u);
        EXPECT_EQ(rows.ColCount(), 3u);
        for (std::size_t r = 0; r < 5; ++r) EXPECT_EQ(rows.Row(r), nullptr);
        EXPECT_EQ(CountedCell::live, 0) << "no row written, no cell";

        CountedCell* two = rows.MakeRow(2);
        EXPECT_EQ(rows.MakeRow(2), two) << "a made row is made once";
        EXPECT_EQ(rows.Row(2), two);
        // One made row of three columns; the second MakeRow(2) added no cells.
        EXPECT_EQ(CountedCell::live, 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(two[c].value, -1);
            two[c].value = 20 + c;
        }
        rows.MakeRow(4)[0].value = 40;

        rows.Resize(5, 6);   // wider: the kept cells in their columns, new ones after
        // Two made rows, 2 and 4, times six columns give 12. Cells left behind in the old rows
        // would push the count higher.
        EXPECT_EQ(CountedCell::live, 12);
        EXPECT_EQ(rows.Row(0), nullptr);
        EXPECT_EQ(rows.Row(3), nullptr);
        const std::vector<int> wider{20, 21, 22, -1, -1, -1};
        for (int c = 0; c < 6; ++c) EXPECT_EQ(rows.Row(2)[c].value, wider[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(rows.Row(4)[0].value, 40);

        rows.Resize(5, 2);   // narrower: the first columns kept
        // The same two rows with two columns each: 2 * 2 = 4.
        EXPECT_EQ(CountedCell::live, 4);
        EXPECT_EQ(rows.Row(2)[0].value, 20);
        EXPECT_EQ(rows.Row(2)[1].value, 21);

        rows.Resize(3, 2);   // shorter: row 4 goes
        // Only row 2 is left with cells. Growing back to five rows must not bring back row 4's old
        // pointer.
        EXPECT_EQ(CountedCell::live, 2);
        rows.Resize(5, 2);
        EXPECT_EQ(rows.Row(4), nullptr) << "a row dropped comes back without cells";
        EXPECT_EQ(rows.Row(2)[1].value, 21);
    }
    EXPECT_EQ(CountedCell::live, 0) << "every cell destroyed with the rows";
}

// Checks at a larger size that rows packed into common pieces neither overlap nor get mixed up,
// whatever order they are made in.
TEST(GridCellRows, ManyRowsShareFewPiecesAndHoldTheirOwnCells) {
    constexpr std::size_t kRows = 5000, kCols = 21;
    {
        Rows rows;
        rows.Resize(kRows, kCols);
        // Made in a scrambled order, as cells are written here and there.
        std::vector<std::size_t> order(kRows);
        std::iota(order.begin(), order.end(), 0);
        // Swapping keeps the order a permutation, so every row still comes up exactly once. For i
        // = 1 the partner is 7919 % 5000 = 2919.
        for (std::size_t i = 0; i < kRows; ++i) std::swap(order[i], order[(i * 7919) % kRows]);
        for (std::size_t r : order) {
            if (r % 5 == 3) continue;   // some rows never written
            CountedCell* cells = rows.MakeRow(r);
            // The value names its cell without clashes because kCols is below 100: row 12, column
            // 5 holds 1205. A cell overwritten by another row would show up below.
            for (std::size_t c = 0; c < kCols; ++c) cells[c].value = static_cast<int>(r * 100 + c);
        }
        std::set<const CountedCell*> starts;
        for (std::size_t r = 0; r < kRows; ++r) {
            const CountedCell* cells = rows.Row(r);
            if (r % 5 == 3) {
                EXPECT_EQ(cells, nullptr);
                continue;
            }
            // An assertion that ends the test here, as the next lines read through the pointer.
            ASSERT_NE(cells, nullptr);
            starts.insert(cells);
            for (std::size_t c = 0; c < kCols; ++c) ASSERT_EQ(cells[c].value, static_cast<int>(r * 100 + c)) << r << "," << c;
        }
        EXPECT_EQ(starts.size(), kRows - kRows / 5) << "each row its own cells";
        // 5000 rows less the 1000 skipped leave 4000, and 4000 * 21 = 84000 cells.
        EXPECT_EQ(CountedCell::live, static_cast<int>((kRows - kRows / 5) * kCols));
        // Fewer than 100 pieces for 4000 rows means more than 40 rows to a piece on average. The
        // lower bound below makes sure that the rows really span several pieces.
        EXPECT_LT(rows.PieceCount(), 100u) << "rows share pieces";
        EXPECT_GT(rows.PieceCount(), 1u);
    }
    EXPECT_EQ(CountedCell::live, 0);
}

TEST(GridCellRows, ARowLetGoLeavesItsPlaceToTheNextRowMade) {
    {
        Rows rows;
        rows.Resize(4, 3);
        for (std::size_t r = 0; r < 4; ++r) rows.MakeRow(r)[0].value = static_cast<int>(r);
        // Kept as an address to compare only: the cells behind it are destroyed when the count
        // shrinks to three rows.
        CountedCell* last = rows.Row(3);
        const std::size_t pieces = rows.PieceCount();
        rows.Resize(3, 3);
        EXPECT_EQ(CountedCell::live, 9);
        rows.Resize(6, 3);
        // The first row made since row 3 was let go; its number differs, so the place is not tied
        // to the row index.
        CountedCell* again = rows.MakeRow(5);
        EXPECT_EQ(again, last) << "the place of row 3 taken by row 5";
        EXPECT_EQ(rows.PieceCount(), pieces);
        // Row 3 had left 3 in its first cell, so -1 there shows that the cell was constructed
        // afresh.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(again[c].value, -1) << "new cells, not the old row's";
        // Rows 0, 1, 2 and 5 with three cells each.
        EXPECT_EQ(CountedCell::live, 12);
    }
    EXPECT_EQ(CountedCell::live, 0);
}

TEST(GridCellRows, MovedRowsGoWithTheirCells) {
    {
        Rows rows;
        rows.Resize(3, 2);
        rows.MakeRow(1)[1].value = 7;
        Rows moved(std::move(rows));
        // Still the one row of two cells: the move left no second set alive.
        EXPECT_EQ(CountedCell::live, 2);
        ASSERT_NE(moved.Row(1), nullptr);
        EXPECT_EQ(moved.Row(1)[1].value, 7);
        Rows other;
        other.Resize(1, 1);
        // Gives the target a cell of its own, so the assignment has something to destroy: three
        // cells alive before it, two after.
        other.MakeRow(0);
        other = std::move(moved);
        EXPECT_EQ(CountedCell::live, 2) << "the cells the assignment replaced are gone";
        EXPECT_EQ(other.Row(1)[1].value, 7);
    }
    EXPECT_EQ(CountedCell::live, 0);
}

// What a cell carries besides its inline text (a long text, a tag, a border,
// a colour of its own) survives the grid's change of
// columns and rows, where the cells move to new rows.
TEST_F(GridTest, CellsKeepAllTheyHoldWhenTheGridIsResized) {
    SpreadGrid& g = *grid;
    ASSERT_TRUE(g.SetMaxCols(4));
    ASSERT_TRUE(g.SetMaxRows(40));
    const std::string longText(200, 'L');
    ASSERT_TRUE(g.SetText(1, 1, "short"));
    ASSERT_TRUE(g.SetText(2, 1, longText));
    ASSERT_TRUE(g.SetTag(3, 1, "tagged"));
    ASSERT_TRUE(g.SetText(3, 1, "with tag"));
    ASSERT_TRUE(g.SetBorder(4, 1, SpreadBorder{1, 2, 0x123456}));
    // Row 30 gets a colour and no text, so a row must survive for its colour alone.
    ASSERT_TRUE(g.SetColor(1, 30, 0x00FF00, kSpreadColorKeep));
    ASSERT_TRUE(g.SetText(4, 40, "last"));
    // The sizes grow and shrink columns and rows in turn but never go below 4 columns and 40 rows,
    // so everything set above has to remain.
    for (const auto& [cols, rows] : std::vector<std::pair<int, int>>{{12, 40}, {4, 60}, {6, 40}, {4, 40}}) {
        ASSERT_TRUE(g.SetMaxCols(cols));
        ASSERT_TRUE(g.SetMaxRows(rows));
        EXPECT_EQ(g.Text(1, 1), "short") << cols << "x" << rows;
        EXPECT_EQ(g.Text(2, 1), longText);
        EXPECT_EQ(g.Text(3, 1), "with tag");
        EXPECT_EQ(g.Tag(3, 1), "tagged");
        EXPECT_EQ(g.Format(4, 1).border, (SpreadBorder{1, 2, 0x123456}));
        EXPECT_EQ(g.BackColor(1, 30), 0x00FF00u);
        EXPECT_EQ(g.Text(4, 40), "last");
        // Column 5 is a new, empty column at widths 12 and 6 and lies outside the grid at width 4;
        // the text reads empty either way.
        EXPECT_EQ(g.Text(5, 1), "");
    }
    // Now the grid does shrink below its contents: column 4 goes with its border, and rows 21 to
    // 40 go with the colour in row 30 and the text in row 40.
    ASSERT_TRUE(g.SetMaxCols(3));
    ASSERT_TRUE(g.SetMaxRows(20));
    EXPECT_EQ(g.Text(2, 1), longText);
    EXPECT_EQ(g.Tag(3, 1), "tagged");
    ASSERT_TRUE(g.SetMaxCols(4));
    ASSERT_TRUE(g.SetMaxRows(40));
    EXPECT_EQ(g.Format(4, 1).border, SpreadBorder{}) << "a column dropped comes back empty";
    EXPECT_EQ(g.Text(4, 40), "") << "a row dropped comes back empty";
    EXPECT_EQ(g.BackColor(1, 30), kSpreadDefaultBack);
}
