// The highlight items the route search gives each route: the first pin's
// point, one item between every two consecutive elements (the wire's path
// from the route highlight geometry, or a straight line across a unit's
// through link), the last pin's point; items of one wire step shared by the
// routes that pass it; the pole-net geometry; and the progress text.

#include "route_fixture.h"

#include "foundation/WaitDlg.h"
#include "platform/gui/Window.h"

#include <map>
#include <set>
#include <string>
#include <utility>

using namespace routetest;

namespace {

using Points = std::vector<XqGePoint2d>;

class RouteHighlightTest : public RouteTest {
public:
    // The pin's connection point, for the search and for its net's geometry.
    void At(const SymKey& key, int pin, double x, double y) {
        context.pinPoints[key][pin] = XqGePoint2d(x, y);
        const _SymPin* node = store->PinNode(key, pin);
        if (node) points.file(node->net, kSheet, {XqGePoint2d(x, y)});
    }
    void Wire(const std::string& net, double x1, double y1, double x2, double y2) {
        wires.file(net, kSheet, {XqGeLineSeg2d(XqGePoint2d(x1, y1), XqGePoint2d(x2, y2))});
    }
    // The highlight data made from the tables filled so far.
    void UseHighlightData() {
        tables.pinPointsByNet = NetGeometryTable<XqGePoint2d>(points);
        tables.wireSegmentsByNet = NetGeometryTable<XqGeLineSeg2d>(wires);
        data = std::make_unique<RouteHighlightData>(tables);
        context.routeHighlight = data.get();
    }
    int Trace(RouteHighlightLists& highlights, PoleNetGroups& groups) {
        const auto& poles = store->twoTerminalSources[0].poles;
        return TracePs2Routes(context, poles[0], poles[1], routes, &highlights, groups);
    }
    // An item as "drawing:(x,y)(x,y)" per entry.
    static std::string ItemText(const RouteHighlightPieces& item) {
        std::string out;
        for (const RouteHighlightPiece& e : item) {
            out += (out.empty() ? "" : " | ") + std::string(e.drawingPath == kSheet ? "sheet1" : e.drawingPath) + ":";
            for (const XqGePoint2d& p : e.points) {
                char text[64];
                std::snprintf(text, sizeof text, "(%g,%g)", p.x, p.y);
                out += text;
            }
        }
        return out;
    }
    static std::vector<std::string> ListText(const RouteHighlightList& list) {
        std::vector<std::string> out;
        for (const auto& item : list) out.push_back(item ? ItemText(*item) : "null");
        return out;
    }

    NetGeometryFiling<XqGePoint2d> points;
    NetGeometryFiling<XqGeLineSeg2d> wires;
    HelperDrawingTables tables;
    std::unique_ptr<RouteHighlightData> data;
};

// PB1 from P to A, K1 from A to N, drawn downwards with wires between.
void BuildSeries(RouteHighlightTest& t) {
    t.DefaultSource();
    const SymKey pb = t.Link("PB1", "P", "A");
    const SymKey k = t.Coil("K1", "A", "N");
    t.At(pb, 1, 0, 0);
    t.At(pb, 2, 0, -10);
    t.At(k, 1, 0, -20);
    t.At(k, 2, 0, -30);
    t.Wire("P", -10, 0, 0, 0);
    t.Wire("A", 0, -10, 0, -15);
    t.Wire("A", 0, -15, 0, -20);
    t.Wire("N", 0, -30, -10, -30);
}

// PB1 from P to A, the changeover K2 from A to B (make) and C (break), the
// coils H1 on B and H2 on C, drawn downwards with wires between.
void BuildChangeover(RouteHighlightTest& t) {
    t.DefaultSource();
    const SymKey pb = t.Link("PB1", "P", "A");
    const SymKey k = t.Changeover("K2", "A", "B", "C");
    const SymKey h1 = t.Coil("H1", "B", "N");
    const SymKey h2 = t.Coil("H2", "C", "N");
    t.At(pb, 1, 0, 0);
    t.At(pb, 2, 0, -10);
    t.At(k, 2, 0, -20);
    t.At(k, 1, -5, -30);
    t.At(k, 3, 5, -30);
    t.At(h1, 1, -5, -40);
    t.At(h1, 2, -5, -50);
    t.At(h2, 1, 5, -40);
    t.At(h2, 2, 5, -50);
    t.Wire("A", 0, -10, 0, -20);
    t.Wire("B", -5, -30, -5, -40);
    t.Wire("C", 5, -30, 5, -40);
}

TEST_F(RouteHighlightTest, ItemsStandBetweenTheElementsOfTheRoute) {
    BuildSeries(*this);
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(Texts(routes), (Strings{"PB1:1-2 K1:1-2"}));
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(ListText(highlights[0]),
              (Strings{"sheet1:(0,0)", "sheet1:(0,-10)(0,-15)(0,-20)", "sheet1:(0,-30)"}));
    // The pole nets' wires, pole A's net first.
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].count(kSheet), 1u);
    ASSERT_EQ(groups[0].at(kSheet).size(), 1u);
    EXPECT_DOUBLE_EQ(groups[0].at(kSheet)[0].start.x, -10);
    ASSERT_EQ(groups[1].at(kSheet).size(), 1u);
    EXPECT_DOUBLE_EQ(groups[1].at(kSheet)[0].end.y, -30);
}

