// Route highlight geometry: chains of touching segments, the walk of a wire
// step across sheet jumps, and the per-net geometry made from the store's
// tables.

#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "ui/drawingdisplay/RouteHighlightData.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

XqGeLineSeg2d Seg(double x1, double y1, double x2, double y2) { return XqGeLineSeg2d({x1, y1}, {x2, y2}); }

struct ExpectedEntry {
    std::string drawing;
    std::vector<XqGePoint2d> points;
};

void ExpectItem(const RouteHighlightItem& item, const std::vector<ExpectedEntry>& expected) {
    ASSERT_EQ(item.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(item[i].drawingPath, expected[i].drawing) << "entry " << i;
        ASSERT_EQ(item[i].points.size(), expected[i].points.size()) << "entry " << i;
        for (std::size_t k = 0; k < expected[i].points.size(); ++k) {
            EXPECT_NEAR(item[i].points[k].x, expected[i].points[k].x, 1e-9) << "entry " << i << " point " << k;
            EXPECT_NEAR(item[i].points[k].y, expected[i].points[k].y, 1e-9) << "entry " << i << " point " << k;
        }
    }
}

// Net geometry as a test files it, made into a store's tables at once.
struct FiledTables {
    NetGeometryFiling<XqGePoint2d> points;
    NetGeometryFiling<XqGeLineSeg2d> segments;
    NetJumpLinkFiling links;
    HelperDrawingTables Tables() const {
        HelperDrawingTables tables;
        tables.pinPointsByNet = NetGeometryTable<XqGePoint2d>(points);
        tables.wireSegmentsByNet = NetGeometryTable<XqGeLineSeg2d>(segments);
        tables.jumpLinksByNet = NetJumpLinkTable(links);
        return tables;
    }
};

// Sheets S1, S2 and S3 of one store. Net "N" runs on S1 from the pin at
// (0, 0) to the jump J1 at (10, 10), with a second, separate run
// (50, 0)-(60, 0); J1 continues as J2 at (0, 100) on S2, down to the pin at
// (0, 50).
class RouteHighlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pointTolerance = 0.0001;
        s1 = "/proj/S1.dxf";
        s2 = "/proj/S2.dxf";
        s3 = "/proj/S3.dxf";
        j1 = Key(s1, 1);
        j2 = Key(s2, 2);
        filed.segments.file("N", s1, {Seg(0, 0, 10, 0), Seg(50, 0, 60, 0), Seg(10, 0, 10, 10)});
        filed.segments.file("N", s2, {Seg(0, 100, 0, 50)});
        filed.points.file("N", s1, {{0, 0}, {60, 0}, {30, 30}});
        filed.points.file("N", s2, {{0, 50}});
        Link("N", j1, {10, 10}, {j2});
        Link("N", j2, {0, 100}, {j1});
    }

    SymKey Key(const std::string& drawing, int n) {
        char handle[17];
        std::snprintf(handle, sizeof handle, "%016X", n);
        return store.MakeSymKey(drawing, handle);
    }
    void Link(const std::string& net, const SymKey& jump, XqGePoint2d at, std::set<SymKey> partners) {
        filed.links.file(net, jump, JumpLink{at, std::move(partners)});
    }
    RouteHighlightItem Step(RouteHighlightData& data, const std::string& net, const std::string& da, XqGePoint2d a,
                            const std::string& db, XqGePoint2d b) {
        RouteHighlightItem item{{"stale", {{1, 1}}}};
        AddRouteHighlightElement(data, net, {da, a}, {db, b}, item);
        return item;
    }

    CHelper store{false};
    FiledTables filed;
    std::string s1, s2, s3;
    SymKey j1, j2;
};

TEST_F(RouteHighlightTest, SeparateRunsAreSeparateChains) {
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    const DrawingRouteGeometry& g = data.Geometry("N");
    ASSERT_EQ(g.chains.at(s1).size(), 2u);
    // Chains keep the segments in index order; the corner piece joins the first.
    EXPECT_EQ(g.chains.at(s1)[0].size(), 2u);
    EXPECT_EQ(g.chains.at(s1)[1].size(), 1u);
    ASSERT_EQ(g.chains.at(s2).size(), 1u);

    // The pin point on neither run is dropped.
    const ChainPointMap& points = g.chainPoints.at(s1);
    ASSERT_EQ(points.at(0).size(), 1u);
    ASSERT_EQ(points.at(1).size(), 1u);
    EXPECT_EQ(FindGeometryIndexAtPoint(points, {60, 0}), std::optional<int>(1));
    EXPECT_EQ(FindGeometryIndexAtPoint(points, {30, 30}), std::nullopt);

    EXPECT_EQ(g.jumpChain.at(j1), 0);
    EXPECT_EQ(ChainJumpSymbols(g, s1, 0), std::vector<SymKey>{j1});
    EXPECT_TRUE(ChainJumpSymbols(g, s1, 1).empty());
    // With one chain every jump and point of the drawing belongs to it.
    EXPECT_EQ(g.jumpChain.at(j2), 0);
    EXPECT_EQ(ChainJumpSymbols(g, "/PROJ/s2.DXF", 0), std::vector<SymKey>{j2});
}

