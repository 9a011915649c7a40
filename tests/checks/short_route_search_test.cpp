// The short route search between two poles: bare wiring, terminals and
// sheet jumps in the first phase; crossings of contacts by their pins or
// through-pin pairs in the second; loads, the third pole's wiring and
// exclusion layers; the highlight data of the routes.

#include "route_search_fixture.h"

#include "checks/ShortRouteSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ShortRouteSearchTest : public chktest::RouteSearchTest {
protected:
    static AttributeList Pole() { return {{"IDENT", "LNO"}}; }
    static AttributeList Coil(const char* name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "COIL"}}; }
    static AttributeList Contact(const char* name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}}; }
    static AttributeList Changeover(const char* name) {
        return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-3"}, {"PIN3", "3"}};
    }

    ShortRouteList Search(const std::string& sheet, XqDbObjectId from, XqDbObjectId to,
                          const EntityRefArray& loads = EntityRefArray(), ShortSearchStats* stats = nullptr,
                          std::size_t limit = kShortSearchStepLimit) {
        SetEndpoints(context, Ref(sheet, from), Ref(sheet, to));
        ShortRouteList routes;
        ShortCheckSearch(context, routes, loads, stats, limit);
        return routes;
    }
    static std::vector<XqGePoint2d> AllPoints(const ShortRoute& route) {
        std::vector<XqGePoint2d> out;
        for (const RouteStretch& s : route)
            for (const NamedPoint& n : s) out.insert(out.end(), n.points.begin(), n.points.end());
        return out;
    }
    static bool Has(const std::vector<XqGePoint2d>& points, XqGePoint2d p) {
        for (const XqGePoint2d& q : points)
            if (std::abs(q.x - p.x) < 1e-6 && std::abs(q.y - p.y) < 1e-6) return true;
        return false;
    }
    // No named point holds the same point twice in a row.
    static void ExpectNoRepeats(const ShortRoute& route) {
        for (const RouteStretch& s : route)
            for (const NamedPoint& n : s)
                for (std::size_t i = 1; i < n.points.size(); ++i)
                    EXPECT_FALSE(std::abs(n.points[i].x - n.points[i - 1].x) < 1e-6 &&
                                 std::abs(n.points[i].y - n.points[i - 1].y) < 1e-6)
                        << "point " << i << " repeats";
    }
};

TEST_F(ShortRouteSearchTest, StraightWireJoinsThePoles) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId p1 = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -50});
    const XqDbObjectId p2 = b.symbol("NXFR", {0, -50}, Pole());
    Open({{"s1.dxf", &b}});
    const ShortRouteList routes = Search("s1.dxf", p1, p2);
    ASSERT_EQ(routes.size(), 1u);
    ASSERT_EQ(routes[0].size(), 1u);
    ASSERT_EQ(routes[0][0].size(), 1u);
    EXPECT_EQ(routes[0][0][0].drawingPath, Path("s1.dxf"));
    const std::vector<XqGePoint2d> points = AllPoints(routes[0]);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(Has(points, {0, 0}) && Has(points, {0, -50}));
}

// A contact of pins 1 and 2 is crossed; the same wiring through a coil of
// the load list gives nothing. The crossing's exit point is not repeated.
TEST_F(ShortRouteSearchTest, ContactIsCrossedAndALoadIsNot) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId p1 = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -20});
    b.symbol("CONT_A", {0, -20}, Contact("K1"));
    b.wire({0, -30}, {0, -50});
    const XqDbObjectId p2 = b.symbol("NXFR", {0, -50}, Pole());
    const XqDbObjectId q1 = b.symbol("NXFR", {50, 0}, Pole());
    b.wire({50, 0}, {50, -20});
    const XqDbObjectId coil = b.symbol("COIL", {50, -20}, Coil("K2"));
    b.wire({50, -30}, {50, -50});
    const XqDbObjectId q2 = b.symbol("NXFR", {50, -50}, Pole());
    Open({{"s1.dxf", &b}});

    const ShortRouteList routes = Search("s1.dxf", p1, p2);
    ASSERT_EQ(routes.size(), 1u);
    ExpectNoRepeats(routes[0]);
    const std::vector<XqGePoint2d> points = AllPoints(routes[0]);
    EXPECT_EQ(points.size(), 4u);
    for (XqGePoint2d p : {XqGePoint2d(0, 0), XqGePoint2d(0, -20), XqGePoint2d(0, -30), XqGePoint2d(0, -50)})
        EXPECT_TRUE(Has(points, p)) << p.y;

    EntityRefArray loads;
    loads.append(Ref("s1.dxf", coil));
    EXPECT_TRUE(Search("s1.dxf", q1, q2, loads).empty());
    // Without the load list the coil is crossed as any two-pin symbol.
    EXPECT_EQ(Search("s1.dxf", q1, q2).size(), 1u);
}