TEST_F(RouteHighlightTest, OneItemServesEveryRouteThroughTheSameWireStep) {
    BuildChangeover(*this);
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(Texts(routes), (Strings{"PB1:1-2 K2:2-1 H1:1-2", "PB1:1-2 K2:2-3 H2:1-2"}));
    ASSERT_EQ(highlights.size(), 2u);
    ASSERT_EQ(highlights[0].size(), 4u);
    ASSERT_EQ(highlights[1].size(), 4u);
    EXPECT_EQ(highlights[0][1], highlights[1][1]) << "the wire from PB1 to K2 is made once";
    EXPECT_NE(highlights[0][2], highlights[1][2]);
    EXPECT_EQ(ItemText(*highlights[0][2]), "sheet1:(-5,-30)(-5,-40)");
    EXPECT_EQ(ItemText(*highlights[1][2]), "sheet1:(5,-30)(5,-40)");
    // No wire drawn on the pole nets: no pole geometry.
    EXPECT_TRUE(groups.empty());
}

TEST_F(RouteHighlightTest, RoutesFromOnePinShareItsPointItem) {
    BuildChangeover(*this);
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(highlights.size(), 2u);
    EXPECT_EQ(ListText(highlights[0]),
              (Strings{"sheet1:(0,0)", "sheet1:(0,-10)(0,-20)", "sheet1:(-5,-30)(-5,-40)", "sheet1:(-5,-50)"}));
    EXPECT_EQ(ListText(highlights[1]),
              (Strings{"sheet1:(0,0)", "sheet1:(0,-10)(0,-20)", "sheet1:(5,-30)(5,-40)", "sheet1:(5,-50)"}));
    EXPECT_EQ(highlights[0].front(), highlights[1].front()) << "both routes start at PB1 pin 1";
    EXPECT_NE(highlights[0].back(), highlights[1].back()) << "they end at two coils";
}

TEST_F(RouteHighlightTest, ManyRoutesShareTheirCommonItemsAndKeepTheirOwn) {
    // PB1 from P to A, then 40 coils from A to N side by side: every route
    // starts at PB1 pin 1 and passes its own wire step and end pin -- more
    // items than a small table holds.
    DefaultSource();
    const SymKey pb = Link("PB1", "P", "A");
    At(pb, 1, 0, 0);
    At(pb, 2, 0, -10);
    Wire("A", -1000, -10, 1000, -10);
    constexpr int kCoils = 40;
    for (int i = 0; i < kCoils; ++i) {
        const SymKey coil = Coil("H" + std::to_string(i), "A", "N");
        At(coil, 1, i, -10);
        At(coil, 2, i, -30);
    }
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(highlights.size(), static_cast<std::size_t>(kCoils));
    std::set<const RouteHighlightPieces*> wires, ends;
    for (const RouteHighlightList& list : highlights) {
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list.front(), highlights[0].front()) << "one point item for PB1 pin 1";
        wires.insert(list[1]);
        ends.insert(list[2]);
        // Each route's own end pin, at its coil's place.
        ASSERT_EQ(list[2]->size(), 1u);
        ASSERT_EQ((*list[2])[0].points.size(), 1u);
        const double x = (*list[2])[0].points[0].x;
        EXPECT_EQ(ItemText(*list[1]), "sheet1:(0,-10)(" + std::to_string(static_cast<int>(x)) + ",-10)");
        EXPECT_EQ(ItemText(*list[2]), "sheet1:(" + std::to_string(static_cast<int>(x)) + ",-30)");
    }
    EXPECT_EQ(wires.size(), static_cast<std::size_t>(kCoils)) << "a wire step of its own per route";
    EXPECT_EQ(ends.size(), static_cast<std::size_t>(kCoils));
}