TEST_F(RouteHighlightTest, ChainsJoinThroughCrossingsAndTJunctions) {
    FiledTables f;
    // Listed so that the third segment joins the first two only through the
    // fourth: a chain is found through the whole run, not just the seed.
    f.segments.file("M", s1, {Seg(0, 0, 10, 0), Seg(100, 0, 110, 0), Seg(20, 5, 20, 20), Seg(5, 0, 5, 10),
                              Seg(0, 10, 30, 10), Seg(110, 0, 110, -10)});
    const HelperDrawingTables t = f.Tables();
    RouteHighlightData data(t);
    const auto& chains = data.Geometry("M").chains.at(s1);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].size(), 4u);
    EXPECT_EQ(chains[1].size(), 2u);
}

TEST_F(RouteHighlightTest, StepOnOneChainGivesThePathBetweenThePins) {
    filed.points.file("N", s1, {{10, 5}});
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    ExpectItem(Step(data, "N", s1, {0, 0}, s1, {10, 5}), {{s1, {{0, 0}, {10, 0}, {10, 5}}}});
}

TEST_F(RouteHighlightTest, StepAcrossASheetJump) {
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    ExpectItem(Step(data, "N", s1, {0, 0}, s2, {0, 50}),
               {{s1, {{0, 0}, {10, 0}, {10, 10}}}, {s2, {{0, 100}, {0, 50}}}});
    // The other way round.
    ExpectItem(Step(data, "N", s2, {0, 50}, s1, {0, 0}),
               {{s2, {{0, 50}, {0, 100}}}, {s1, {{10, 10}, {10, 0}, {0, 0}}}});
}

TEST_F(RouteHighlightTest, PinsThatCannotBeJoinedGiveNoHighlight) {
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    // The far run of S1 has no jump.
    EXPECT_TRUE(Step(data, "N", s1, {0, 0}, s1, {60, 0}).empty());
    // A pin on no chain.
    EXPECT_TRUE(Step(data, "N", s1, {30, 30}, s2, {0, 50}).empty());
    EXPECT_TRUE(Step(data, "N", s1, {0, 0}, s1, {30, 30}).empty());
    // A partner jump without a link of its own lies on no chain.
    HelperDrawingTables t = tables;
    NetJumpLinkFiling onlyJ1;
    onlyJ1.file("N", j1, *FindJumpLink(tables.jumpLinksByNet.find("N"), j1));
    t.jumpLinksByNet = NetJumpLinkTable(onlyJ1);
    RouteHighlightData broken(t);
    EXPECT_TRUE(Step(broken, "N", s1, {0, 0}, s2, {0, 50}).empty());
}

TEST_F(RouteHighlightTest, JumpLinksInALoopEndTheWalk) {
    // S2's chain has a second jump J5 that leads back to J4 on S1's first
    // chain; the target pin lies on S3, which no jump reaches.
    const SymKey j4 = Key(s1, 4), j5 = Key(s2, 5);
    Link("N", j4, {10, 0}, {j5});
    Link("N", j5, {0, 75}, {j4});
    filed.segments.file("N", s3, {Seg(0, 0, 0, 10)});
    filed.points.file("N", s3, {{0, 10}});
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    EXPECT_TRUE(Step(data, "N", s1, {0, 0}, s3, {0, 10}).empty());

    // A jump to S3 on S2 after the loop: the walk still finds it.
    const SymKey j6 = Key(s2, 6), j7 = Key(s3, 7);
    HelperDrawingTables t = tables;
    NetJumpLinkFiling onward;
    onward.file("N", j6, JumpLink{{0, 60}, {j7}});
    onward.file("N", j7, JumpLink{{0, 0}, {j6}});
    t.jumpLinksByNet = t.jumpLinksByNet.withAdded(onward);
    RouteHighlightData linked(t);
    const RouteHighlightItem item = Step(linked, "N", s1, {0, 0}, s3, {0, 10});
    ASSERT_FALSE(item.empty());
    EXPECT_EQ(item.back().drawingPath, s3);
    EXPECT_EQ(item.front().drawingPath, s1);
    // No stubs of the jumps that led nowhere: each entry leads on.
    for (std::size_t i = 0; i + 1 < item.size(); ++i) EXPECT_NE(item[i].drawingPath, item[i + 1].drawingPath);
}

TEST_F(RouteHighlightTest, DeadEndJumpLeavesNoStub) {
    // J8 on S1's first chain leads to J9 on S3, whose chain holds no target;
    // J1 leads on to the pin on S2.
    const SymKey j8 = Key(s1, 8), j9 = Key(s3, 9);
    Link("N", j8, {5, 0}, {j9});
    Link("N", j9, {0, 0}, {j8});
    filed.segments.file("N", s3, {Seg(0, 0, 0, 10)});
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    ExpectItem(Step(data, "N", s1, {0, 0}, s2, {0, 50}),
               {{s1, {{0, 0}, {10, 0}, {10, 10}}}, {s2, {{0, 100}, {0, 50}}}});
}

