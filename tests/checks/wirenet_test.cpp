// Queries on the wiring network of the current document and routes through
// pin-through symbols.

#include "checks_fixture.h"

#include "checks/PinThruRoutes.h"
#include "checks/WireNetQueries.h"
#include "platform/cad/core/XqGeometryOps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

XqGeLineSeg2d Seg(double x1, double y1, double x2, double y2) { return XqGeLineSeg2d({x1, y1}, {x2, y2}); }

void ExpectPoint(const XqGePoint2d& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// K1 (coil, pin 1 at (100, 100), pin 2 unwired) is wired up and over to C1
// (contact with PIN_THRU "1:2", pin 1 at (150, 120)); C1's pin 2 goes down
// to U1 (a plain contact) at (150, 80).
//
// A second group, for routes: a source wire ends at A (pin-through "1:2")
// at (50, 200); A's pin 2 is wired to B (pin-through "1:2") at (50, 150);
// B's pin 2 lies on the target wire.
class WireNetTest : public chktest::CheckTest {
protected:
    void SetUp() override {
        chktest::CheckTest::SetUp();
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        k1 = HandleOf(b.symbol("COIL", {100, 100}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}}));
        c1 = HandleOf(b.symbol("CONT_A", {150, 120}, {{"IDENT", "SQ"}, {"NAME", "C1"}, {"PIN_THRU", "1:2"}}));
        u1 = HandleOf(b.symbol("CONT_A", {150, 80}, {{"IDENT", "SQ"}, {"NAME", "U1"}, {"RELAY", "-1"}}));
        b.wire({100, 100}, {100, 120});
        b.wire({100, 120}, {150, 120});
        b.wire({150, 110}, {150, 80});

        a = HandleOf(b.symbol("CONT_A", {50, 200}, {{"IDENT", "SQ"}, {"NAME", "A"}, {"PIN_THRU", "1:2"}}));
        bb = HandleOf(b.symbol("CONT_A", {50, 150}, {{"IDENT", "SQ"}, {"NAME", "B"}, {"PIN_THRU", "1:2"}}));
        b.wire({0, 200}, {50, 200});
        b.wire({50, 190}, {50, 150});
        b.wire({50, 140}, {100, 140});
        path = OpenAsCurrent(b, "wiring.dxf");
    }

    std::string path;
    // Handle texts of the symbols.
    std::string k1, c1, u1, a, bb;
};

TEST_F(WireNetTest, WiresOfTheSymbolsNet) {
    SegmentList segments;
    CollectNetWires(nullptr, k1, segments);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(HasSegment(Seg(100, 100, 100, 120), segments));
    EXPECT_TRUE(HasSegment(Seg(100, 120, 150, 120), segments));

    SegmentList none;
    CollectNetWires(nullptr, "FFFFF", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(WireNetTest, ConnectedWiresBySymbolConnectionsOrByNet) {
    SegmentList own;
    EXPECT_TRUE(CollectConnectedWires(nullptr, c1, own, 1));
    // Both of C1's nets: the wires up to K1 and the wire down to U1.
    EXPECT_EQ(own.size(), 3u);
    EXPECT_TRUE(HasSegment(Seg(150, 110, 150, 80), own));

    SegmentList byNet;
    EXPECT_TRUE(CollectConnectedWires(nullptr, k1, byNet, 0));
    EXPECT_EQ(byNet.size(), 2u);
    EXPECT_TRUE(HasSegment(Seg(100, 120, 150, 120), byNet));

    SegmentList none;
    EXPECT_FALSE(CollectConnectedWires(nullptr, "not a handle", none, 1));
    EXPECT_TRUE(none.empty());
}

TEST_F(WireNetTest, TraceGivesTheSymbolsAtTheOtherEnds) {
    EntityRefArray symbols;
    PointList points;
    std::vector<std::vector<int>> pins;
    TraceConnectedWires(nullptr, k1, symbols, points, pins, 1);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0], RefOf(path, c1));
    ASSERT_EQ(points.size(), 1u);
    ExpectPoint(points[0], 150, 120);
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0], std::vector<int>{2});

    // From C1: K1 (no pin-through symbol: every pin) and U1.
    EntityRefArray fromC1;
    PointList at;
    std::vector<std::vector<int>> partnerPins;
    TraceConnectedWires(nullptr, c1, fromC1, at, partnerPins, 1);
    ASSERT_EQ(fromC1.size(), 2u);
    EXPECT_TRUE(fromC1.contains(RefOf(path, k1)));
    EXPECT_TRUE(fromC1.contains(RefOf(path, u1)));
    for (const auto& list : partnerPins) EXPECT_TRUE(list.empty());
}

