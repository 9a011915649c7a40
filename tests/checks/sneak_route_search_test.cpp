// The sneak route search: routes from one pole to the other through a load,
// and the symbols that two of them cross in opposite directions; routes
// without a load (shorts) do not end the search; the bound of its chains.

#include "route_search_fixture.h"

#include "checks/PairedContacts.h"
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

// A second contact of the bridge's device whose pin 2 shares node B with
// the bridge's pin 2 pairs the two: the bridge is then crossed from pin 1
// to pin 2 only, and nothing is filed. A contact of another device there
// changes nothing.
TEST_F(SneakRouteSearchTest, PairedBridgeIsNotCrossedFromPin2) {
    struct Case {
        const char* other;
        bool paired;
    };
    for (const Case c : {Case{"KX", true}, Case{"KY", false}}) {
        SCOPED_TRACE(c.other);
        NewProject(c.other);
        SymbolDrawingBuilder b;
        const Drawing d = Bridge(b, true, false, false);
        b.wire({40, -50}, {60, -50});
        b.symbol("CONT_A", {60, -40}, Contact(c.other));
        Open({{"s1.dxf", &b}});
        EntityRefArray paired;
        PairConvSymbolsByNode(context, paired);
        EXPECT_EQ(paired.contains(Ref("s1.dxf", d.bridge)), c.paired);

        Loads(d);
        SetEndpoints(context, Ref("s1.dxf", d.p), Ref("s1.dxf", d.n));
        std::vector<SneakRoute> routes;
        EnumerateSneakPaths(context, routes);
        std::size_t oneToTwo = 0, twoToOne = 0;
        for (const SneakRoute& r : routes)
            for (const PinKey& s : r.steps) {
                if (!(s.symbol == Ref("s1.dxf", d.bridge))) continue;
                oneToTwo += s.a == 1 && s.b == 2;
                twoToOne += s.a == 2 && s.b == 1;
            }
        EXPECT_EQ(oneToTwo, 1u);
        EXPECT_EQ(twoToOne, c.paired ? 0u : 1u);
        EXPECT_EQ(Search(d).size(), c.paired ? 0u : 1u);
    }
}

// Terminal T1 (X1 "1") is joined by the unit X1 to terminal T2 (X1 "2"):
// the route from P reaches T1, goes on at T2, which it enters and leaves at
// pin 1, and reaches N through the lamp; T2's step gets no piece list.
// Without the unit T1 is a plain terminal whose far side leads nowhere.
TEST_F(SneakRouteSearchTest, RouteGoesOnAtTheTerminalAUnitJoins) {
    for (bool unit : {true, false}) {
        SCOPED_TRACE(unit ? "with unit" : "without unit");
        NewProject(unit ? "unit" : "plain");
        if (unit) project->list("QX7_UNIT", {"UNIT1"});
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        b.block("UNIT1", {{0, 0}, {0, -10}});
        const XqDbObjectId p = b.symbol("NXFR", {0, 0}, Pole());
        b.wire({0, 0}, {0, -20});
        const XqDbObjectId t1 = b.symbol("TBLK", {0, -20}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "1"}});
        const XqDbObjectId t2 = b.symbol("TBLK", {40, -20}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "2"}});
        b.wire({40, -20}, {80, -20});
        const XqDbObjectId lamp = b.symbol("COIL", {80, -20}, Lamp("L"));
        b.wire({80, -30}, {80, -60});
        const XqDbObjectId n = b.symbol("NXFR", {80, -60}, Pole());
        b.symbol("UNIT1", {200, 0}, {{"IDENT", "UN"}, {"NAME", "X1"}, {"PIN_THRU", "1:2"}});
        Open({{"s1.dxf", &b}});
        context.loads.append(Ref("s1.dxf", lamp));
        SetEndpoints(context, Ref("s1.dxf", p), Ref("s1.dxf", n));
        std::vector<SneakRoute> routes;
        EnumerateSneakPaths(context, routes);
        if (!unit) {
            EXPECT_TRUE(routes.empty());
            continue;
        }
        ASSERT_EQ(routes.size(), 1u);
        const SneakRoute& r = routes[0];
        ASSERT_EQ(r.steps.size(), 3u);
        EXPECT_EQ(r.steps[0].symbol, Ref("s1.dxf", t1));
        EXPECT_EQ(r.steps[1].symbol, Ref("s1.dxf", t2));
        EXPECT_EQ(r.steps[1].a, 1);
        EXPECT_EQ(r.steps[1].b, 1);
        EXPECT_EQ(r.steps[2].symbol, Ref("s1.dxf", lamp));
        EXPECT_EQ(r.steps[2].a, 1);
        EXPECT_EQ(r.steps[2].b, 2);
        // The start point, the wire from T2 to the lamp, the lamp's exit.
        ASSERT_EQ(r.pieces.size(), 3u);
        ASSERT_EQ(r.pieces[1].size(), 1u);
        ASSERT_FALSE(r.pieces[1][0].points.empty());
        EXPECT_TRUE(Near(r.pieces[1][0].points.front(), {40, -20}));
        EXPECT_TRUE(Near(r.pieces[1][0].points.back(), {80, -20}));
    }
}

// The bridge fixture with a third pole: nothing is filed when two of the
// three poles' regions are the same wiring (the third pole on the from or
// the to bus, or the buses wired together); a third pole on wiring of its
// own changes nothing.
TEST_F(SneakRouteSearchTest, EqualPoleRegionsFileNothing) {
    enum class Third { None, Apart, OnFromBus, OnToBus };
    struct Case {
        const char* name;
        Third third;
        bool busesJoined;
        bool filed;
    };
    const Case cases[] = {
        {"no third pole", Third::None, false, true},
        {"third pole apart", Third::Apart, false, true},
        {"third pole on the from bus", Third::OnFromBus, false, false},
        {"third pole on the to bus", Third::OnToBus, false, false},
        {"buses joined", Third::None, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewProject(std::string("p") + std::to_string(&c - cases));
        SymbolDrawingBuilder b;
        const Drawing d = Bridge(b, true, false, false);
        XqDbObjectId third;
        switch (c.third) {
        case Third::None: break;
        case Third::Apart:
            third = b.symbol("NXFR", {200, 0}, Pole());
            b.wire({200, 0}, {200, -20});
            break;
        case Third::OnFromBus:
            b.wire({40, 0}, {200, 0});
            third = b.symbol("NXFR", {200, 0}, Pole());
            break;
        case Third::OnToBus:
            b.wire({40, -100}, {200, -100});
            third = b.symbol("NXFR", {200, -100}, Pole());
            break;
        }
        if (c.busesJoined) {
            b.wire({0, 0}, {-20, 0});
            b.wire({-20, 0}, {-20, -100});
            b.wire({-20, -100}, {0, -100});
        }
        Open({{"s1.dxf", &b}});
        Loads(d);
        if (c.third == Third::None)
            SetEndpoints(context, Ref("s1.dxf", d.p), Ref("s1.dxf", d.n));
        else
            SetEndpoints3(context, Ref("s1.dxf", d.p), Ref("s1.dxf", d.n), Ref("s1.dxf", third), false);
        SneakCrossings crossings;
        EXPECT_EQ(SneakSearchOneSource(context, crossings), c.filed);
        EXPECT_EQ(crossings.size(), c.filed ? 1u : 0u);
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
