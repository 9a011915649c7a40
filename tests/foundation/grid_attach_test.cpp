// Putting the grid in place of a dialog's placeholder, and where the grid's
// notifications go.

#include "grid_test_fixture.h"

#include <ostream>

#include "platform/gui/Afx.h"

#include <algorithm>

namespace gridtest {
namespace {

using GridAttach = GridPageTest<CSpreadSheet>;

// Checks how a grid wrapper takes over a dialog's placeholder, which messages it keeps or passes
// to the page, and what remains when either window is destroyed first. The attach tests build the
// page and the wrapper step by step, because they must look at the placeholder before it
// disappears; the later ones start from the fixture's Open. ChildIds walks the page's children in
// z-order, which is also a dialog's tab order, so comparing its result shows whether the grid
// landed exactly where the placeholder stood.
std::vector<int> ChildIds(HWND parent) {
    std::vector<int> ids;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(w));
    return ids;
}

TEST_F(GridAttach, GridTakesThePlaceholdersIdRectangleStyleAndTabPlace) {
    page = std::make_unique<TestPage>(kTemplate);
    ASSERT_TRUE(page->Create(kTemplate, nullptr));
    HWND placeholder = GetDlgItem(page->m_hWnd, kGridId);
    ASSERT_NE(placeholder, nullptr);
    // Read before attaching, since the placeholder's window no longer exists afterwards.
    const DWORD placeholderStyle = static_cast<DWORD>(GetWindowLong(placeholder, GWL_STYLE));
    ASSERT_NE(SpreadGridFromWindow(placeholder), nullptr) << "the template's custom control is a grid window too";
    // This text marks the placeholder's own grid. The length of 0 read from cell (1,1) after
    // attaching then proves that the wrapper holds a new window and not the old one taken over.
    ASSERT_TRUE(SSSetData(placeholder, 1, 1, "placeholder's own"));

    grid = std::make_unique<CSpreadSheet>();
    ASSERT_TRUE(grid->AttachToDlgItem(page.get(), kGridId));
    EXPECT_EQ(grid->m_pOwner, page.get());

    HWND g = grid->m_hWnd;
    ASSERT_TRUE(IsWindow(g));
    EXPECT_EQ(GetDlgItem(page->m_hWnd, kGridId), g);
    EXPECT_EQ(g->className, kSpreadControlClass);
    EXPECT_EQ(GetParent(g), page->m_hWnd);
    EXPECT_NE(SpreadGridFromWindow(g), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(g), grid.get());
    EXPECT_EQ(SSGetDataLen(g, 1, 1), 0) << "the placeholder went, and its grid with it";

    RECT r{};
    GetWindowRect(g, &r);
    // GetWindowRect answers in screen coordinates while kGridRect is relative to the page's client
    // area, so both corners are converted before comparing.
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(page->m_hWnd, &tl);
    ScreenToClient(page->m_hWnd, &br);
    EXPECT_EQ(tl.x, kGridRect.left);
    EXPECT_EQ(tl.y, kGridRect.top);
    EXPECT_EQ(br.x, kGridRect.right);
    EXPECT_EQ(br.y, kGridRect.bottom);

    const DWORD style = grid->GetStyle();
    // Only the placeholder's bits are compared, which leaves the wrapper free to add styles of its
    // own, such as those checked next.
    EXPECT_EQ(style & placeholderStyle, placeholderStyle) << "the placeholder's style is kept";
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_TRUE(style & 0x1000);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(style & WS_GROUP);

    EXPECT_EQ(ChildIds(page->m_hWnd), (std::vector<int>{kLabel, kGridId, kEdit})) << "same place in the tab order";

    ASSERT_NE(page->GetFont(), nullptr);
    EXPECT_EQ(SpreadGridFromWindow(g)->Font(), page->GetFont()) << "every cell has the dialog's font";
    EXPECT_TRUE(SSGetBool(g, 21));
}

TEST_F(GridAttach, APlaceholderThatIsTheFirstControlLeavesTheGridFirst) {
    page = std::make_unique<TestPage>(kTemplateFirst);
    ASSERT_TRUE(page->Create(kTemplateFirst, nullptr));
    HWND placeholder = GetDlgItem(page->m_hWnd, kGridId);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(GetWindowLong(placeholder, GWL_STYLE) & WS_TABSTOP, 0) << "a static has no tab stop";

    grid = std::make_unique<CSpreadSheet>();
    ASSERT_TRUE(grid->AttachToDlgItem(page.get(), kGridId));
    // With no sibling in front of the placeholder there is nothing to insert the grid behind, so
    // this order is an edge case of its own: the grid must come before the edit control and not
    // drop to the end.
    EXPECT_EQ(ChildIds(page->m_hWnd), (std::vector<int>{kGridId, kEdit}));
    EXPECT_TRUE(grid->GetStyle() & WS_TABSTOP) << "the tab stop is added";
    EXPECT_NE(SpreadGridFromWindow(grid->m_hWnd), nullptr);
}

TEST_F(GridAttach, MissingPlaceholderGivesAGridWithoutWindowWhoseCallsFailQuietly) {
    page = std::make_unique<TestPage>(kTemplate);
    ASSERT_TRUE(page->Create(kTemplate, nullptr));
    grid = std::make_unique<CSpreadSheet>();
    EXPECT_FALSE(grid->AttachToDlgItem(page.get(), 4242));
    EXPECT_EQ(grid->m_pOwner, page.get()) << "the owner is stored first";
    EXPECT_EQ(grid->m_hWnd, nullptr);
    EXPECT_TRUE(IsWindow(GetDlgItem(page->m_hWnd, kGridId))) << "the real placeholder is untouched";

    // Everything on a grid without a window reports failure without throwing.
    grid->Col = 1;
    // With the cursor on a valid cell, the failures below come from the missing window and not
    // from the initial cursor of -1.
    grid->Row = 1;
    EXPECT_EQ(grid->GetActiveCol(), -1);
    EXPECT_EQ(grid->GetActiveRow(), -1);
    EXPECT_EQ(grid->GetBackColor(1, 1), 0x808080u);
    EXPECT_EQ(grid->GetCellText(1, 1), "");
    EXPECT_FALSE(grid->GetSelection(nullptr, nullptr));
    EXPECT_EQ(grid->GetSelectionFirstRow(), -1);
    EXPECT_EQ(grid->GetSelectionLastRow(), -1);
    EXPECT_EQ(grid->GetComboItems(), "");
    EXPECT_FALSE(grid->SetButtonCell("x"));
    EXPECT_FALSE(grid->SetEditCell(64, 0x20080, 0, 0));
    EXPECT_FALSE(grid->ShowCols(1, 1, true));
    EXPECT_FALSE(grid->SetText(1, 1, "x"));
    // These calls return nothing to compare; the test passes if they come back without a crash or
    // an exception.
    grid->SetRedraw(false);
    grid->SetCursorText("x");
    grid->SetLock(true);
    grid->SetBackColor(0xFF);
}

TEST_F(GridAttach, NoOwnerWindowFails) {
    grid = std::make_unique<CSpreadSheet>();
    EXPECT_FALSE(grid->AttachToDlgItem(nullptr, kGridId));
    // A dialog object that was never created has no window handle, which is a different case from
    // the null owner above and must fail the same way.
    CDialog unopened(kTemplate);
    EXPECT_FALSE(grid->AttachToDlgItem(&unopened, kGridId));
    EXPECT_EQ(grid->m_hWnd, nullptr);
}

TEST_F(GridAttach, RuntimeClassesAndConstruction) {
    CSpreadSheet sheet;
    EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CSpreadSheet");
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(TSpread)));
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ(RUNTIME_CLASS(TSpread)->m_lpszClassName, "TSpread");
    EXPECT_EQ(CRuntimeClass::FromName("CSpreadSheet"), RUNTIME_CLASS(CSpreadSheet));
    // A new wrapper has no cursor: -1 is not a cell, so callers set Col and Row before using the
    // setters that work through the cursor.
    EXPECT_EQ(sheet.Row, -1);
    EXPECT_EQ(sheet.Row2, -1);
    EXPECT_EQ(sheet.Col, -1);
    EXPECT_EQ(sheet.Col2, -1);
    EXPECT_EQ(sheet.BlockMode, 0);
    EXPECT_EQ(sheet.m_pOwner, nullptr);
}