// Wire steps leaving pins 1 to 4 of a symbol and leaving a pin past 4 (X's
// pin 6) are filed apart: each step's item is made once and shared by the
// routes that pass it, two steps from one pin to two pins have items of
// their own, and every item runs from the pin left to the pin entered.
TEST_F(RouteHighlightTest, StepsFromEveryPinNumberShareTheirItems) {
    DefaultSource();
    const SymKey pb = Link("PB1", "P", "A");
    const SymKey x = Sym("X");
    Pin(x, 5, "P");
    Pin(x, 6, "A");
    store->throughPinPairs[x] = {ThroughPinPair{5, 6}};
    const SymKey k = Link("K", "A", "B");
    const SymKey h1 = Coil("H1", "B", "N");
    const SymKey h2 = Coil("H2", "B", "N");
    At(pb, 1, 0, 0);
    At(pb, 2, 0, -10);
    At(x, 5, 20, 0);
    At(x, 6, 20, -10);
    At(k, 1, 10, -20);
    At(k, 2, 10, -30);
    At(h1, 1, 0, -40);
    At(h1, 2, 0, -50);
    At(h2, 1, 20, -40);
    At(h2, 2, 20, -50);
    Wire("A", 0, -10, 20, -10);
    Wire("A", 10, -10, 10, -20);
    Wire("B", 0, -30, 20, -30);
    Wire("B", 10, -30, 10, -30.5);
    Wire("B", 0, -30, 0, -40);
    Wire("B", 20, -30, 20, -40);
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    const Strings texts = Texts(routes);
    ASSERT_EQ(texts.size(), 4u);
    ASSERT_EQ(highlights.size(), 4u);
    // Route text -> its two wire steps' items.
    std::map<std::string, std::pair<const RouteHighlightPieces*, const RouteHighlightPieces*>> steps;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(highlights[i].size(), 4u) << texts[i];
        steps[texts[i]] = {highlights[i][1], highlights[i][2]};
    }
    const std::string viaPb1 = "PB1:1-2 K:1-2 H1:1-2", viaPb2 = "PB1:1-2 K:1-2 H2:1-2";
    const std::string viaX1 = "X:5-6 K:1-2 H1:1-2", viaX2 = "X:5-6 K:1-2 H2:1-2";
    for (const std::string& route : {viaPb1, viaPb2, viaX1, viaX2}) ASSERT_EQ(steps.count(route), 1u) << route;
    EXPECT_EQ(steps[viaPb1].first, steps[viaPb2].first) << "PB1 pin 2 to K pin 1";
    EXPECT_EQ(steps[viaX1].first, steps[viaX2].first) << "X pin 6 to K pin 1";
    EXPECT_NE(steps[viaPb1].first, steps[viaX1].first);
    EXPECT_EQ(steps[viaPb1].second, steps[viaX1].second) << "K pin 2 to H1 pin 1";
    EXPECT_EQ(steps[viaPb2].second, steps[viaX2].second) << "K pin 2 to H2 pin 1";
    EXPECT_NE(steps[viaPb1].second, steps[viaPb2].second);
    // An item's drawing and first and last points.
    auto ends = [](const RouteHighlightPieces* item) {
        if (item->size() != 1 || item->front().points.empty()) return ItemText(*item);
        const std::span<const XqGePoint2d> p = item->front().points;
        char text[96];
        std::snprintf(text, sizeof text, "%s:(%g,%g)(%g,%g)",
                      item->front().drawingPath == kSheet ? "sheet1" : item->front().drawingPath.c_str(), p.front().x,
                      p.front().y, p.back().x, p.back().y);
        return std::string(text);
    };
    EXPECT_EQ(ends(steps[viaPb1].first), "sheet1:(0,-10)(10,-20)");
    EXPECT_EQ(ends(steps[viaX1].first), "sheet1:(20,-10)(10,-20)");
    EXPECT_EQ(ends(steps[viaPb1].second), "sheet1:(10,-30)(0,-40)");
    EXPECT_EQ(ends(steps[viaPb2].second), "sheet1:(10,-30)(20,-40)");
}

TEST_F(RouteHighlightTest, RoutesFromIoOutputsAndToIoInputsHaveNoPointAtThatEnd) {
    DefaultSource();
    const SymKey y = IoOutput("Y0", "A");
    const SymKey k = Coil("K1", "A", "N");
    const SymKey pb = Link("PB1", "P", "B");
    const SymKey x = IoInput("X0", "B");
    At(y, 1, 0, 0);
    At(y, 2, 0, -10);
    At(k, 1, 0, -20);
    At(k, 2, 0, -30);
    At(pb, 1, 20, 0);
    At(pb, 2, 20, -10);
    At(x, 1, 20, -20);
    Wire("A", 0, -10, 0, -20);
    Wire("B", 20, -10, 20, -20);
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(Texts(routes), (Strings{"Y0:1-2 K1:1-2", "PB1:1-2 X0:1-0"}));
    EXPECT_EQ(ListText(highlights[0]), (Strings{"sheet1:(0,-10)(0,-20)", "sheet1:(0,-30)"}));
    EXPECT_EQ(ListText(highlights[1]), (Strings{"sheet1:(20,0)", "sheet1:(20,-10)(20,-20)"}));
}