TEST_F(RouteHighlightTest, NetWithoutPinPointsFollowsTheFirstChainOfTheFirstDrawing) {
    FiledTables f;
    f.segments.file("P", s2, {Seg(0, 0, 20, 0), Seg(20, 0, 20, 20)});
    f.segments.file("P", s3, {Seg(0, 0, 5, 5)});
    const HelperDrawingTables t = f.Tables();
    RouteHighlightData data(t);
    ExpectItem(Step(data, "P", s1, {0, 0}, s1, {20, 20}), {{s1, {{0, 0}, {20, 0}, {20, 20}}}});
}

TEST_F(RouteHighlightTest, NetWithoutSegmentsGivesNoHighlight) {
    FiledTables f;
    f.points.file("Q", s1, {{0, 0}, {10, 0}});
    f.segments.file("R", s1, {});
    const HelperDrawingTables t = f.Tables();
    RouteHighlightData data(t);
    EXPECT_TRUE(Step(data, "Q", s1, {0, 0}, s1, {10, 0}).empty());
    EXPECT_TRUE(Step(data, "R", s1, {0, 0}, s1, {10, 0}).empty());
    EXPECT_TRUE(Step(data, "unknown", s1, {0, 0}, s1, {10, 0}).empty());
}

TEST_F(RouteHighlightTest, GeometryIsBuiltOncePerNetFromItsOwnCopy) {
    HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    EXPECT_FALSE(data.HasGeometry("N"));
    Step(data, "N", s1, {0, 0}, s2, {0, 50});
    ASSERT_TRUE(data.HasGeometry("N"));
    const DrawingRouteGeometry* first = &data.Geometry("N");
    // The store's tables may change or go: the copy stays.
    tables.wireSegmentsByNet = {};
    tables.jumpLinksByNet = {};
    ExpectItem(Step(data, "N", s1, {0, 0}, s2, {0, 50}),
               {{s1, {{0, 0}, {10, 0}, {10, 10}}}, {s2, {{0, 100}, {0, 50}}}});
    EXPECT_EQ(&data.Geometry("N"), first);
    EXPECT_EQ(data.geometryByNet.size(), 1u);
}

TEST_F(RouteHighlightTest, ANetIsOneGeometryWhateverItsNameIsHeldIn) {
    filed.points.file("P", s1, {{0, 0}});   // a net with pin points only
    Link("J", j1, {10, 10}, {});            // and one with a jump only
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    const char* literal = "N";
    const std::string text = "N";
    const std::vector<char> buffer{'N', '\0'};
    DrawingRouteGeometry* byLiteral = &data.Geometry(literal);
    EXPECT_EQ(&data.Geometry(text), byLiteral);
    EXPECT_EQ(&data.Geometry(buffer.data()), byLiteral) << "another address, the same name";
    EXPECT_EQ(&data.Geometry(literal), byLiteral);
    EXPECT_EQ(data.geometryByNet.size(), 1u);
    EXPECT_EQ(byLiteral->chains.at(s1).size(), 2u);

    EXPECT_TRUE(data.Geometry("P").chains.empty());
    EXPECT_TRUE(data.Geometry("P").chainPoints.empty()) << "no segment to file the pin under";
    EXPECT_EQ(data.Geometry("J").jumpLinks.size(), 1u);
    EXPECT_TRUE(data.Geometry("unknown").jumpLinks.empty());
    EXPECT_EQ(data.geometryByNet.size(), 4u);

    ASSERT_FALSE(data.WireSegments("N").empty());
    EXPECT_TRUE(data.WireSegments("N") == tables.wireSegmentsByNet.find("N")) << "read in place";
    EXPECT_TRUE(data.WireSegments("P").empty());
    EXPECT_TRUE(data.WireSegments("unknown").empty());
}

TEST_F(RouteHighlightTest, ADrawingIsFoundByItsExactPathBeforeOneDifferingInCase) {
    // Two drawings whose paths differ only in case, drawn differently, on a
    // net over few drawings and on one over many (filler sheets beside).
    for (int fillers : {0, 12}) {
        SCOPED_TRACE(fillers);
        FiledTables filedQ;
        const std::string upper = "/proj/Q.dxf", lower = "/proj/q.dxf";
        filedQ.segments.file("M", upper, {Seg(0, 0, 10, 0)});
        filedQ.points.file("M", upper, {{0, 0}, {10, 0}});
        filedQ.segments.file("M", lower, {Seg(0, 0, 0, 10)});
        filedQ.points.file("M", lower, {{0, 0}, {0, 10}});
        for (int f = 0; f < fillers; ++f) {
            const std::string filler = "/proj/F" + std::to_string(f) + ".dxf";
            filedQ.segments.file("M", filler, {Seg(0, 0, 5, 5)});
            filedQ.points.file("M", filler, {{0, 0}, {5, 5}});
        }
        const HelperDrawingTables t = filedQ.Tables();
        RouteHighlightData data(t);
        ExpectItem(Step(data, "M", lower, {0, 0}, lower, {0, 10}), {{lower, {{0, 0}, {0, 10}}}});
        ExpectItem(Step(data, "M", upper, {0, 0}, upper, {10, 0}), {{upper, {{0, 0}, {10, 0}}}});
        // No exact path: the first drawing equal ignoring case, in path order.
        const std::string shouted = "/PROJ/Q.DXF";
        ExpectItem(Step(data, "M", shouted, {0, 0}, shouted, {10, 0}), {{shouted, {{0, 0}, {10, 0}}}});
        EXPECT_TRUE(Step(data, "M", shouted, {0, 0}, shouted, {0, 10}).empty());
        if (fillers > 0) {
            const std::string filler = "/PROJ/f3.DXF";
            ExpectItem(Step(data, "M", filler, {0, 0}, filler, {5, 5}), {{filler, {{0, 0}, {5, 5}}}});
        }
    }
}

