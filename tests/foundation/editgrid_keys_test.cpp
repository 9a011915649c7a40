// The editable grid's keys: copy, cut, paste, delete and F2, outside and in
// edit mode, and the first-change report to the page.

#include "grid_test_fixture.h"

#include <ostream>

namespace gridtest {
namespace {

// Presses keys on an editable grid through its model and checks the clipboard, the cells, the edit
// text and the messages that reach the page. EditGridKeys holds the shared steps, and two
// parameterised fixtures built on it run one test body over a table of cases. Filled cells hold
// their column letter and row number, so an expected text shows which cell it came from. Outside
// edit mode the WelkoSpreadSheet wrapper does the clipboard work; while editing, option 25 hands
// those keys to the grid. Columns come before rows in calls, and -1 stands for all of them in a
// selection.
constexpr int kC = 0x43, kV = 0x56, kX = 0x58, kInsert = 0x2D, kDelete = 0x2E, kF2 = 0x71;
constexpr int kEnter = 0x0D;

class EditGridKeys : public GridPageTest<WelkoSpreadSheet> {
protected:
    // Four columns by five rows, "A1" to "D5".
    void OpenFilled() {
        Open(4, 5);
        Fill();
    }
    // The second argument of KeyDown is Shift and the third is Ctrl.
    void Ctrl(int key) { model->KeyDown(key, false, true); }
    std::string Clipboard() const { return xq::gui::ClipboardContent(); }
    // Starts editing the cell with the given part of its text selected.
    void EditCell(int col, int row, int selStart, int selEnd) {
        // An ASSERT that fails here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(SSSetActiveCell(hwnd, col, row));
        model->KeyDown(kF2, false, false);
        ASSERT_TRUE(SSGetEditMode(hwnd));
        ASSERT_TRUE(model->SetEditSelection(selStart, selEnd));
    }
    // The report is posted, so the queue has to be emptied before counting. The page keeps what it
    // received, so the count is the total since the start of the test.
    int FirstChangesPosted() {
        PumpMessages();
        return static_cast<int>(page->Of(kWelkoGridFirstChange).size());
    }
};

TEST_F(EditGridKeys, RuntimeClassIsCreatableByName) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("WelkoSpreadSheet");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->IsDerivedFrom(RUNTIME_CLASS(CSpreadSheet)));
    // CreateObject hands over an object the caller must delete, so it is held by a unique_ptr at
    // once.
    std::unique_ptr<CObject> made(cls->CreateObject());
    auto* sheet = dynamic_cast<WelkoSpreadSheet*>(made.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_firstChange, 0);
    EXPECT_EQ(sheet->m_pPopupMenu, nullptr);
    EXPECT_EQ(sheet->Col, -1);
}

TEST_F(EditGridKeys, CtrlCOnWholeRowsCopiesEveryColumnAndKeepsTheSelection) {
    OpenFilled();
    grid->SetSelection(-1, 2, -1, 3);
    // Option 25 is turned on beforehand, so that finding it off after the copy shows that the key
    // handling switched it.
    SSSetBool(hwnd, 25, TRUE);
    Ctrl(kC);
    EXPECT_EQ(Clipboard(), "A2\tB2\tC2\tD2\r\nA3\tB3\tC3\tD3\r\n");
    SpreadCellCoord a, b;
    ASSERT_TRUE(grid->GetSelection(&a, &b));
    EXPECT_EQ(a.Col, -1);
    EXPECT_EQ(a.Row, 2);
    EXPECT_EQ(b.Col, -1);
    EXPECT_EQ(b.Row, 3);
    EXPECT_FALSE(grid->GetOption25()) << "the wrapper does the copy, not the grid";
    EXPECT_TRUE(SSGetBool(hwnd, 8)) << "redraw is on again";
    EXPECT_EQ(Text(4, 2), "D2");
}