TEST_F(RouteHighlightTest, AUnitsThroughLinkIsAStraightLine) {
    DefaultSource();
    const SymKey pb = Link("PB1", "P", "A");
    auto [u1, u2] = UnitLink("U1", "A", "U2", "B");
    const SymKey k = Coil("K1", "B", "N");
    At(pb, 1, 0, 0);
    At(pb, 2, 0, -10);
    At(u1, 1, 0, -20);
    At(u2, 1, 30, -20);
    At(k, 1, 30, -30);
    At(k, 2, 30, -40);
    Wire("A", 0, -10, 0, -20);
    Wire("B", 30, -20, 30, -30);
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(Texts(routes), (Strings{"PB1:1-2 U1:1-1 U2:1-1 K1:1-2"}));
    EXPECT_EQ(ListText(highlights[0]), (Strings{"sheet1:(0,0)", "sheet1:(0,-10)(0,-20)", "sheet1:(0,-20)(30,-20)",
                                                "sheet1:(30,-20)(30,-30)", "sheet1:(30,-40)"}));
}

TEST_F(RouteHighlightTest, WithoutHighlightDataWireItemsStayEmpty) {
    BuildSeries(*this);
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(ListText(highlights[0]), (Strings{"sheet1:(0,0)", "", "sheet1:(0,-30)"}));
    EXPECT_TRUE(groups.empty());
}

TEST_F(RouteHighlightTest, APinWithoutAKnownPointGivesAnEntryWithoutPoints) {
    BuildSeries(*this);
    // Forget K1's points: its wire step cannot be drawn, its point is unknown.
    for (auto& [key, pins] : context.pinPoints)
        if (names[key] == "K1") pins.clear();
    UseHighlightData();
    RouteHighlightLists highlights;
    PoleNetGroups groups;
    ASSERT_EQ(Trace(highlights, groups), kRouteSearchDone);
    EXPECT_EQ(ListText(highlights[0]), (Strings{"sheet1:(0,0)", "", "sheet1:"}));
}

TEST_F(RouteHighlightTest, NoHighlightListsAreMadeWhenNoneAreAskedFor) {
    BuildSeries(*this);
    UseHighlightData();
    PoleNetGroups groups;
    const auto& poles = store->twoTerminalSources[0].poles;
    ASSERT_EQ(TracePs2Routes(context, poles[0], poles[1], routes, nullptr, groups), kRouteSearchDone);
    EXPECT_EQ(routes.size(), 1u);
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_FALSE(data->HasGeometry("A")) << "no wire step was drawn";
}

TEST_F(RouteHighlightTest, AppendNamedGroupAddsOnlyNetsTheDataHolds) {
    Wire("P", 0, 0, 1, 0);
    PoleNetGroups groups;
    AppendNamedGroup(context, "P", groups);
    EXPECT_TRUE(groups.empty()) << "no highlight data";
    UseHighlightData();
    AppendNamedGroup(context, "P", groups);
    AppendNamedGroup(context, "nowhere", groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at(kSheet).size(), 1u);
}

TEST_F(RouteHighlightTest, TheProgressWindowCountsTheRoutesStored) {
    xq::gui::ResetWindowSystem();
    BuildSeries(*this);
    // 120 copies of one chain.
    std::vector<PinChain> chains;
    for (const auto& [key, name] : names) {
        if (name != "PB1") continue;
        const _SymPin* a = store->PinNode(key, 1);
        const _SymPin* b = store->PinNode(key, 2);
        for (int i = 0; i < 120; ++i) chains.push_back(PinChain{a, b});
    }
    ASSERT_EQ(chains.size(), 120u);
    ProgressDialogScope scope;
    ShowProgressDialog(&scope, true, 99);
    ASSERT_NE(g_progressDialog, nullptr);
    CWaitDlg* dialog = g_progressDialog;
    EXPECT_EQ(CheckBusShortAndStoreRoutes(context, chains, routes, nullptr, false), kRouteSearchDone);
    EXPECT_EQ(g_progressCount, 120);
    EXPECT_EQ(GetWindowTextString(::GetDlgItem(dialog->m_hWnd, kWaitDlgTextId)), "100 / ...");
    CloseProgressDialog(&scope);
    // Without a window nothing is counted.
    FreeRouteLists(routes);
    EXPECT_EQ(CheckBusShortAndStoreRoutes(context, chains, routes, nullptr, false), kRouteSearchDone);
    EXPECT_EQ(g_progressCount, 0);
    EXPECT_EQ(routes.size(), 120u);
    xq::gui::ResetWindowSystem();
}

} // namespace