TEST_F(RouteHighlightTest, LongRunAcrossManySheets) {
    // 200 sheets in a row, each with a run of 50 segments from its entry jump
    // to its exit jump: the walk goes once through every sheet.
    FiledTables f;
    const int sheets = 200, run = 50;
    std::vector<std::string> names;
    for (int s = 0; s < sheets; ++s) names.push_back("/proj/L" + std::to_string(s) + ".dxf");
    std::vector<SymKey> in(sheets), out(sheets);
    for (int s = 0; s < sheets; ++s) {
        std::vector<XqGeLineSeg2d> segs;
        for (int i = 0; i < run; ++i) segs.push_back(Seg(i, 0, i + 1, 0));
        f.segments.file("L", names[s], segs);
        in[s] = Key(names[s], 2 * s + 100);
        out[s] = Key(names[s], 2 * s + 101);
    }
    for (int s = 0; s < sheets; ++s) {
        std::set<SymKey> back, ahead;
        if (s > 0) back.insert(out[s - 1]);
        if (s + 1 < sheets) ahead.insert(in[s + 1]);
        f.links.file("L", in[s], JumpLink{{0, 0}, back});
        f.links.file("L", out[s], JumpLink{{double(run), 0}, ahead});
    }
    f.points.file("L", names[0], {{0.5, 0}});
    f.points.file("L", names[sheets - 1], {{run - 0.5, 0}});
    const HelperDrawingTables t = f.Tables();
    RouteHighlightData data(t);
    const RouteHighlightItem item = Step(data, "L", names[0], {0.5, 0}, names[sheets - 1], {run - 0.5, 0});
    ASSERT_EQ(item.size(), static_cast<std::size_t>(sheets));
    EXPECT_EQ(item.front().drawingPath, names[0]);
    EXPECT_EQ(item.back().drawingPath, names[sheets - 1]);
    EXPECT_EQ(item.back().points.size(), static_cast<std::size_t>(run + 1));
}

} // namespace

namespace {

// A wire step's highlight through the step call set against the walk on the
// net's geometry built in full, over nets of one chain on one drawing (which
// the step reads from the tables) and nets that are not.
struct StepCase {
    const char* what;
    std::vector<XqGeLineSeg2d> segments;    // on drawing "/proj/A.dxf"
    std::vector<XqGePoint2d> pinPoints;     // on the same drawing (none when empty)
    bool pinPointsOnOtherDrawing;           // pin points filed under "/proj/B.dxf" as well
    bool emptyPinPointList;                 // "/proj/A.dxf" filed with no points
    bool jump;                              // a jump link on the net
    bool secondDrawing;                     // segments on "/proj/B.dxf" as well
    const char* da;
    XqGePoint2d a;
    const char* db;
    XqGePoint2d b;
    bool readFromTables;                    // the step leaves the geometry unbuilt
};

class RouteHighlightStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(RouteHighlightStepTest, AStepGivesWhatTheWalkOnTheBuiltGeometryGives) {
    const StepCase& c = GetParam();
    g_pointTolerance = 0.0001;
    CHelper store{false};
    FiledTables filed;
    const std::string a = "/proj/A.dxf", b = "/proj/B.dxf";
    filed.segments.file("W", a, c.segments);
    if (c.secondDrawing) filed.segments.file("W", b, {Seg(0, 0, 5, 0)});
    if (!c.pinPoints.empty()) filed.points.file("W", a, c.pinPoints);
    if (c.emptyPinPointList) filed.points.file("W", a, {});
    if (c.pinPointsOnOtherDrawing) filed.points.file("W", b, {{0, 0}, {5, 0}});
    if (c.jump) {
        char handle[17];
        std::snprintf(handle, sizeof handle, "%016X", 9);
        filed.links.file("W", store.MakeSymKey(a, handle), JumpLink{{0, 0}, {}});
    }
    const HelperDrawingTables tables = filed.Tables();

    RouteHighlightItem want{{"kept", {{1, 1}}}};
    const std::unique_ptr<DrawingRouteGeometry> built = BuildRouteHighlight(
        "W", tables.pinPointsByNet.find("W"), tables.jumpLinksByNet.find("W"), tables.wireSegmentsByNet.find("W"));
    CollectRouteElementGeometry(*built, c.a, c.b, c.da, c.db, want);

