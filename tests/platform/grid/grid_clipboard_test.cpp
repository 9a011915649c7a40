// Edit mode, the clipboard primitives and key handling.

#include "GridFixture.h"

namespace {
// Drives one grid through the SS calls and checks edit mode, clipboard transfer and key presses
// against stored cell text, edit text and recorded notifications. The tests share a pattern: store
// data, make a cell active or select a block, run an operation, then compare. The target must be
// chosen before the operation, because copying, cutting, pasting and editing act on the active
// cell or block. Clip reads the clipboard back and fails the running test when it holds no text,
// so a test that expects an empty clipboard calls SpreadClipboardGetText itself.
std::string Clip() {
    std::string t;
    EXPECT_TRUE(SpreadClipboardGetText(t));
    return t;
}
}  // namespace

TEST_F(GridTest, EditModeEntersWithWholeTextSelectedAndCommitsOnLeave) {
    SSSetData(hwnd, 2, 2, "Lamp-1");
    EXPECT_FALSE(SSSetEditMode(hwnd, TRUE)) << "no active cell";
    SSSetActiveCell(hwnd, 2, 2);
    ASSERT_TRUE(SSSetEditMode(hwnd, TRUE));
    EXPECT_TRUE(SSGetEditMode(hwnd));
    EXPECT_EQ(Count(kSpreadNotifyEditOn), 1);
    // The pair is start and end with the end exclusive: "Lamp-1" has six characters, so the whole
    // text is 0 to 6.
    EXPECT_EQ(grid->EditSelection(), std::make_pair(0, 6));

    grid->SetEditSelection(4, 5);
    EXPECT_EQ(grid->EditSelectedText(), "-");
    // The "-" at 4 to 5 gives way to two characters, so the caret lands at 4 + 2 = 6.
    ASSERT_TRUE(SSReplaceSel(hwnd, " #"));
    EXPECT_EQ(grid->EditText(), "Lamp #1");
    EXPECT_EQ(grid->EditSelection(), std::make_pair(6, 6)) << "caret after the inserted text";
    EXPECT_EQ(Text(2, 2), "Lamp-1") << "nothing stored while editing";

    // Leaving this way is what stores the edit text; the data change and the edited notification
    // come with it, once each.
    ASSERT_TRUE(SSSetEditMode(hwnd, FALSE));
    EXPECT_FALSE(SSGetEditMode(hwnd));
    EXPECT_EQ(Text(2, 2), "Lamp #1");
    EXPECT_EQ(Count(kSpreadNotifyEditOff), 1);
    EXPECT_EQ(Count(kSpreadNotifyDataChange), 1);
    EXPECT_EQ(Count(kSpreadNotifyEdited), 1);
    EXPECT_EQ(notes.back().cell.Col, 2);
    EXPECT_FALSE(SSReplaceSel(hwnd, "x")) << "no edit mode";
}

TEST_F(GridTest, EditSelectionCountsCharactersAndHonoursMaxLength) {
    SpreadCellType t;
    SSSetTypeEdit(&t, 0x20080, 5, 0, 0);
    SSSetCellType(hwnd, 1, 1, &t);
    SSSetData(hwnd, 1, 1, "電源ON");
    SSSetActiveCell(hwnd, 1, 1);
    SSSetEditMode(hwnd, TRUE);
    // Four characters, although they take eight bytes in UTF-8: positions count characters, not
    // bytes.
    EXPECT_EQ(grid->EditSelection(), std::make_pair(0, 4));
    grid->SetEditSelection(1, 2);
    EXPECT_EQ(grid->EditSelectedText(), "源");
    grid->SetEditSelection(4, 4);
    // Four of the five allowed characters are in use, so only the "X" of "XYZ" fits.
    SSReplaceSel(hwnd, "XYZ");
    EXPECT_EQ(grid->EditText(), "電源ONX") << "cut at the maximum length of 5";
}

TEST_F(GridTest, EscapeLeavesWithoutStoringAndIntegerCellsRejectBadText) {
    SSSetData(hwnd, 1, 1, "keep");
    SSSetActiveCell(hwnd, 1, 1);
    SSSetEditMode(hwnd, TRUE);
    // Entering edit mode selected the whole text, so this replaces "keep" entirely in the edit
    // text, and Escape (0x1B) then drops it.
    SSReplaceSel(hwnd, "gone");
    grid->KeyDown(0x1B, false, false);
    EXPECT_FALSE(SSGetEditMode(hwnd));
    EXPECT_EQ(Text(1, 1), "keep");

    SpreadCellType integer;
    SSSetTypeInteger(&integer, 1, 255);
    // Row -1 gives the type to the whole of column 3, which is how cell (3, 2) gets its limits.
    SSSetCellType(hwnd, 3, -1, &integer);
    SSSetData(hwnd, 3, 2, "7");
    SSSetActiveCell(hwnd, 3, 2);
    SSSetEditMode(hwnd, TRUE);
    SSReplaceSel(hwnd, "300");
    SSSetEditMode(hwnd, FALSE);
    EXPECT_EQ(Text(3, 2), "7") << "300 lies outside 1 to 255";
    // The notes are not cleared in between, so this zero covers both the Escape and the rejected
    // 300.
    EXPECT_EQ(Count(kSpreadNotifyEdited), 0);
}

