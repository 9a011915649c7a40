// The sneak route search: routes from one pole to the other through a load,
// and the symbols that two of them cross in opposite directions; routes
// without a load (shorts) do not end the search; the bound of its chains.

#include "route_search_fixture.h"

#include "checks/SneakRouteSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class SneakRouteSearchTest : public chktest::RouteSearchTest {
protected:
    static AttributeList Pole() { return {{"IDENT", "LNO"}}; }
    static AttributeList Lamp(const std::string& name) {
        return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "COIL"}};
    }
    static AttributeList Contact(const std::string& name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}}; }

    // Pole P on a top bus, pole N on a bottom bus. Branch A: contact KA,
    // node A, lamp LA; branch B: contact KB, node B, lamp LB; the bridge KX
    // joins node A (its pin 1) and node B (its pin 2). Without branch B's
    // contact, node B is fed only through the bridge. A short rung K0 joins
    // the buses without a load, drawn before or after the lamp branches.
    struct Drawing {
        XqDbObjectId p, n, bridge;
        std::vector<XqDbObjectId> lamps;
    };
    Drawing Bridge(SymbolDrawingBuilder& b, bool branchB, bool shortRung, bool shortFirst,
                   const AttributeList& lampB = Lamp("LB")) {
        DefineBlocks(b);
        Drawing d;
        auto rung = [&] {
            b.wire({40, 0}, {80, 0});
            b.wire({80, 0}, {80, -20});
            b.symbol("CONT_A", {80, -20}, Contact("K0"));
            b.wire({80, -30}, {80, -100});
            b.wire({40, -100}, {80, -100});
        };
        if (shortRung && shortFirst) rung();
        d.p = b.symbol("NXFR", {0, 0}, Pole());
        b.wire({0, 0}, {40, 0});
        b.wire({0, 0}, {0, -20});
        b.symbol("CONT_A", {0, -20}, Contact("KA"));
        b.wire({0, -30}, {0, -40});
        b.wire({0, -40}, {0, -60});
        b.wire({0, -40}, {20, -40});
        d.bridge = b.symbol("CONT_A", {20, -40}, Contact("KX"));
        if (branchB) {
            b.wire({40, 0}, {40, -20});
            b.symbol("CONT_A", {40, -20}, Contact("KB"));
            b.wire({40, -30}, {40, -50});
        }
        b.wire({40, -50}, {40, -60});
        b.wire({20, -50}, {40, -50});
        d.lamps.push_back(b.symbol("COIL", {0, -60}, Lamp("LA")));
        d.lamps.push_back(b.symbol("COIL", {40, -60}, lampB));
        b.wire({0, -70}, {0, -100});
        b.wire({40, -70}, {40, -100});
        b.wire({0, -100}, {40, -100});
        d.n = b.symbol("NXFR", {0, -100}, Pole());
        if (shortRung && !shortFirst) rung();
        return d;
    }
    void Loads(const Drawing& d) {
        context.loads.clear();
        for (XqDbObjectId id : d.lamps) context.loads.append(Ref("s1.dxf", id));
    }
    SneakCrossings Search(const Drawing& d, SneakSearchStats* stats = nullptr,
                          std::size_t limit = kSneakSearchStepLimit) {
        Loads(d);
        SetEndpoints(context, Ref("s1.dxf", d.p), Ref("s1.dxf", d.n));
        SneakCrossings crossings;
        SneakSearchOneSource(context, crossings, stats, limit);
        return crossings;
    }
    static bool Near(XqGePoint2d a, XqGePoint2d b) { return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6; }
};

// Routes A-LA, A-KX-LB, B-LB and B-KX-LA: the bridge is crossed from 1 to 2
// and from 2 to 1, and its two connection points are filed under its drawing.
TEST_F(SneakRouteSearchTest, BridgeCrossedBothWaysIsFiled) {
    SymbolDrawingBuilder b;
    const Drawing d = Bridge(b, true, false, false);
    Open({{"s1.dxf", &b}});
    const SneakCrossings crossings = Search(d);
    ASSERT_EQ(crossings.size(), 1u);
    ASSERT_EQ(crossings.begin()->first, Path("s1.dxf"));
    const std::vector<PointList>& lists = crossings.begin()->second;
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 2u);
    // The second route enters the bridge at pin 2 and leaves it at pin 1.
    EXPECT_TRUE(Near(lists[0][0], {20, -50})) << lists[0][0].x << "," << lists[0][0].y;
    EXPECT_TRUE(Near(lists[0][1], {20, -40})) << lists[0][1].x << "," << lists[0][1].y;
}