    // The pieces handed one by one, gathered into an item as they come.
    struct Gathered final : RouteStepPieces {
        RouteHighlightItem& item;
        explicit Gathered(RouteHighlightItem& into) : item(into) {}
        void Piece(std::string_view drawingPath, std::span<const XqGePoint2d> points) override {
            item.push_back({std::string(drawingPath), std::vector<XqGePoint2d>(points.begin(), points.end())});
        }
    };

    RouteHighlightData data(tables);
    // The net's entry as a caller that keeps it asks for it, from data of
    // its own whose first step goes through it.
    RouteHighlightData byEntry(tables);
    RouteHighlightData::NetTables* const entry = byEntry.TablesOfNet("W");
    ASSERT_NE(entry, nullptr) << c.what;
    // Twice each way, the item first: the later steps find the net's
    // verdict (or geometry) and the data's working lists kept; then twice
    // through the net's entry, on the same data and on the data of its own.
    for (int round = 0; round < 8; ++round) {
        RouteHighlightItem got{{"kept", {{1, 1}}}};
        Gathered pieces(got);
        if (round < 4 && round % 2 == 0) {
            data.AppendStepHighlight("W", c.a, c.b, c.da, c.db, got);
        } else if (round < 4) {
            data.AppendStepHighlight("W", c.a, c.b, c.da, c.db, pieces);
        } else if (round < 6) {
            data.AppendStepHighlight(data.TablesOfNet("W"), "W", c.a, c.b, c.da, c.db, pieces);
        } else {
            byEntry.AppendStepHighlight(entry, "W", c.a, c.b, c.da, c.db, pieces);
        }
        ASSERT_EQ(got.size(), want.size()) << c.what << " round " << round;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].drawingPath, want[i].drawingPath) << c.what;
            ASSERT_EQ(got[i].points.size(), want[i].points.size()) << c.what << " entry " << i;
            for (std::size_t k = 0; k < want[i].points.size(); ++k) {
                EXPECT_EQ(got[i].points[k].x, want[i].points[k].x) << c.what;
                EXPECT_EQ(got[i].points[k].y, want[i].points[k].y) << c.what;
            }
        }
    }
    EXPECT_EQ(data.HasGeometry("W"), !c.readFromTables) << c.what;
    EXPECT_EQ(byEntry.HasGeometry("W"), !c.readFromTables) << c.what;
}

// Steps named by many net texts at two addresses each (the data finds a
// net by the address of its name after the first time), and by a net the
// tables do not hold: each step gives its own net's highlight.
TEST(RouteHighlightStepNamesTest, EveryNameAtEveryAddressGivesItsOwnNet) {
    g_pointTolerance = 0.0001;
    FiledTables filed;
    const std::string a = "/proj/A.dxf";
    constexpr int kNets = 200; // past the first room of the address table
    std::vector<std::string> first, second;
    for (int i = 0; i < kNets; ++i) {
        const std::string net = "N" + std::to_string(i);
        filed.segments.file(net, a, {Seg(0, i, 10, i)});
        filed.points.file(net, a, {{0.0, double(i)}, {10.0, double(i)}});
        first.push_back(net);
        second.push_back(net);
    }
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kNets; ++i) {
            const std::string& name = (round == 0 ? first : second)[static_cast<std::size_t>((i * 7) % kNets)];
            const double y = static_cast<double>((i * 7) % kNets);
            RouteHighlightItem got;
            data.AppendStepHighlight(name.c_str(), {0, y}, {10, y}, a, a, got);
            ASSERT_EQ(got.size(), 1u) << name;
            ASSERT_FALSE(got[0].points.empty()) << name;
            for (const XqGePoint2d& p : got[0].points) EXPECT_EQ(p.y, y) << name;
        }
    }
    // A net the tables do not hold: as the walk on its (empty) geometry.
    RouteHighlightItem want, got;
    const auto empty = BuildRouteHighlight("absent", {}, {}, {});
    CollectRouteElementGeometry(*empty, {0, 0}, {10, 0}, a, a, want);
    const std::string absent = "absent";
    data.AppendStepHighlight(absent.c_str(), {0, 0}, {10, 0}, a, a, got);
    data.AppendStepHighlight(absent.c_str(), {0, 0}, {10, 0}, a, a, got);
    EXPECT_EQ(got.size(), 2 * want.size());
    // Each net's entry is its own, and a step through it gives that net's
    // highlight; the absent net has none, and a step on it (no entry) gives
    // what its name gives.
    struct Gathered final : RouteStepPieces {
        RouteHighlightItem item;
        void Piece(std::string_view drawingPath, std::span<const XqGePoint2d> points) override {
            item.push_back({std::string(drawingPath), std::vector<XqGePoint2d>(points.begin(), points.end())});
        }
    };
    RouteHighlightData byEntry(tables);
    for (int i = 0; i < kNets; ++i) {
        const std::string& name = second[static_cast<std::size_t>((i * 7) % kNets)];
        const double y = static_cast<double>((i * 7) % kNets);
        RouteHighlightData::NetTables* entry = byEntry.TablesOfNet(name.c_str());
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry, byEntry.TablesOfNet(first[static_cast<std::size_t>((i * 7) % kNets)].c_str())) << name;
        Gathered pieces;
        byEntry.AppendStepHighlight(entry, name.c_str(), {0, y}, {10, y}, a, a, pieces);
        ASSERT_EQ(pieces.item.size(), 1u) << name;
        ASSERT_FALSE(pieces.item[0].points.empty()) << name;
        for (const XqGePoint2d& p : pieces.item[0].points) EXPECT_EQ(p.y, y) << name;
    }
    EXPECT_EQ(byEntry.TablesOfNet(absent.c_str()), nullptr);
    Gathered onAbsent;
    byEntry.AppendStepHighlight(nullptr, absent.c_str(), {0, 0}, {10, 0}, a, a, onAbsent);
    EXPECT_EQ(onAbsent.item.size(), want.size());
    EXPECT_TRUE(byEntry.HasGeometry(absent));
}