TEST_F(GridTest, EditModeCopyCutPasteWorkOnTheEditSelection) {
    SSSetData(hwnd, 1, 1, "abcdef");
    SSSetActiveCell(hwnd, 1, 1);
    SSSetEditMode(hwnd, TRUE);
    grid->SetEditSelection(1, 3);
    ASSERT_TRUE(SSClipboardCopy(hwnd));
    EXPECT_EQ(Clip(), "bc");
    // Cutting 1 to 3 takes "bc" out and leaves the caret after the "a", which is where the paste
    // below goes in.
    ASSERT_TRUE(SSClipboardCut(hwnd));
    EXPECT_EQ(grid->EditText(), "adef");
    // While editing, a tab is pasted as an ordinary character and the text ends at the first line
    // break.
    SpreadClipboardSetText("XY\tZ\r\nsecond\r\n");
    ASSERT_TRUE(SSClipboardPaste(hwnd));
    EXPECT_EQ(grid->EditText(), "aXY\tZdef") << "the first line only";
}

TEST_F(GridTest, CopyOfABlockIsTabSeparatedLinesEndedByCrLf) {
    Fill(3, 3);
    SSSetSelectBlock(hwnd, 2, 1, 3, 2);
    ASSERT_TRUE(SSClipboardCopy(hwnd));
    EXPECT_EQ(Clip(), "r1c2\tr1c3\r\nr2c2\tr2c3\r\n");
    // Making a cell active drops the block, so the next copy covers this one cell.
    SSSetActiveCell(hwnd, 1, 3);
    ASSERT_TRUE(SSClipboardCopy(hwnd));
    EXPECT_EQ(Clip(), "r3c1\r\n") << "without a block the active cell";
    grid->ClearActive();
    EXPECT_FALSE(SSClipboardCopy(hwnd)) << "nothing to copy";
}

// A whole-row cut takes every column, the last one too.
TEST_F(GridTest, CutOfWholeRowsCopiesAndEmptiesEveryColumnIncludingTheLast) {
    Fill(4, 3);
    SSSetLock(hwnd, 2, 2, TRUE);
    // Column -1 stands for the whole row. Both selections mean row 2 of a four-column grid and
    // must give the same result.
    for (SpreadCellRange sel : {SpreadCellRange{-1, 2, -1, 2}, SpreadCellRange{1, 2, 4, 2}}) {
        Fill(4, 3);
        SSSetSelectBlock(hwnd, sel.Col, sel.Row, sel.Col2, sel.Row2);
        // Cleared after the refill, so that the count below holds only what the cut sent.
        notes.clear();
        ASSERT_TRUE(SSClipboardCut(hwnd));
        EXPECT_EQ(Clip(), "r2c1\tr2c2\tr2c3\tr2c4\r\n");
        EXPECT_EQ(Text(1, 2), "");
        EXPECT_EQ(Text(2, 2), "r2c2") << "a locked cell is copied but kept";
        EXPECT_EQ(Text(4, 2), "") << "the last column is emptied";
        EXPECT_EQ(Text(4, 3), "r3c4");
        // Four cells are copied, but the locked one is not written: 4 - 1 = 3 changes.
        EXPECT_EQ(Count(kSpreadNotifyDataChange), 3);
    }
}

TEST_F(GridTest, CutWithCornersOutOfOrderActsOnTheOrderedBlock) {
    Fill(1, 3);
    // A whole-row cut in a one-column grid computed as columns 1 .. 0.
    SSSetSelectBlock(hwnd, 1, 2, 0, 2);
    // Put in order, columns 1 and 0 become 0 to 1. The clipboard then holds column 1 alone, so
    // header column 0 is left out.
    ASSERT_TRUE(SSClipboardCut(hwnd));
    EXPECT_EQ(Clip(), "r2c1\r\n");
    EXPECT_EQ(Text(1, 2), "");
}

// One case for PasteTable: clip goes on the clipboard, sel is selected, and the 3 by 3 grid is
// compared after the paste. A row expected as "|a|" has "a" in column 2 and nothing beside it.
struct PasteCase {
    const char* name;
    const char* clip;
    SpreadCellRange sel;
    std::vector<std::string> expect;   // rows 1..3 of columns 1..3, "|" between cells
};