TEST_F(GridAttach, UnhandledMessagesReachTheGridControlsOwnProcedure) {
    Open();
    // WM_SETREDRAW is not in the wrapper's map: the grid class's procedure
    // (kept in the one static location) handles it.
    ASSERT_NE(grid->GetSuperWndProcAddr(), nullptr);
    // The stored procedure must be the one registered for the control's window class; otherwise
    // messages outside the wrapper's map would miss the grid's own handling.
    EXPECT_EQ(*grid->GetSuperWndProcAddr(), xq::gui::FindWindowClass(kSpreadControlClass)->proc);
    CSpreadSheet other;
    EXPECT_EQ(other.GetSuperWndProcAddr(), grid->GetSuperWndProcAddr()) << "one location for every grid";
    grid->SetRedraw(false);
    // Reads the flag from the window itself, so it shows that the message arrived and not merely
    // that the wrapper was called.
    EXPECT_FALSE(hwnd->redraw);
    grid->SetRedraw(true);
    EXPECT_TRUE(hwnd->redraw);
}

TEST_F(GridAttach, KeyNotificationsStayWithTheWrapperOtherNotificationsReachThePage) {
    Open();
    SSSetActiveCell(hwnd, 2, 2);
    model->KeyDown(0x41, false, false);
    EXPECT_TRUE(page->Of(kSpreadNotifyKeyDown).empty()) << "the wrapper's map handles key notifications";

    model->RightClick(3, 4);
    SpreadCellType button;
    // Cell (1,1) has to be a button before the click, because a button notification is what the
    // test expects from it.
    SSSetCellType(hwnd, 1, 1, SSSetTypeButton(&button, 0, "go", nullptr, nullptr, 0, 1, nullptr));
    model->Click(1, 1);
    ASSERT_EQ(page->Of(kSpreadNotifyRightClick).size(), 1u);
    EXPECT_EQ(page->Of(kSpreadNotifyRightClick)[0].wParam, static_cast<WPARAM>(kGridId));
    EXPECT_EQ(page->Of(kSpreadNotifyRightClick)[0].col, 3);
    EXPECT_EQ(page->Of(kSpreadNotifyRightClick)[0].row, 4);
    ASSERT_EQ(page->Of(kSpreadNotifyButtonClick).size(), 1u);
    EXPECT_EQ(page->Of(kSpreadNotifyButtonClick)[0].col, 1);
}