TEST_F(EditGridKeys, CtrlXOnWholeRowsCopiesAndEmptiesEveryColumnTheLastIncluded) {
    OpenFilled();
    // Locks B3 inside the rows to be cut: it is still copied, but keeps its text.
    SSSetLock(hwnd, 2, 3, TRUE);
    grid->SetSelection(-1, 2, -1, 3);
    Ctrl(kX);
    EXPECT_EQ(Clipboard(), "A2\tB2\tC2\tD2\r\nA3\tB3\tC3\tD3\r\n");
    EXPECT_EQ(Cells(),
              "A1|B1|C1|D1\n"
              ".|.|.|.\n"
              ".|B3|.|.\n"
              "A4|B4|C4|D4\n"
              "A5|B5|C5|D5\n");
    // Seven cells are emptied here, yet the page gets a single report.
    EXPECT_EQ(FirstChangesPosted(), 1) << "the grid's own change notices make the first change";
    EXPECT_EQ(grid->m_firstChange, 1);
}

TEST_F(EditGridKeys, CopyAndCutOfWholeColumnsTakeEveryRow) {
    OpenFilled();
    grid->SetSelection(3, -1, 3, -1);
    Ctrl(kC);
    EXPECT_EQ(Clipboard(), "C1\r\nC2\r\nC3\r\nC4\r\nC5\r\n");
    // No new selection is made, so this also relies on the copy having kept the column selected.
    Ctrl(kX);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Text(3, r), "") << r;
    EXPECT_EQ(Text(4, 5), "D5");
}

TEST_F(EditGridKeys, CutInAOneColumnGridEmptiesItsColumn) {
    Open(1, 3);
    Fill();
    // Whole rows where the first column is also the last; row 3 is outside the selection and has
    // to stay.
    grid->SetSelection(-1, 1, -1, 2);
    Ctrl(kX);
    EXPECT_EQ(Clipboard(), "A1\r\nA2\r\n");
    EXPECT_EQ(Cells(), ".\n.\nA3\n");
}

TEST_F(EditGridKeys, InsertCopiesWithCtrlPastesWithShiftAndAloneDoesNothing) {
    OpenFilled();
    grid->SetSelection(1, 1, 2, 1);
    model->KeyDown(kInsert, false, false);
    EXPECT_FALSE(xq::gui::ClipboardHasText());
    model->KeyDown(kInsert, false, true);
    EXPECT_EQ(Clipboard(), "A1\tB1\r\n");
    // The target is another place than the source, so the pasted "A1" and "B1" can be told from
    // the "C4" and "D4" they replace.
    grid->SetSelection(3, 4, 4, 4);
    model->KeyDown(kInsert, true, false);
    EXPECT_EQ(Text(3, 4), "A1");
    EXPECT_EQ(Text(4, 4), "B1");
}

TEST_F(EditGridKeys, LettersWithoutCtrlDoNothing) {
    OpenFilled();
    grid->SetSelection(1, 1, 1, 1);
    // A clipboard text unlike any cell shows both faults: a stray paste would put "Z" in A1, a
    // stray copy or cut would replace "Z".
    xq::gui::SetClipboardContent("Z");
    model->KeyDown(kX, false, false);
    model->KeyDown(kV, false, false);
    model->KeyDown(kC, true, false);
    EXPECT_EQ(Text(1, 1), "A1");
    EXPECT_EQ(Clipboard(), "Z");
}