TEST_F(GridTest, PasteTable) {
    // Cell (1, 1) holds "old" before every paste.
    const std::vector<PasteCase> cases = {
        {"last line without line feed is pasted", "a\tb\r\nc\td", {1, 1, 1, 1}, {"a|b|", "c|d|", "||"}},
        {"trailing line feed adds no row", "a\r\n", {2, 2, 2, 2}, {"old||", "|a|", "||"}},
        {"single value without line feed", "x", {3, 3, 3, 3}, {"old||", "||", "||x"}},
        {"lf only lines", "1\n2\n3", {1, 1, 1, 1}, {"1||", "2||", "3||"}},
        {"cut at the grid's edge", "a\tb\tc\td", {2, 3, 2, 3}, {"old||", "||", "|a|b"}},
        {"block a multiple of the clipboard is tiled", "p\tq\r\n", {1, 1, 2, 3}, {"p|q|", "p|q|", "p|q|"}},
        {"empty values are written as empty", "\t\r\n", {1, 1, 1, 1}, {"||", "||", "||"}},
    };
    // All cases run on the same grid, so size, contents and the "old" cell are set up again each
    // time; otherwise one paste would show in the next.
    for (const auto& pc : cases) {
        SCOPED_TRACE(pc.name);
        SSSetMaxCols(hwnd, 3);
        SSSetMaxRows(hwnd, 3);
        SSClearDataRange(hwnd, -1, -1, -1, -1);
        SSSetData(hwnd, 1, 1, "old");
        SpreadClipboardSetText(pc.clip);
        // A one-cell block only marks the top left corner: two lines of two values pasted at (1,
        // 1) fill four cells.
        SSSetSelectBlock(hwnd, pc.sel.Col, pc.sel.Row, pc.sel.Col2, pc.sel.Row2);
        ASSERT_TRUE(SSClipboardPaste(hwnd));
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(Text(1, r) + "|" + Text(2, r) + "|" + Text(3, r), pc.expect[static_cast<std::size_t>(r - 1)])
                << "row " << r;
    }
}

TEST_F(GridTest, PasteSkipsLockedCellsAndNotifiesEveryWrittenCell) {
    SSSetLock(hwnd, 2, 1, TRUE);
    SpreadClipboardSetText("a\tb\tc\r\n");
    SSSetActiveCell(hwnd, 1, 1);
    notes.clear();
    ASSERT_TRUE(SSClipboardPaste(hwnd));
    EXPECT_EQ(Text(1, 1), "a");
    EXPECT_EQ(Text(2, 1), "") << "locked";
    EXPECT_EQ(Text(3, 1), "c");
    // Asserted, because notes[1] is read next. The locked column 2 sends nothing, so the second
    // note belongs to column 3.
    ASSERT_EQ(Count(kSpreadNotifyDataChange), 2);
    EXPECT_EQ(notes[1].cell.Col, 3);
    EXPECT_EQ(notes[1].wParam, 4810u);
}

TEST_F(GridTest, ClipboardGoesThroughTheConnectedAccess) {
    std::string outside = "from\toutside\r\n";
    int sets = 0;
    // The first function reads the clipboard and the second writes it. Both hold references to
    // locals of this test.
    SetSpreadClipboardAccess({[&](std::string& t) { t = outside; return true; },
                              [&](const std::string& t) { outside = t; ++sets; return true; }});
    SSSetActiveCell(hwnd, 1, 1);
    ASSERT_TRUE(SSClipboardPaste(hwnd));
    EXPECT_EQ(Text(2, 1), "outside");
    ASSERT_TRUE(SSClipboardCopy(hwnd));
    // The paste spread over columns 1 and 2, but the copy takes just the active cell (1, 1).
    EXPECT_EQ(outside, "from\r\n");
    EXPECT_EQ(sets, 1);
    // These functions capture nothing, so from here on the access no longer refers to the locals
    // above.
    SetSpreadClipboardAccess({[](std::string&) { return false; }, [](const std::string&) { return false; }});
    EXPECT_FALSE(SSClipboardPaste(hwnd)) << "no text on the clipboard";
    EXPECT_FALSE(SSClipboardCopy(hwnd)) << "clipboard not writable";
}

TEST_F(GridTest, KeyDownNotifiesAndAutoClipboardFollowsOption25) {
    SSSetData(hwnd, 1, 1, "v");
    SSSetActiveCell(hwnd, 1, 1);
    // The arguments after the key are Shift, then Ctrl; 0x43 is the C key.
    grid->KeyDown(0x43, false, true);
    ASSERT_EQ(Count(kSpreadNotifyKeyDown), 1);
    EXPECT_EQ(notes.back().lParam, 0x43 | kSpreadKeyCtrl);
    std::string t;
    // The read must fail, so this relies on a clipboard that holds no text when the test starts.
    EXPECT_FALSE(SpreadClipboardGetText(t)) << "option 25 off: the grid leaves Ctrl+C to its owner";
    SSSetBool(hwnd, 25, TRUE);
    // With the option on, the key is still notified and the copy happens as well, even with Shift
    // held.
    grid->KeyDown(0x43, true, true);
    EXPECT_EQ(notes.back().lParam, 0x43 | kSpreadKeyCtrl | kSpreadKeyShift);
    EXPECT_EQ(Clip(), "v\r\n");
}
