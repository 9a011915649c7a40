// A grid placed as a window of the class "fpUSpread80": it gets its model
// with the window, its notifications reach the parent, and the model goes
// with the window.

#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One notification as the parent saw it; col and row are -1 when the message carried no cell.
struct Received {
    UINT msg;
    WPARAM wParam;
    int col, row;
};
std::vector<Received> g_received;

// Records only the two grid notifications, copying the cell out during the call. Other messages,
// those of window creation among them, go to DefWindowProc.
LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kSpreadNotifyRightClick || msg == kSpreadNotifyDoubleClick) {
        auto* at = reinterpret_cast<const SpreadCellCoord*>(lParam);
        g_received.push_back({msg, wParam, at ? at->Col : -1, at ? at->Row : -1});
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(GridWindowClass, WindowOfTheClassCarriesAGridThatNotifiesItsParent) {
    xq::gui::WindowClass parentClass;
    parentClass.name = "GridTestParent";
    parentClass.proc = &ParentProc;
    xq::gui::RegisterWindowClass(parentClass);
    g_received.clear();

    HWND parent = CreateWindowEx(0, "GridTestParent", "parent", WS_VISIBLE, 0, 0, 400, 300, nullptr, 0);
    ASSERT_NE(parent, nullptr);
    // The last argument is the child's id; it comes back below as wParam of the notifications.
    HWND grid = CreateWindowEx(0, "fpUSpread80", "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, parent, 4761);
    ASSERT_NE(grid, nullptr);
    SpreadGrid* model = SpreadGridFromWindow(grid);
    ASSERT_NE(model, nullptr);

    // The entries are checked right after these calls, so the parent must have been notified
    // before they return.
    model->RightClick(2, 3);
    model->DoubleClick(1, 1);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].msg, kSpreadNotifyRightClick);
    EXPECT_EQ(g_received[0].wParam, 4761u);
    EXPECT_EQ(g_received[0].col, 2);
    EXPECT_EQ(g_received[0].row, 3);
    EXPECT_EQ(g_received[1].msg, kSpreadNotifyDoubleClick);

    // Only the grid is destroyed here, so the lookup must fail while its parent still exists.
    DestroyWindow(grid);
    EXPECT_EQ(SpreadGridFromWindow(grid), nullptr);
    DestroyWindow(parent);
}

} // namespace