// Without branch B's contact the bridge is crossed from 1 to 2 only.
TEST_F(SneakRouteSearchTest, BridgeCrossedOneWayIsNot) {
    SymbolDrawingBuilder b;
    const Drawing d = Bridge(b, false, false, false);
    Open({{"s1.dxf", &b}});
    std::vector<SneakRoute> routes;
    Loads(d);
    SetEndpoints(context, Ref("s1.dxf", d.p), Ref("s1.dxf", d.n));
    EnumerateSneakPaths(context, routes);
    bool throughBridge = false;
    for (const SneakRoute& r : routes)
        for (const PinKey& s : r.steps) throughBridge = throughBridge || s.symbol == Ref("s1.dxf", d.bridge);
    EXPECT_TRUE(throughBridge); // the one-way route is found ...
    EXPECT_TRUE(Search(d).empty()); // ... and is no sneak
}

// With an "other" symbol (PIN3 without through pairs) in place of lamp LB,
// the routes through it end there without exit pins, and their crossing of
// the bridge is not judged.
TEST_F(SneakRouteSearchTest, RouteEndingAtAnOtherSymbolIsNotJudged) {
    SymbolDrawingBuilder b;
    const Drawing d = Bridge(b, true, false, false, {{"IDENT", "SQ"}, {"NAME", "XB"}, {"PIN3", "1"}});
    Open({{"s1.dxf", &b}});
    ASSERT_TRUE(context.otherSymbols.contains(Ref("s1.dxf", d.lamps[1])));
    Loads(d);
    SetEndpoints(context, Ref("s1.dxf", d.p), Ref("s1.dxf", d.n));
    std::vector<SneakRoute> routes;
    EnumerateSneakPaths(context, routes);
    std::size_t atOther = 0;
    for (const SneakRoute& r : routes) {
        if (!(r.steps.back().symbol == Ref("s1.dxf", d.lamps[1]))) continue;
        ++atOther;
        for (const PinKey& s : r.steps) EXPECT_EQ(s.b, 0);
    }
    EXPECT_EQ(atOther, 2u);
    EXPECT_TRUE(Search(d).empty());
}

// A rung without a load joins the buses: it is a short, left to the
// shorted-bus check, and the bridge is judged whether the rung is met
// before or after the lamp branches.
TEST_F(SneakRouteSearchTest, ShortRouteDoesNotEndTheSearch) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "short rung first" : "short rung last");
        NewProject(first ? "first" : "last");
        SymbolDrawingBuilder b;
        const Drawing d = Bridge(b, true, true, first);
        Open({{"s1.dxf", &b}});
        SneakSearchStats stats;
        const SneakCrossings crossings = Search(d, &stats);
        EXPECT_EQ(stats.routesWithoutLoad, 1u);
        ASSERT_EQ(crossings.size(), 1u);
        EXPECT_EQ(crossings.begin()->second.size(), 1u);
    }
}

// m series groups of k parallel contacts before one lamp give k^m routes;
// a search bounded below their number stops there and says so.
TEST_F(SneakRouteSearchTest, SeriesParallelBlockIsBounded) {
    const int m = 3, k = 3;
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId p = b.symbol("NXFR", {0, 0}, Pole());
    for (int g = 0; g < m; ++g) {
        const double top = -30.0 * g;
        b.wire({0, top}, {10.0 * (k - 1), top});
        b.wire({0, top - 20}, {10.0 * (k - 1), top - 20});
        for (int i = 0; i < k; ++i) {
            const double x = 10.0 * i;
            b.wire({x, top}, {x, top - 5});
            b.symbol("CONT_A", {x, top - 5}, Contact("K" + std::to_string(g) + std::to_string(i)));
            b.wire({x, top - 15}, {x, top - 20});
        }
        b.wire({0, top - 20}, {0, top - 30});
    }
    const double bottom = -30.0 * m;
    const XqDbObjectId lamp = b.symbol("COIL", {0, bottom}, Lamp("L"));
    b.wire({0, bottom - 10}, {0, bottom - 20});
    const XqDbObjectId n = b.symbol("NXFR", {0, bottom - 20}, Pole());
    Open({{"s1.dxf", &b}});
    context.loads.append(Ref("s1.dxf", lamp));
    auto count = [&](SneakSearchStats& stats, std::size_t limit) {
        SetEndpoints(context, Ref("s1.dxf", p), Ref("s1.dxf", n));
        std::vector<SneakRoute> routes;
        EnumerateSneakPaths(context, routes, &stats, limit);
        std::size_t throughLamp = 0;
        for (const SneakRoute& r : routes) throughLamp += r.steps.size() == static_cast<std::size_t>(m + 1);
        EXPECT_EQ(throughLamp, routes.size());
        return routes.size();
    };
    SneakSearchStats full;
    EXPECT_EQ(count(full, kSneakSearchStepLimit), 27u);
    EXPECT_FALSE(full.limitReached);
    SneakSearchStats bounded;
    const std::size_t some = count(bounded, full.chainSteps / 2);
    EXPECT_TRUE(bounded.limitReached);
    EXPECT_EQ(bounded.chainSteps, full.chainSteps / 2);
    EXPECT_LT(some, 27u);
}

} // namespace
