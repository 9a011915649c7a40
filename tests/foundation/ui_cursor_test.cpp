// The wait-cursor scope guard: the wait cursor while it lives, a mouse move
// does not bring the window's cursor back, and the cursor that was current
// comes back when it ends.

#include "foundation/AutoCursor.h"
#include "ui_fixture.h"

#include "platform/gui/UserInput.h"
#include "platform/gui/Wnd.h"

namespace {

class MouseTarget : public CWnd {
public:
    int moves = 0;
    void OnMouseMove(UINT, CPoint) { ++moves; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MouseTarget, CWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class CursorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
        SetCursor(LoadCursor(nullptr, IDC_CROSS));
    }
    void TearDown() override {
        target.DestroyWindow();
        UiTest::TearDown();
    }
    MouseTarget target;
};

} // namespace

TEST_F(CursorTest, WaitCursorForTheScopeThenThePreviousCursor) {
    ASSERT_EQ(xq::gui::CurrentCursorName(), "cross");
    {
        CAutoCursor wait;
        EXPECT_EQ(xq::gui::CurrentCursorName(), "wait");
        EXPECT_EQ(g_waitCursor, LoadCursor(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(xq::gui::CurrentCursorName(), "cross");
}

TEST_F(CursorTest, MouseMoveKeepsTheWaitCursorAndIsNotDelivered) {
    CAutoCursor wait;
    xq::gui::MoveMouse(target.m_hWnd, 10, 10);  // the window's arrow comes up ...
    EXPECT_EQ(xq::gui::CurrentCursorName(), "arrow");
    xq::gui::PumpMessages();                     // ... and the filter puts the wait cursor back
    EXPECT_EQ(xq::gui::CurrentCursorName(), "wait");
    EXPECT_EQ(target.moves, 0);
}

TEST_F(CursorTest, FilterHandlesOnlyMouseMovesWithAPosition) {
    struct Case {
        UINT message;
        LPARAM lParam;
        BOOL handled;
    };
    const Case cases[] = {
        {WM_MOUSEMOVE, MAKELPARAM(10, 10), 1},
        {WM_MOUSEMOVE, 0, 0},                 // no position: left to the window
        {WM_LBUTTONDOWN, MAKELPARAM(10, 10), 0},
        {WM_KEYDOWN, 1, 0},
        {WM_PAINT, 0, 0},
    };
    CAutoCursor wait;
    for (const Case& c : cases) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        MSG message;
        message.hwnd = target.m_hWnd;
        message.message = c.message;
        message.lParam = c.lParam;
        EXPECT_EQ(CAutoCursor::MouseMoveFilter(&message), c.handled) << c.message << " " << c.lParam;
        EXPECT_EQ(xq::gui::CurrentCursorName(), c.handled ? "wait" : "arrow") << c.message;
    }
}

TEST_F(CursorTest, FilterIsRemovedWhenTheScopeEnds) {
    { CAutoCursor wait; }
    xq::gui::MoveMouse(target.m_hWnd, 10, 10);
    xq::gui::PumpMessages();
    EXPECT_EQ(target.moves, 1);
    EXPECT_EQ(xq::gui::CurrentCursorName(), "arrow");
}

TEST_F(CursorTest, NestedGuardsRestoreInTurn) {
    {
        CAutoCursor outer;
        {
            CAutoCursor inner;
            EXPECT_EQ(xq::gui::CurrentCursorName(), "wait");
        }
        // The inner guard put back the wait cursor of the outer one, whose filter still works.
        EXPECT_EQ(xq::gui::CurrentCursorName(), "wait");
        xq::gui::MoveMouse(target.m_hWnd, 10, 10);
        xq::gui::PumpMessages();
        EXPECT_EQ(target.moves, 0);
        EXPECT_EQ(xq::gui::CurrentCursorName(), "wait");
    }
    EXPECT_EQ(xq::gui::CurrentCursorName(), "cross");
}