// One key with the edit state before and after it. Key 229 is the composing key: it turns editing
// on and never off, while other keys leave the state as it was.
struct ImeCase {
    const char* name;
    int key;
    bool editingBefore;
    bool editingAfter;
};

inline void PrintTo(const ImeCase& c, std::ostream* os) { *os << c.name; }

class GridIme : public GridPageTest<CSpreadSheet>, public ::testing::WithParamInterface<ImeCase> {};

TEST_P(GridIme, OnlyAComposingKeyOutsideEditModeStartsEditing) {
    const ImeCase& c = GetParam();
    Open();
    SSSetActiveCell(hwnd, 2, 3);
    if (c.editingBefore) {
        ASSERT_TRUE(SSSetEditMode(hwnd, TRUE));
    }
    // The handler is called directly here and returns 0 whether or not it starts editing, so only
    // the edit mode tells the cases apart.
    EXPECT_EQ(grid->OnImeChar(kGridId, c.key), 0);
    EXPECT_EQ(SSGetEditMode(hwnd) != FALSE, c.editingAfter);
    // The same through the grid's own key notification.
    if (!c.editingBefore) {
        // The direct call may have switched editing on. Without this reset the second check would
        // pass on the state left over from the first.
        SSSetEditMode(hwnd, FALSE);
        model->KeyDown(c.key, false, false);
        EXPECT_EQ(SSGetEditMode(hwnd) != FALSE, c.editingAfter);
    }
}

// Names become part of the test names, so they must be unique and made of letters, digits or
// underscores. In ComposingCodeInHighBits the key is 0x200E5, whose low part 0xE5 is still 229, so
// the extra high bit must not hide the composing key.
INSTANTIATE_TEST_SUITE_P(Keys, GridIme,
                         ::testing::Values(ImeCase{"Composing", 229, false, true},
                                           ImeCase{"ComposingWhileEditing", 229, true, true},
                                           ImeCase{"Letter", 0x41, false, false},
                                           ImeCase{"ComposingCodeInHighBits", 229 | 0x20000, false, true},
                                           ImeCase{"OtherKeyWhileEditing", 0x41, true, true}),
                         [](const ::testing::TestParamInfo<ImeCase>& i) { return std::string(i.param.name); });

TEST_F(GridAttach, ComposingKeyOnALockedCellLeavesEditModeOff) {
    Open();
    SSSetActiveCell(hwnd, 2, 3);
    // The lock is what differs from the Composing case, which uses the same cell and key and ends
    // in edit mode.
    SSSetLock(hwnd, 2, 3, TRUE);
    model->KeyDown(229, false, false);
    EXPECT_FALSE(SSGetEditMode(hwnd));
}

TEST_F(GridAttach, DestroyingTheWrapperDestroysOnlyItsWindow) {
    Open();
    // Keeps the raw handle, so that the window can still be asked about once the wrapper is gone.
    HWND g = hwnd;
    grid.reset();
    EXPECT_FALSE(IsWindow(g));
    EXPECT_EQ(SpreadGridFromWindow(g), nullptr);
    EXPECT_TRUE(IsWindow(page->m_hWnd));
    EXPECT_TRUE(IsWindow(GetDlgItem(page->m_hWnd, kEdit)));
}

TEST_F(GridAttach, ClosingThePageFirstLeavesTheWrapperWithoutWindow) {
    Open();
    page->DestroyWindow();
    // Destroying the page takes its child windows along, and the wrapper must forget its handle
    // then. Later calls on it behave as on a grid that never had a window, here giving an empty
    // text.
    EXPECT_EQ(grid->m_hWnd, nullptr);
    EXPECT_EQ(grid->GetCellText(1, 1), "");
}

} // namespace
} // namespace gridtest