// Nets held by any mix of the three tables, with names whose order
// interleaves across them: each net finds its own entry of every table that
// holds it, and none of a table that does not.
TEST(RouteHighlightNetTablesTest, EachNetFindsItsOwnEntryOfEveryTableThatHoldsIt) {
    g_pointTolerance = 0.0001;
    struct NetCase {
        const char* name;
        bool segments, points, links;
    };
    const NetCase cases[] = {
        {"A", true, true, true},    {"B", true, false, false}, {"C", false, true, false}, {"D", false, false, true},
        {"E", true, false, true},   {"F", false, true, true},  {"G", true, true, false},  {"N1", true, false, false},
        {"N10", false, true, true}, {"N2", true, true, true},  {"", true, true, false},
    };
    CHelper store{false};
    FiledTables filed;
    const std::string a = "/proj/A.dxf";
    int n = 0;
    for (const NetCase& c : cases) {
        const double y = n++;
        if (c.segments) filed.segments.file(c.name, a, {Seg(0, y, 10, y)});
        if (c.points) filed.points.file(c.name, a, {{0, y}, {10, y}});
        if (c.links) {
            char handle[17];
            std::snprintf(handle, sizeof handle, "%016X", n);
            filed.links.file(c.name, store.MakeSymKey(a, handle), JumpLink{{10, y}, {}});
        }
    }
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    for (const NetCase& c : cases) {
        SCOPED_TRACE(std::string("net \"") + c.name + "\"");
        EXPECT_TRUE(data.WireSegments(c.name) == tables.wireSegmentsByNet.find(c.name));
        EXPECT_EQ(data.WireSegments(c.name).empty(), !c.segments);
        const DrawingRouteGeometry& geometry = data.Geometry(std::string(c.name));
        EXPECT_EQ(geometry.chains.empty(), !c.segments);
        EXPECT_EQ(geometry.jumpLinks.size(), c.links ? 1u : 0u);
        if (c.links) {
            ASSERT_EQ(tables.jumpLinksByNet.find(c.name).size(), 1u);
            EXPECT_EQ(geometry.jumpLinks.begin()->second.point.y, tables.jumpLinksByNet.find(c.name).front().link.point.y);
        }
        // Pin points are filed under the chains of their drawing.
        EXPECT_EQ(geometry.chainPoints.empty(), !(c.points && c.segments));
        if (c.points && c.segments) {
            const std::vector<XqGePoint2d>& onChain = geometry.chainPoints.at(a).at(0);
            ASSERT_EQ(onChain.size(), 2u);
            ASSERT_EQ(tables.pinPointsByNet.find(c.name).itemsOf(a).size(), 2u);
            EXPECT_EQ(onChain[1].y, tables.pinPointsByNet.find(c.name).itemsOf(a)[1].y);
        }
    }
    EXPECT_TRUE(data.WireSegments("Z").empty());
    EXPECT_TRUE(data.WireSegments("N").empty());
    EXPECT_TRUE(data.Geometry(std::string("Z")).chains.empty());
}

// Names up to a word long, a word long, just past it and far past it, with
// the same first bytes, and with a zero byte inside: each name finds its own
// net (its one segment), its entry and nothing of another; names the tables
// do not hold, however near, find nothing.
TEST(RouteHighlightNetTablesTest, NamesOfEveryLengthFindTheirOwnNet) {
    const std::string names[] = {"",          "N",         "N1",        "ABCDEFG",   "ABCDEFGH",
                                 "ABCDEFGHI", "ABCDEFGHJ", "BBCDEFGHI", "ABCDEFGH-a longer name of a net",
                                 std::string("A\0", 2), "A", std::string("ABCDEFG\0", 8)};
    FiledTables filed;
    const std::string a = "/proj/A.dxf";
    for (std::size_t i = 0; i < std::size(names); ++i)
        filed.segments.file(names[i], a, {Seg(0, static_cast<double>(i), 10, static_cast<double>(i))});
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    std::set<const RouteHighlightData::NetTables*> entries;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(testing::Message() << "net " << i << " (" << names[i].size() << " bytes)");
        const NetDrawings<XqGeLineSeg2d> segments = data.WireSegments(names[i]);
        ASSERT_EQ(segments.size(), 1u);
        ASSERT_EQ(segments.front().items.size(), 1u);
        EXPECT_EQ(segments.front().items[0].start.y, static_cast<double>(i));
        if (names[i].find('\0') == std::string::npos) {
            RouteHighlightData::NetTables* entry = data.TablesOfNet(names[i].c_str());
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entries.insert(entry).second);
        }
    }
    for (const char* absent : {"ABCDEFGHK", "ABCDEFGH-a longer name of a nex", "B", "N2", "ABCDEF", "ABCDEFGHIJ"}) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(data.WireSegments(absent).empty());
        EXPECT_EQ(data.TablesOfNet(absent), nullptr);
    }
    EXPECT_TRUE(data.WireSegments(std::string("N\0", 2)).empty());
}