TEST_F(WireNetTest, ConnectionOnWiresAndWiredPoints) {
    WireNetwork* network = KARVONT_OpenDatabaseNetwork(XqApDocManager::instance().curDocument()->database(), -1);
    ASSERT_NE(network, nullptr);
    const SegmentList up{Seg(100, 120, 150, 120)};
    XqGePoint2d at;
    EXPECT_TRUE(FindSymbolConnectionOnWires(network, RefOf(path, c1), up, at, {}));
    ExpectPoint(at, 150, 120);
    EXPECT_TRUE(FindSymbolConnectionOnWires(network, RefOf(path, c1), up, at, {1}));
    EXPECT_FALSE(FindSymbolConnectionOnWires(network, RefOf(path, c1), up, at, {2}));
    EXPECT_FALSE(FindSymbolConnectionOnWires(network, RefOf(path, c1), {Seg(0, 0, 5, 5)}, at, {}));

    EXPECT_TRUE(ConnectionWiredToPoint(network, RefOf(path, c1), {150, 120}, {100, 100}));
    EXPECT_FALSE(ConnectionWiredToPoint(network, RefOf(path, c1), {150, 120}, {150, 80}));
    EXPECT_FALSE(ConnectionWiredToPoint(network, RefOf(path, k1), {150, 120}, {100, 100}));
    KARVONT_ReleaseNetwork(network);
}

TEST_F(WireNetTest, SymbolPositions) {
    XqGePoint3d p;
    ASSERT_TRUE(GetSymbolPosition(nullptr, c1, p));
    EXPECT_DOUBLE_EQ(p.x, 150);
    EXPECT_DOUBLE_EQ(p.y, 120);
    ASSERT_TRUE(GetSymbolPoint(RefOf(path, u1), p));
    EXPECT_DOUBLE_EQ(p.y, 80);
    EXPECT_FALSE(GetSymbolPosition(nullptr, "", p));
    EXPECT_FALSE(GetSymbolPoint(EntityRef(), p));
}

TEST_F(WireNetTest, PinThruRouteFromSourceToTarget) {
    const SegmentList source{Seg(0, 200, 50, 200)};
    const SegmentList target{Seg(50, 140, 100, 140)};
    PinThruRouteRecord start;
    start.symbols.append(RefOf(path, a));
    start.pointLists.push_back({{50, 200}});
    start.allowedPins = {2};

    const std::vector<PinThruRoute> routes = BuildPinThruRoutes(nullptr, source, target, {start});
    ASSERT_EQ(routes.size(), 1u);
    const PinThruRoute& route = routes[0];
    ASSERT_EQ(route.size(), 3u);
    ASSERT_EQ(route[0].size(), 1u);
    ASSERT_EQ(route[1].size(), 2u);
    ExpectPoint(route[1][0], 50, 190);
    ExpectPoint(route[1][1], 50, 150);
    ASSERT_EQ(route[2].size(), 1u);
    ExpectPoint(route[2][0], 50, 140);

    // With the two wirings swapped the walk meets the source first: no route.
    EXPECT_TRUE(BuildPinThruRoutes(nullptr, target, source, {start}).empty());
    // A pin that is not allowed leads nowhere.
    start.allowedPins = {0};
    EXPECT_TRUE(BuildPinThruRoutes(nullptr, source, target, {start}).empty());
}

} // namespace