// One selection and the whole grid expected after Delete, rows ending in a newline and "." for an
// empty cell.
struct DeleteCase {
    const char* name;
    SpreadCellRange selection;   // Col -1 and Row -1 with no block: the active cell (2, 4) only
    bool block;
    const char* cells;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
inline void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class EditGridDelete : public EditGridKeys, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(EditGridDelete, EmptiesTheUnlockedCellsOfTheSelection) {
    const DeleteCase& c = GetParam();
    OpenFilled();
    // C2 is locked in each case, so the selections that cover it must leave it filled.
    SSSetLock(hwnd, 3, 2, TRUE);
    // The active cell B4 lies outside the three block selections, so its text there shows that
    // Delete follows the block and not the active cell.
    SSSetActiveCell(hwnd, 2, 4);
    if (c.block) grid->SetSelection(c.selection.Col, c.selection.Row, c.selection.Col2, c.selection.Row2);
    model->KeyDown(kDelete, false, false);
    EXPECT_EQ(Cells(), c.cells);
    EXPECT_TRUE(SSGetBool(hwnd, 8));
    EXPECT_EQ(grid->BlockMode, 0);
}

// The reversed block runs from (3,3) to (2,1), which covers columns 2 to 3 and rows 1 to 3: B1,
// C1, B2, B3 and C3 are emptied and the locked C2 stays. The case names become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Selections, EditGridDelete,
    ::testing::Values(
        DeleteCase{"WholeRows", {-1, 2, -1, 3}, true,
                   "A1|B1|C1|D1\n.|.|C2|.\n.|.|.|.\nA4|B4|C4|D4\nA5|B5|C5|D5\n"},
        DeleteCase{"WholeColumns", {3, -1, 4, -1}, true,
                   "A1|B1|.|.\nA2|B2|C2|.\nA3|B3|.|.\nA4|B4|.|.\nA5|B5|.|.\n"},
        DeleteCase{"BlockFromItsLowerRightCorner", {3, 3, 2, 1}, true,
                   "A1|.|.|D1\nA2|.|C2|D2\nA3|.|.|D3\nA4|B4|C4|D4\nA5|B5|C5|D5\n"},
        DeleteCase{"ActiveCellOnly", {-1, -1, -1, -1}, false,
                   "A1|B1|C1|D1\nA2|B2|C2|D2\nA3|B3|C3|D3\nA4|.|C4|D4\nA5|B5|C5|D5\n"}),
    [](const ::testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

TEST_F(EditGridKeys, DeleteWithoutSelectionChangesNothingAndLeavesRedrawOn) {
    OpenFilled();
    const std::string before = Cells();
    // Neither a selection nor an active cell has been set by the test at this point.
    model->KeyDown(kDelete, false, false);
    EXPECT_EQ(Cells(), before);
    EXPECT_TRUE(SSGetBool(hwnd, 8));
}

TEST_F(EditGridKeys, F2StartsEditingAndEditModeSwitchesOption25) {
    OpenFilled();
    SSSetActiveCell(hwnd, 2, 2);
    EXPECT_FALSE(grid->GetOption25());
    model->KeyDown(kF2, false, false);
    EXPECT_TRUE(SSGetEditMode(hwnd));
    EXPECT_TRUE(grid->GetOption25()) << "editing hands Ctrl+C/X/V to the grid";
    model->KeyDown(kEnter, false, false);
    EXPECT_FALSE(SSGetEditMode(hwnd));
    EXPECT_FALSE(grid->GetOption25());
}

TEST_F(EditGridKeys, AnyKeyInEditModeSwitchesOption25On) {
    OpenFilled();
    EditCell(2, 2, 0, 2);
    // Starting the edit has already turned the option on, so it is turned off by hand to show that
    // a key alone brings it back.
    grid->SetOption25(false);
    model->KeyDown(0x41, false, false);
    EXPECT_TRUE(grid->GetOption25());
}

TEST_F(EditGridKeys, InEditModeCtrlCAndCtrlXWorkOnTheEditSelection) {
    OpenFilled();
    // Selection ends are exclusive: 0 to 1 in "B2" is the "B".
    EditCell(2, 2, 0, 1);
    Ctrl(kC);
    EXPECT_EQ(Clipboard(), "B");
    EXPECT_EQ(model->EditText(), "B2");
    Ctrl(kX);
    EXPECT_EQ(Clipboard(), "B");
    EXPECT_EQ(model->EditText(), "2");
    EXPECT_EQ(Text(1, 1), "A1") << "no cell outside the edit is touched";
}

// A clipboard text and what the cell holds once the edit is committed.
struct EditPasteCase {
    const char* name;
    const char* clipboard;
    const char* committed;   // the cell's text after Enter
};

inline void PrintTo(const EditPasteCase& c, std::ostream* os) { *os << c.name; }

class EditGridEditPaste : public EditGridKeys, public ::testing::WithParamInterface<EditPasteCase> {};

// With "B" of "B2" selected, a pasted "Z" gives "Z2". A refused paste leaves the edit text alone,
// so "B2" is committed.
TEST_P(EditGridEditPaste, OnlyASingleValueReplacesTheEditSelection) {
    const EditPasteCase& c = GetParam();
    OpenFilled();
    EditCell(2, 2, 0, 1);   // "B" of "B2" selected
    xq::gui::SetClipboardContent(c.clipboard);
    Ctrl(kV);
    EXPECT_TRUE(SSGetEditMode(hwnd));
    model->KeyDown(kEnter, false, false);
    EXPECT_EQ(Text(2, 2), c.committed);
    EXPECT_EQ(Text(3, 2), "C2") << "nothing is pasted outside the edit";
    EXPECT_EQ(Text(2, 3), "B3");
}

// One line break at the end still counts as a single value and is not pasted: "Q\r\n" gives "Q2".
// A tab or a second line makes the text more than one value, even with a bare "\n" and no break at
// the end.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, EditGridEditPaste,
    ::testing::Values(EditPasteCase{"SingleValue", "Z", "Z2"},
                      EditPasteCase{"SingleLineWithCrLf", "Q\r\n", "Q2"},
                      EditPasteCase{"SeveralColumns", "A\tB\r\n", "B2"},
                      EditPasteCase{"SeveralLines", "A\r\nB\r\n", "B2"},
                      EditPasteCase{"SecondLineWithoutLineFeed", "A\nB", "B2"}),
    [](const ::testing::TestParamInfo<EditPasteCase>& i) { return std::string(i.param.name); });

TEST_F(EditGridKeys, DirectCopyAndCutInEditModeLeaveTheClipboardToTheGridWhileOption25IsOn) {
    OpenFilled();
    EditCell(3, 3, 1, 2);   // "3" of "C3"
    ASSERT_TRUE(grid->GetOption25());
    // Called directly and not through a key, both do nothing while the option leaves the clipboard
    // to the grid.
    grid->CopyToClipboard();
    grid->CutToClipboard();
    EXPECT_FALSE(xq::gui::ClipboardHasText());
    EXPECT_EQ(model->EditText(), "C3");

    // With the option off the same calls work on the edit selection: the copy takes "3", and the
    // cut also removes it, leaving "C".
    grid->SetOption25(false);
    grid->CopyToClipboard();
    EXPECT_EQ(Clipboard(), "3");
    // Cleared so that the "3" found next can only come from the cut.
    xq::gui::ClearClipboard();
    grid->CutToClipboard();
    EXPECT_EQ(Clipboard(), "3");
    EXPECT_EQ(model->EditText(), "C");
}

TEST_F(EditGridKeys, FirstChangeIsReportedOnceUntilThePageClearsTheFlag) {
    OpenFilled();
    auto edit = [&](int col, int row, const char* text) {
        // Selects both characters of the cell's text, so the replacement leaves only the new text.
        EditCell(col, row, 0, 2);
        SSReplaceSel(hwnd, text);
        model->KeyDown(kEnter, false, false);
    };
    edit(1, 1, "x");
    EXPECT_EQ(grid->m_firstChange, 1);
    ASSERT_EQ(FirstChangesPosted(), 1);
    const Received first = page->Of(kWelkoGridFirstChange)[0];
    EXPECT_EQ(first.wParam, 0u);
    EXPECT_EQ(first.col, 0) << "lParam 0";
    edit(1, 2, "y");
    EXPECT_EQ(FirstChangesPosted(), 1);
    // The flag holds back further reports: the second edit adds none while it is 1, and the third
    // is reported again once it is 0.
    grid->m_firstChange = 0;
    edit(1, 3, "z");
    EXPECT_EQ(FirstChangesPosted(), 2);
    EXPECT_TRUE(page->Of(kSpreadNotifyDataChange).empty()) << "the grid's own change notices stay with the grid";
}

TEST_F(EditGridKeys, ResizingShowsTheGridAtItsPlace) {
    OpenFilled();
    ShowWindow(hwnd, SW_HIDE);
    ASSERT_FALSE(grid->IsWindowVisible());
    // The window is hidden first, so being visible afterwards is the effect of the move and
    // resize.
    MoveWindow(hwnd, 20, 40, 300, 150, TRUE);
    EXPECT_TRUE(grid->IsWindowVisible());
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT tl{r.left, r.top};
    // GetWindowRect gives screen coordinates, while the place passed to MoveWindow is relative to
    // the page's client area.
    ScreenToClient(page->m_hWnd, &tl);
    EXPECT_EQ(tl.x, 20);
    EXPECT_EQ(tl.y, 40);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 150);
}

} // namespace
} // namespace gridtest