// The look-up of many names at once against one name at a time: for lists
// shorter than its window, as long, just longer and far longer, of names
// the tables hold and names they do not (a prefix, a longer name, one
// differing in its last byte), repeated and in no order, each name's entry
// is the one TablesOfNet gives it.
TEST(RouteHighlightNetTablesTest, NamesLookedUpTogetherFindWhatEachFindsAlone) {
    FiledTables filed;
    const std::string a = "/proj/A.dxf";
    std::vector<std::string> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back("W" + std::to_string(i * 7));
        filed.segments.file(held.back(), a, {Seg(0, static_cast<double>(i), 10, static_cast<double>(i))});
    }
    const HelperDrawingTables tables = filed.Tables();
    RouteHighlightData data(tables);
    std::vector<std::string> pool = {"W", "W0x", "W7 ", "W2091", "", "w14"};
    pool.insert(pool.end(), held.begin(), held.end());
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{15}, std::size_t{16},
                                    std::size_t{17}, std::size_t{33}, std::size_t{1000}}) {
        SCOPED_TRACE(testing::Message() << count << " names");
        std::vector<const char*> names;
        for (std::size_t i = 0; i < count; ++i) names.push_back(pool[(i * 101 + i / 3) % pool.size()].c_str());
        std::vector<RouteHighlightData::NetTables*> got(count, nullptr);
        data.TablesOfNets(names, got);
        std::size_t found = 0;
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(got[i], data.TablesOfNet(names[i])) << names[i];
            if (got[i]) {
                ++found;
                EXPECT_EQ(got[i]->name, names[i]);
            }
        }
        if (count >= 33) {
            EXPECT_GT(found, 0u);
            EXPECT_LT(found, count);
        }
    }
    // Every data has a serial of its own, even one made where another was.
    std::optional<RouteHighlightData> first(std::in_place, tables);
    const std::uint64_t serial = first->Serial();
    first.reset();
    first.emplace(tables);
    EXPECT_NE(first->Serial(), serial);
    EXPECT_NE(first->Serial(), data.Serial());
}

// No net at all: every look-up finds nothing.
TEST(RouteHighlightNetTablesTest, EmptyTablesHoldNoNet) {
    HelperDrawingTables tables;
    RouteHighlightData data(tables);
    EXPECT_TRUE(data.WireSegments("").empty());
    EXPECT_TRUE(data.WireSegments("N").empty());
    RouteHighlightItem item;
    data.AppendStepHighlight("N", {0, 0}, {10, 0}, "/proj/A.dxf", "/proj/A.dxf", item);
    EXPECT_TRUE(item.empty());
}

const XqGeLineSeg2d kRun1 = Seg(0, 0, 10, 0), kRun2 = Seg(10, 0, 10, 10), kApart = Seg(50, 0, 60, 0);
const char* const kA = "/proj/A.dxf";
const char* const kALower = "/proj/a.dxf";

// A straight run of pieces 10 long along y = 0 from x = 0, the last one
// moved 5 along when apart is set (its start then touches nothing).
std::vector<XqGeLineSeg2d> Run(int pieces, bool lastApart) {
    std::vector<XqGeLineSeg2d> run;
    for (int i = 0; i < pieces; ++i) {
        const double shift = lastApart && i == pieces - 1 ? 5.0 : 0.0;
        run.push_back(Seg(i * 10.0 + shift, 0, (i + 1) * 10.0 + shift, 0));
    }
    return run;
}
const char* const kB = "/proj/B.dxf";