// Terminal, then a sheet jump whose partner leads to the other pole: found
// in the first phase; the highlight starts a new stretch at the partner.
TEST_F(ShortRouteSearchTest, TerminalAndJumpPair) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId p1 = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -20});
    b.symbol("TBLK", {0, -20}, {{"IDENT", "TB"}, {"NAME", "X1"}});
    b.wire({0, -30}, {0, -50});
    const XqDbObjectId j1 = b.symbol("NXFR", {0, -50}, {{"IDENT", "NXTO"}});
    b.symbol("NXFR", {50, 0}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s1:" + HandleOf(j1)}});
    b.wire({50, 0}, {50, -50});
    const XqDbObjectId p2 = b.symbol("NXFR", {50, -50}, Pole());
    Open({{"s1.dxf", &b}});
    ASSERT_EQ(context.jumpPartner.size(), 1u);

    const ShortRouteList routes = Search("s1.dxf", p1, p2);
    ASSERT_EQ(routes.size(), 1u);
    ASSERT_EQ(routes[0].size(), 2u);
    EXPECT_TRUE(Has(AllPoints({routes[0][0]}), {0, -50}));
    EXPECT_FALSE(Has(AllPoints({routes[0][0]}), {50, 0}));
    EXPECT_TRUE(Has(AllPoints({routes[0][1]}), {50, 0}));
    EXPECT_TRUE(Has(AllPoints({routes[0][1]}), {50, -50}));
    ExpectNoRepeats(routes[0]);
}

// A changeover contact with pairs {2, 3} and {2, 1}: entered at pin 3 it
// is left at 2 only; entered at 2, at 3 and at 1.
TEST_F(ShortRouteSearchTest, ChangeoverContactPins) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    // Pole A at pin 3 (5, -10), pole B at pin 2 (0, 0), pole C at pin 1 (-5, -10).
    b.symbol("CONT_C", {0, 0}, Changeover("K1"));
    const XqDbObjectId a = b.symbol("NXFR", {5, -40}, Pole());
    b.wire({5, -10}, {5, -40});
    const XqDbObjectId bp = b.symbol("NXFR", {0, 30}, Pole());
    b.wire({0, 0}, {0, 30});
    const XqDbObjectId c = b.symbol("NXFR", {-5, -40}, Pole());
    b.wire({-5, -10}, {-5, -40});
    Open({{"s1.dxf", &b}});
    ASSERT_EQ(context.throughPairs.size(), 1u);

    struct Row {
        const char* what;
        XqDbObjectId from, to;
        std::size_t routes;
    };
    const Row rows[] = {
        {"3 to 2", a, bp, 1}, {"2 to 3", bp, a, 1}, {"2 to 1", bp, c, 1}, {"3 to 1 is no pair", a, c, 0},
        {"1 to 3 is no pair", c, a, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(Search("s1.dxf", row.from, row.to).size(), row.routes) << row.what;
}

// The third pole's wiring is not crossed: poles joined only over it are no
// short.
TEST_F(ShortRouteSearchTest, ThirdPoleWiringIsNoShort) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId r = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -20});
    b.symbol("CONT_A", {0, -20}, Contact("K1"));
    b.wire({0, -30}, {0, -50});
    b.wire({0, -50}, {50, -50});
    const XqDbObjectId s = b.symbol("NXFR", {50, -50}, Pole());
    b.symbol("CONT_A", {0, -50}, Contact("K2"));
    b.wire({0, -60}, {0, -80});
    const XqDbObjectId t = b.symbol("NXFR", {0, -80}, Pole());
    Open({{"s1.dxf", &b}});

    // r to t passes the net of the third pole s.
    SetEndpoints3(context, Ref("s1.dxf", r), Ref("s1.dxf", t), Ref("s1.dxf", s), true);
    ShortRouteList routes;
    ShortCheckSearch(context, routes, EntityRefArray());
    EXPECT_TRUE(routes.empty());
    // Without the third pole the same poles are joined over two contacts.
    EXPECT_EQ(Search("s1.dxf", r, t).size(), 1u);
}

