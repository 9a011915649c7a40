// The route search units over the fixture project that ezdxf wrote
// (tools/make_fixtures_routes.py): a pole on sheet 1 whose region runs over
// a terminal and a sheet jump to a coil on sheet 2, and a wire name L1 that
// ends free on sheet 1 and goes on free on sheet 2.

#include "checks/AutoSheetLinks.h"
#include "checks/PoleRegion.h"
#include "checks/RouteSearchContext.h"
#include "checks/RoutingScan.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolDrawings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens a stored two-sheet project and checks the links and the pole region found in it. SetUp
// fills one shared context step by step: it is constructed over the open project, the scan files
// terminals and jump partners, and PrepareAutoFromTo runs last, before the automatic links are
// read. The test then walks from the pole's net with ReachThirdPoint, and the walk passes on
// through what the scan filed.
const std::string kFolder = std::string(TORVIK_SOURCE_DIR) + "/tests/fixtures/route-search";

class RouteFixtureTest : public ::testing::Test {
protected:
    // When the ASSERT fails, gtest skips the test body but still runs TearDown, which then meets a
    // context that was never constructed.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(kFolder, &error)) << error;
        ConstructRouteSearchContext(context);
        ScanDrawingsForRouting(context);
        PrepareAutoFromTo(context);
    }
    void TearDown() override {
        DestroyRouteSearchContext(context);
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
    }
    WireNetItem NetAt(const std::string& sheet, XqGePoint2d p) const {
        const WireNetList items = KARVONT_PointTestItem(ContextNetwork(context, kFolder + "/" + sheet), p);
        return items.empty() ? WireNetItem() : KARVONT_ItemForEntry(items[0]);
    }
    RouteSearchContext context;
};

TEST_F(RouteFixtureTest, JumpLinkAutomaticLinkAndPoleRegion) {
    ASSERT_EQ(context.networks.size(), 2u);
    ASSERT_EQ(context.jumpPartner.size(), 1u);
    EXPECT_EQ(context.jumpPartner.begin()->first.drawingPath(), kFolder + "/sheet1.dxf");
    EXPECT_EQ(context.jumpPartner.begin()->second.drawingPath(), kFolder + "/sheet2.dxf");
    EXPECT_EQ(context.terminals.size(), 1u);

    const WireNetItem l1First = NetAt("sheet1.dxf", {100, 200});
    const WireNetItem l1Second = NetAt("sheet2.dxf", {100, 200});
    ASSERT_TRUE(l1First && l1Second);
    ASSERT_EQ(context.forwardLinks.size(), 1u);
    // A link is filed under the net it leaves, and its record describes the net it arrives at:
    // l1First gives l1Second, and backwardLinks holds the same pair turned round.
    EXPECT_EQ(context.forwardLinks[l1First].net, l1Second);
    EXPECT_NEAR(context.forwardLinks[l1First].point.x, 50, 1e-9);
    EXPECT_EQ(context.backwardLinks[l1Second].net, l1First);

    WireNetItem pole = NetAt("sheet1.dxf", {70, 260});
    std::vector<PinPointRecord> reached;
    std::set<WireNetItem> visited;
    ReachThirdPoint(context, kFolder + "/sheet1.dxf", pole, reached, visited, true);
    ASSERT_EQ(reached.size(), 2u) << "the pole's own symbol and the coil behind the jump";
    EXPECT_EQ(reached[0].where.drawingPath, kFolder + "/sheet1.dxf");
    EXPECT_EQ(reached[1].key.symbol.drawingPath(), kFolder + "/sheet2.dxf");
    EXPECT_EQ(reached[1].key.a, 1);
    ASSERT_EQ(reached[1].where.points.size(), 1u);
    EXPECT_NEAR(reached[1].where.points[0].x, 100, 1e-9);
    // The starting net counts too: the pole's net, one more past the terminal and one more past
    // the jump make 3.
    EXPECT_EQ(visited.size(), 3u);
}

} // namespace
