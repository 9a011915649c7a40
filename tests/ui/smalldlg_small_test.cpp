/*
 * These tests drive a CSmallDlg that was given a second, plain window as the main window it brings
 * back. Each test starts with the small window shown at 300,200 and the main window created but
 * hidden, then sends a click, a key or a message. The outcome is read from the two windows'
 * rectangles and visibility, or from the stored MAIN_X and MAIN_Y values. The stored MAIN_W and
 * MAIN_H are the inputs of the restore button.
 */
#include "SmallDlgFixture.h"

#include "ui/dialogs/SmallDlg.h"

#include <memory>

using namespace xq::product::res;
using namespace xq::gui;

namespace {

// A stand-in for the hidden main window: a plain top-level window.
std::unique_ptr<CWnd> makeMainWindow() {
    auto main = std::make_unique<CWnd>();
    // The style has no WS_VISIBLE, so the window starts hidden, which the visibility checks rely
    // on. The rectangle is 1000 by 700.
    main->CreateEx(0, "AfxWnd", "simulator", WS_POPUP | WS_CAPTION, CRect(10, 20, 1010, 720),
                   QBMFC_HostMainWindow(), 0);
    return main;
}

} // namespace

class SmallWindowTest : public SmallDlgTest {
protected:
    void SetUp() override {
        SmallDlgTest::SetUp();
        main = makeMainWindow();
        small = std::make_unique<CSmallDlg>(QBMFC_HostMainWindow(), main.get());
        ASSERT_TRUE(small->Create(IDD_SMALL, QBMFC_HostMainWindow()));
        // SWP_NOSIZE ignores the two zeros and keeps the size from the template, so tests that
        // need the size measure it.
        small->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        ASSERT_TRUE(small->IsWindowVisible());
    }
    void TearDown() override {
        // The small window goes first because it was given a raw pointer to the main window.
        small.reset();
        main.reset();
        SmallDlgTest::TearDown();
    }
    std::unique_ptr<CWnd> main;
    std::unique_ptr<CSmallDlg> small;
};

TEST_F(SmallWindowTest, ButtonBringsTheMainWindowBackWithItsStoredSize) {
    store("MAIN_W", 800);
    store("MAIN_H", 600);
    ClickButton(small.get(), IDC_SMALL_RESTORE);
    EXPECT_FALSE(small->IsWindowVisible());
    EXPECT_TRUE(main->IsWindowVisible());
    // The corner comes from the small window and the size from the store: 300 + 800 = 1100 and 200
    // + 600 = 800.
    EXPECT_EQ(windowRect(main.get()), CRect(300, 200, 1100, 800));
}

TEST_F(SmallWindowTest, ButtonGivesTheMainWindowTheCompactSizeWhenNoneIsStored) {
    store("MAIN_W", 800);  // the height is missing
    const CRect own = windowRect(small.get());
    ClickButton(small.get(), IDC_SMALL_RESTORE);
    // The right edge is 300 + 800; with no stored height, the small window's own height is used.
    EXPECT_EQ(windowRect(main.get()), CRect(300, 200, 1100, 200 + own.Height()));
}

TEST_F(SmallWindowTest, ButtonShowsTheMainWindowInPlaceWithoutAUsableStore) {
    makeStoreUnusable();
    ClickButton(small.get(), IDC_SMALL_RESTORE);
    EXPECT_FALSE(small->IsWindowVisible());
    EXPECT_TRUE(main->IsWindowVisible());
    // Neither moved nor resized: this is still the rectangle it was created with.
    EXPECT_EQ(windowRect(main.get()), CRect(10, 20, 1010, 720));
}

TEST_F(SmallWindowTest, EscAndTheCloseBoxDoNothing) {
    PressKey(small->GetDlgItem(IDC_SMALL_RESTORE)->m_hWnd, VK_ESCAPE);
    CloseBox(small.get());
    EXPECT_TRUE(IsWindow(small->m_hWnd));
    EXPECT_TRUE(small->IsWindowVisible());
    EXPECT_FALSE(main->IsWindowVisible());
}

TEST_F(SmallWindowTest, DestroyKeepsThePlaceOnlyWhileVisibleAndRestored) {
    small->DestroyWindow();
    EXPECT_EQ(stored("MAIN_X"), 300);
    EXPECT_EQ(stored("MAIN_Y"), 200);
}

TEST_F(SmallWindowTest, DestroyWhileHiddenOrMaximisedKeepsNothing) {
    small->ShowWindow(SW_HIDE);
    small->DestroyWindow();
    EXPECT_FALSE(stored("MAIN_X"));

    // The fixture's window is already destroyed, so the maximised case needs a second one.
    CSmallDlg other(QBMFC_HostMainWindow(), main.get());
    ASSERT_TRUE(other.Create(IDD_SMALL));
    other.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_MAXIMIZE);
    other.DestroyWindow();
    EXPECT_FALSE(stored("MAIN_X"));
    EXPECT_FALSE(stored("MAIN_Y"));
}

TEST_F(SmallWindowTest, TheWholeWindowIsItsCaption) {
    // The last point lies outside the window, so the answer may not depend on the position.
    for (CPoint p : {CPoint(301, 201), CPoint(455, 230), CPoint(0, 0)}) {
        EXPECT_EQ(small->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
    }
}

TEST_F(SmallWindowTest, PaintDrawsThreeRaisedEdgesAsAGrip) {
    // Drops what earlier paints recorded, so that just the edges of this paint are collected.
    ClearPainting(small->m_hWnd);
    small->Invalidate();
    small->UpdateWindow();
    const CRect own = windowRect(small.get());
    std::vector<CRect> edges;
    for (const GdiPrimitive& p : small->m_hWnd->painted) {
        if (p.op != GdiOp::DrawEdge) continue;
        EXPECT_EQ(p.format, EDGE_RAISED);
        EXPECT_EQ(p.extra, BF_RECT);
        edges.push_back(CRect(p.rect));
    }
    const int w = own.Width();
    const int h = own.Height();
    // Each edge is 5 wide and they step left by 8 from the right border; at a width of 200 they
    // would start at 185, 177 and 169. The comparison also fixes the drawing order.
    EXPECT_EQ(edges, (std::vector<CRect>{CRect(w - 15, 0, w - 10, h), CRect(w - 23, 0, w - 18, h),
                                         CRect(w - 31, 0, w - 26, h)}));
}