INSTANTIATE_TEST_SUITE_P(
    Cases, RouteHighlightStepTest,
    ::testing::Values(
        StepCase{"one segment, both pins on it", {kRun1}, {{0, 0}, {10, 0}}, false, false, false, false, kA, {0, 0}, kA,
                 {10, 0}, true},
        StepCase{"two touching segments", {kRun1, kRun2}, {{0, 0}, {10, 10}}, false, false, false, false, kA, {0, 0}, kA,
                 {10, 10}, true},
        StepCase{"start pin not among the pin points", {kRun1, kRun2}, {{10, 10}}, false, false, false, false, kA,
                 {0, 0}, kA, {10, 10}, true},
        StepCase{"end pin not among the pin points", {kRun1}, {{0, 0}}, false, false, false, false, kA, {0, 0}, kA,
                 {10, 0}, true},
        StepCase{"no pin points: along the chain", {kRun1, kRun2}, {}, false, false, false, false, kA, {0, 0}, kA,
                 {10, 10}, true},
        StepCase{"an empty pin point list", {kRun1}, {}, false, true, false, false, kA, {0, 0}, kA, {10, 0}, true},
        StepCase{"no pin points, pins on another drawing", {kRun1}, {}, false, false, false, false, kB, {0, 0}, kB,
                 {10, 0}, true},
        StepCase{"pin points only on a drawing without segments", {kRun1}, {}, true, false, false, false, kA, {0, 0},
                 kA, {10, 0}, true},
        StepCase{"drawing named in other case", {kRun1}, {{0, 0}, {10, 0}}, false, false, false, false, kALower,
                 {0, 0}, kALower, {10, 0}, true},
        StepCase{"pins named on two spellings", {kRun1}, {{0, 0}, {10, 0}}, false, false, false, false, kA, {0, 0},
                 kALower, {10, 0}, true},
        StepCase{"pins on another drawing", {kRun1}, {{0, 0}, {10, 0}}, false, false, false, false, kB, {0, 0}, kB,
                 {10, 0}, true},
        StepCase{"pins on two drawings", {kRun1}, {{0, 0}, {10, 0}}, false, false, false, false, kA, {0, 0}, kB,
                 {10, 0}, true},
        StepCase{"three touching segments", {kRun1, kRun2, Seg(10, 10, 20, 10)}, {{0, 0}, {20, 10}}, false, false,
                 false, false, kA, {0, 0}, kA, {20, 10}, true},
        StepCase{"three segments, one apart", {kRun1, kApart, kRun2}, {{0, 0}, {10, 10}}, false, false, false, false,
                 kA, {0, 0}, kA, {10, 10}, false},
        StepCase{"two separate runs", {kRun1, kApart}, {{0, 0}, {60, 0}}, false, false, false, false, kA, {0, 0}, kA,
                 {60, 0}, false},
        StepCase{"two separate runs, pins on one", {kRun1, kApart}, {{0, 0}, {10, 0}}, false, false, false, false, kA,
                 {0, 0}, kA, {10, 0}, false},
        StepCase{"a jump on the net", {kRun1}, {{0, 0}, {10, 0}}, false, false, true, false, kA, {0, 0}, kA, {10, 0},
                 false},
        StepCase{"segments on a second drawing", {kRun1}, {{0, 0}, {10, 0}}, false, false, false, true, kA, {0, 0}, kA,
                 {10, 0}, false},
        StepCase{"no segments at all", {}, {{0, 0}}, false, false, false, false, kA, {0, 0}, kA, {0, 0}, false},
        // One chain or not, as few segments are told apart (by the grid's
        // boxes and the touch test, up to 16 segments) and as more are.
        StepCase{"three segments joined only through the last", {kRun1, Seg(20, 0, 30, 0), Seg(10, 0, 20, 0)},
                 {{0, 0}, {30, 0}}, false, false, false, false, kA, {0, 0}, kA, {30, 0}, true},
        StepCase{"crossing segments with no end on the other", {Seg(0, 0, 10, 10), Seg(0, 10, 10, 0), Seg(10, 0, 20, 0)},
                 {{0, 0}, {20, 0}}, false, false, false, false, kA, {0, 0}, kA, {20, 0}, true},
        StepCase{"a branch from the middle of a segment", {Seg(0, 0, 20, 0), Seg(30, 10, 40, 10), Seg(10, 0, 10, 10),
                 Seg(10, 10, 30, 10)}, {{0, 0}, {40, 10}}, false, false, false, false, kA, {0, 0}, kA, {40, 10}, true},
        StepCase{"a segment within the tolerance of the last", {kRun1, Seg(10.00005, 0, 20, 0), Seg(20, 0, 30, 0)},
                 {{0, 0}, {30, 0}}, false, false, false, false, kA, {0, 0}, kA, {30, 0}, true},
        StepCase{"a segment just past the tolerance of the last", {kRun1, Seg(20, 0, 30, 0), Seg(10.0002, 0, 20, 0)},
                 {{0, 0}, {30, 0}}, false, false, false, false, kA, {0, 0}, kA, {30, 0}, false},
        StepCase{"sixteen segments in a run", Run(16, false), {{0, 0}, {160, 0}}, false, false, false, false, kA,
                 {0, 0}, kA, {160, 0}, true},
        StepCase{"sixteen segments, the last apart", Run(16, true), {{0, 0}, {150, 0}}, false, false, false, false, kA,
                 {0, 0}, kA, {150, 0}, false},
        StepCase{"seventeen segments in a run", Run(17, false), {{0, 0}, {170, 0}}, false, false, false, false, kA,
                 {0, 0}, kA, {170, 0}, true},
        StepCase{"seventeen segments, the last apart", Run(17, true), {{0, 0}, {160, 0}}, false, false, false, false,
                 kA, {0, 0}, kA, {160, 0}, false}));

} // namespace
