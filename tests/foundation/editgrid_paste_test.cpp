// Pasting TAB- and line-separated text into the selection of the editable grid.

#include "grid_test_fixture.h"

#include <ostream>

namespace gridtest {
namespace {

struct PasteCase {
    const char* name;
    const char* clipboard;
    SpreadCellRange selection;   // as the user selected it
    const char* cells;           // the 5 x 4 grid afterwards, "." for empty
    int written;                 // 0x508 notifications to the page
};

inline void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class EditGridPaste : public GridPageTest<WelkoSpreadSheet>, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(EditGridPaste, FillsTheSelection) {
    const PasteCase& c = GetParam();
    Open(5, 4);
    SSSetActiveCell(hwnd, 1, 1);
    grid->SetSelection(c.selection.Col, c.selection.Row, c.selection.Col2, c.selection.Row2);
    xq::gui::SetClipboardContent(c.clipboard);
    grid->PasteFromClipboard();
    EXPECT_EQ(Cells(), c.cells);
    EXPECT_EQ(static_cast<int>(page->Of(kSpreadNotifyDataChange).size()), c.written);
    EXPECT_TRUE(SSGetBool(hwnd, 8)) << "redraw is on again";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EditGridPaste,
    ::testing::Values(
        // One line into a selection exactly as wide: every row gets the line.
        PasteCase{"OneLineIntoAsManyColumns", "A\tB\tC\r\n", {2, 1, 4, 4},
                  ".|A|B|C|.\n.|A|B|C|.\n.|A|B|C|.\n.|A|B|C|.\n", 12},
        // One column of values into a selection exactly as high: each row its value, in every column.
        PasteCase{"OneColumnIntoAsManyRows", "1\r\n2\r\n3\r\n", {2, 2, 3, 4},
                  ".|.|.|.|.\n.|1|1|.|.\n.|2|2|.|.\n.|3|3|.|.\n", 6},
        // A single value fills the whole block.
        PasteCase{"SingleValueIntoABlock", "X", {4, 3, 5, 4},
                  ".|.|.|.|.\n.|.|.|.|.\n.|.|.|X|X\n.|.|.|X|X\n", 4},
        // Two lines of three values into one cell: a block of 2 x 3 from there.
        PasteCase{"TableIntoOneCell", "A\tB\tC\r\nD\tE\tF\r\n", {2, 2, 2, 2},
                  ".|.|.|.|.\n.|A|B|C|.\n.|D|E|F|.\n.|.|.|.|.\n", 6},
        // ...into a block of 4 rows and 5 columns: the values repeat.
        PasteCase{"TableTiledOverABlock", "A\tB\tC\r\nD\tE\tF\r\n", {1, 1, 5, 4},
                  "A|B|C|A|B\nD|E|F|D|E\nA|B|C|A|B\nD|E|F|D|E\n", 20},
        // The block grows from one cell but stops at the grid's edge.
        PasteCase{"TableClippedAtTheGridsEdge", "A\tB\tC\r\nD\tE\tF\r\n", {4, 4, 4, 4},
                  ".|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n.|.|.|A|B\n", 2},
        // A block of one column is widened to the clipboard's width, its rows stay.
        PasteCase{"OneColumnBlockWidened", "A\tB\r\n", {1, 1, 1, 3},
                  "A|B|.|.|.\nA|B|.|.|.\nA|B|.|.|.\n.|.|.|.|.\n", 6},
        // A selection made from its lower right corner is the same block.
        PasteCase{"BlockSelectedBackwards", "X", {3, 2, 2, 1},
                  ".|X|X|.|.\n.|X|X|.|.\n.|.|.|.|.\n.|.|.|.|.\n", 4},
        // Whole rows take every column.
        PasteCase{"WholeRows", "Z", {-1, 2, -1, 3},
                  ".|.|.|.|.\nZ|Z|Z|Z|Z\nZ|Z|Z|Z|Z\n.|.|.|.|.\n", 10},
        // Whole columns take every row.
        PasteCase{"WholeColumns", "Z\r\n", {5, -1, 5, -1},
                  ".|.|.|.|Z\n.|.|.|.|Z\n.|.|.|.|Z\n.|.|.|.|Z\n", 4},
        // Lines copied from another spreadsheet end with CR LF: no CR stays in a value.
        PasteCase{"CarriageReturnsDropped", "A\r\nB\r\n", {1, 1, 1, 1},
                  "A|.|.|.|.\nB|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n", 2},
        // The last line without a line feed is pasted too.
        PasteCase{"LastLineWithoutLineFeed", "A\tB\nC\tD", {2, 2, 2, 2},
                  ".|.|.|.|.\n.|A|B|.|.\n.|C|D|.|.\n.|.|.|.|.\n", 4},
        PasteCase{"SecondValueWithoutLineFeed", "A\nB", {1, 1, 1, 1},
                  "A|.|.|.|.\nB|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n", 2},
        PasteCase{"LastLineWithoutLineFeedIntoAsManyRows", "1\r\n2", {3, 1, 3, 2},
                  ".|.|1|.|.\n.|.|2|.|.\n.|.|.|.|.\n.|.|.|.|.\n", 2},
        // Values are taken in reading order; a short line leaves the last values empty.
        PasteCase{"ShortSecondLine", "A\tB\r\nC\r\n", {1, 1, 1, 1},
                  "A|B|.|.|.\nC|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n", 4}),
    [](const ::testing::TestParamInfo<PasteCase>& i) { return std::string(i.param.name); });

using EditGridPasteFlow = GridPageTest<WelkoSpreadSheet>;

TEST_F(EditGridPasteFlow, LockedCellsArePassedOverAndEachWrittenCellIsReported) {
    Open(5, 4);
    SSSetData(hwnd, 3, 3, "kept");
    SSSetLock(hwnd, 3, 3, TRUE);
    grid->SetSelection(2, 2, 3, 3);
    xq::gui::SetClipboardContent("V");
    grid->PasteFromClipboard();
    EXPECT_EQ(Cells(), ".|.|.|.|.\n.|V|V|.|.\n.|V|kept|.|.\n.|.|.|.|.\n");
    const std::vector<Received> written = page->Of(kSpreadNotifyDataChange);
    ASSERT_EQ(written.size(), 3u);
    const int expected[3][2] = {{2, 2}, {3, 2}, {2, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>(kGridId));
        EXPECT_EQ(written[static_cast<std::size_t>(i)].col, expected[i][0]);
        EXPECT_EQ(written[static_cast<std::size_t>(i)].row, expected[i][1]);
    }
    PumpMessages();
    EXPECT_EQ(page->Of(kWelkoGridFirstChange).size(), 1u);
    EXPECT_EQ(grid->m_firstChange, 1);
}

TEST_F(EditGridPasteFlow, FirstChangeIsPostedOnceUntilThePageClearsTheFlag) {
    Open(5, 4);
    grid->SetSelection(1, 1, 2, 2);
    xq::gui::SetClipboardContent("V");
    grid->PasteFromClipboard();
    EXPECT_TRUE(page->Of(kWelkoGridFirstChange).empty()) << "posted, not sent";
    PumpMessages();
    EXPECT_EQ(page->Of(kWelkoGridFirstChange).size(), 1u);
    grid->PasteFromClipboard();
    PumpMessages();
    EXPECT_EQ(page->Of(kWelkoGridFirstChange).size(), 1u);
    grid->m_firstChange = 0;
    grid->PasteFromClipboard();
    PumpMessages();
    EXPECT_EQ(page->Of(kWelkoGridFirstChange).size(), 2u);
}

TEST_F(EditGridPasteFlow, WithoutClipboardTextOrSelectionNothingHappens) {
    Open(5, 4);
    grid->SetSelection(1, 1, 2, 2);
    SSSetBool(hwnd, 25, TRUE);
    grid->PasteFromClipboard();   // the clipboard is empty
    EXPECT_FALSE(grid->GetOption25()) << "option 25 goes off first";
    EXPECT_EQ(SSGetDataLen(hwnd, 1, 1), 0);
    EXPECT_TRUE(page->Of(kSpreadNotifyDataChange).empty());

    model->ClearSelection();
    xq::gui::SetClipboardContent("V");
    grid->PasteFromClipboard();   // neither block nor active cell
    PumpMessages();
    EXPECT_EQ(Cells(), ".|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n.|.|.|.|.\n");
    EXPECT_TRUE(page->Of(kWelkoGridFirstChange).empty());
    EXPECT_EQ(grid->m_firstChange, 0);
    EXPECT_TRUE(SSGetBool(hwnd, 8));
}

TEST_F(EditGridPasteFlow, PasteWhileTheClipboardIsOpenElsewhereDoesNothing) {
    Open(5, 4);
    SSSetActiveCell(hwnd, 1, 1);
    xq::gui::SetClipboardContent("V");
    ASSERT_TRUE(OpenClipboard(nullptr));
    grid->PasteFromClipboard();
    CloseClipboard();
    EXPECT_EQ(grid->GetCellText(1, 1), "");
}

TEST_F(EditGridPasteFlow, CopiedCellsPasteBackUnchanged) {
    Open(5, 4);
    Fill();
    grid->SetSelection(1, 1, 3, 2);
    grid->CopyToClipboard();
    grid->SetSelection(3, 3, 3, 3);
    grid->PasteFromClipboard();
    EXPECT_EQ(Cells(),
              "A1|B1|C1|D1|E1\n"
              "A2|B2|C2|D2|E2\n"
              "A3|B3|A1|B1|C1\n"
              "A4|B4|A2|B2|C2\n");
}

} // namespace
} // namespace gridtest