// A wire piece on an excluded layer is missing from the highlight; the route
// is still found.
TEST_F(ShortRouteSearchTest, ExclusionLayerLeavesThePieceOut) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.layer("WIRE_SPARE");
    const XqDbObjectId p1 = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -20});
    b.symbol("CONT_A", {0, -20}, Contact("K1"));
    b.wire({0, -30}, {0, -40}, "WIRE_SPARE");
    b.wire({0, -40}, {0, -50});
    const XqDbObjectId p2 = b.symbol("NXFR", {0, -50}, Pole());
    Open({{"s1.dxf", &b}});
    const std::vector<XqGePoint2d> whole = AllPoints(Search("s1.dxf", p1, p2).at(0));
    EXPECT_TRUE(Has(whole, {0, -40}));

    AppendExclusionLayers(context, {"*SPARE"});
    const ShortRouteList routes = Search("s1.dxf", p1, p2);
    ASSERT_EQ(routes.size(), 1u);
    for (const RouteStretch& s : routes[0])
        for (const NamedPoint& n : s)
            for (std::size_t i = 1; i < n.points.size(); ++i)
                EXPECT_FALSE(std::abs(n.points[i].y + 40) < 1e-6 && std::abs(n.points[i - 1].y + 30) < 1e-6)
                    << "the excluded piece is drawn";
    EXPECT_TRUE(Has(AllPoints(routes[0]), {0, -50}));
}

// Hops in two drawings: the second drawing's points never continue a point
// list of the first, even where the wiring would seem to go on.
TEST_F(ShortRouteSearchTest, HighlightKeepsEachDrawingsPoints) {
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    s1.wire({0, 0}, {0, -50});
    s2.wire({0, -50}, {0, -100});
    Open({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
    const WireNetItem n1 = NetAt("s1.dxf", {0, -10});
    const WireNetItem n2 = NetAt("s2.dxf", {0, -60});
    ASSERT_TRUE(n1 && n2);
    const std::vector<HopList> route{
        {{XqGePoint2d(0, 0), XqGePoint2d(0, -50), n1, Path("s1.dxf"), 0},
         {XqGePoint2d(0, -50), XqGePoint2d(0, -100), n2, Path("s2.dxf"), 0}}};
    const ShortRoute out = RoutesToPointArrays(context, route);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].size(), 2u);
    EXPECT_EQ(out[0][0].drawingPath, Path("s1.dxf"));
    EXPECT_EQ(out[0][0].points.size(), 2u);
    EXPECT_EQ(out[0][1].drawingPath, Path("s2.dxf"));
    EXPECT_EQ(out[0][1].points.size(), 2u);
}

// A ladder of parallel contacts multiplies the chains; a search bounded
// below their number says so and keeps what it found.
TEST_F(ShortRouteSearchTest, BoundedSearchSaysSo) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId p1 = b.symbol("NXFR", {0, 0}, Pole());
    const int rungs = 6;
    b.wire({0, 0}, {10 * rungs, 0});
    b.wire({0, -100}, {10 * rungs, -100});
    for (int i = 1; i <= rungs; ++i) {
        const double x = 10 * i;
        b.wire({x, 0}, {x, -20});
        b.symbol("CONT_A", {x, -20}, Contact("K"));
        b.wire({x, -30}, {x, -50});
        b.symbol("CONT_A", {x, -50}, Contact("K"));
        b.wire({x, -60}, {x, -70});
        b.symbol("CONT_A", {x, -70}, Contact("K"));
        b.wire({x, -80}, {x, -100});
    }
    const XqDbObjectId p2 = b.symbol("NXFR", {0, -100}, Pole());
    Open({{"s1.dxf", &b}});

    ShortSearchStats full;
    EXPECT_EQ(Search("s1.dxf", p1, p2, EntityRefArray(), &full).size(), static_cast<std::size_t>(rungs));
    EXPECT_FALSE(full.limitReached);
    // The from pole itself is listed first and ends at once (no pin 2).
    EXPECT_EQ(full.chainSteps, static_cast<std::size_t>(1 + 3 * rungs));

    ShortSearchStats bounded;
    const ShortRouteList some = Search("s1.dxf", p1, p2, EntityRefArray(), &bounded, 7);
    EXPECT_TRUE(bounded.limitReached);
    EXPECT_EQ(bounded.chainSteps, 7u);
    EXPECT_EQ(some.size(), 2u); // the rungs whose three contacts were crossed
}

} // namespace
