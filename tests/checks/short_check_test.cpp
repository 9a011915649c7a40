// The shorted-bus check over a project: the sources' searches keyed by
// their line-number texts, the wire pieces trimmed and grouped per drawing,
// one stored route item per fault.

#include "route_search_fixture.h"

#include "checks/CheckResultStore.h"
#include "checks/LoadSymbols.h"
#include "checks/ShortCheck.h"
#include "platform/cad/core/XqCommandLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ShortCheckTest : public chktest::RouteSearchTest {
protected:
    static AttributeList Pole(const char* tag, const char* value, const char* line) {
        return {{"IDENT", "LNO"}, {"NAME", line}, {tag, value}};
    }
    static AttributeList Contact(const char* name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}}; }
    // A Z-shaped wire from the pole at (x, 0) to the pole at (x + 20, -20).
    static void ZSource(SymbolDrawingBuilder& b, double x, const char* s, const char* d) {
        b.symbol("NXFR", {x, 0}, Pole("PS2", "S1", s));
        b.wire({x, 0}, {x, -10});
        b.wire({x, -10}, {x + 20, -10});
        b.wire({x + 20, -10}, {x + 20, -20});
        b.symbol("NXFR", {x + 20, -20}, Pole("PS2", "D1", d));
    }
    static bool Near(const XqGePoint2d& p, double x, double y) {
        return std::abs(p.x - x) < 1e-6 && std::abs(p.y - y) < 1e-6;
    }
    CMyZoom store;
};

// One supply drawn on each sheet under the same line numbers: both are
// reported under the one key; a Z-shaped wire keeps its middle segment.
TEST_F(ShortCheckTest, SourcesWithEqualKeysAreKeptTogether) {
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    ZSource(s1, 0, "P1", "N1");
    ZSource(s2, 100, "P1", "N1");
    Open({{"s1.dxf", &s1}, {"s2.dxf", &s2}});

    ShortRouteMap map;
    CollectShortRoutes(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "P1-N1");
    EXPECT_EQ(map.begin()->second.size(), 2u);

    store.Add(CChkDat()); // an item of an earlier check
    EXPECT_EQ(RunShortCheck(store), 2);
    ASSERT_EQ(store.GetSize(), 3);
    EXPECT_EQ(store.m_faultCounts[4], 2);
    const std::string sheets[] = {Path("s1.dxf"), Path("s2.dxf")};
    const double xs[] = {0, 100};
    for (int i = 0; i < 2; ++i) {
        const CChkDat* item = store.ItemAt(i + 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->drawing, sheets[i]);
        EXPECT_TRUE(item->symbol.isNull());
        EXPECT_EQ(item->reported, 1);
        ASSERT_EQ(item->segments.size(), 1u);
        // The search runs from the D pole to the S pole.
        EXPECT_TRUE(Near(item->segments[0].start, xs[i] + 20, -10));
        EXPECT_TRUE(Near(item->segments[0].end, xs[i], -10));
        EXPECT_DOUBLE_EQ(item->extMin[0], xs[i]);
        EXPECT_DOUBLE_EQ(item->extMax[0], xs[i] + 20);
        EXPECT_DOUBLE_EQ(item->extMin[1], -10);
    }
}

// A straight wire and a wire over one contact: trimming would drop every
// piece, so the fault is shown with the untrimmed points.
TEST_F(ShortCheckTest, FaultThatTrimmingWouldDropIsShownWhole) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1"));
    b.wire({0, 0}, {0, -50});
    b.symbol("NXFR", {0, -50}, Pole("PS2", "D1", "N1"));
    b.symbol("NXFR", {50, 0}, Pole("PS2", "S2", "P2"));
    b.wire({50, 0}, {50, -20});
    b.symbol("CONT_A", {50, -20}, Contact("K1"));
    b.wire({50, -30}, {50, -50});
    b.symbol("NXFR", {50, -50}, Pole("PS2", "D2", "N2"));
    Open({{"s1.dxf", &b}});

    EXPECT_EQ(RunShortCheck(store), 2);
    ASSERT_EQ(store.GetSize(), 2);
    // Keys in text order: "P1-N1" then "P2-N2".
    EXPECT_EQ(store.ItemAt(0)->segments.size(), 1u);
    EXPECT_DOUBLE_EQ(store.ItemAt(0)->extMin[1], -50);
    EXPECT_DOUBLE_EQ(store.ItemAt(0)->extMax[1], 0);
    EXPECT_EQ(store.ItemAt(1)->segments.size(), 3u);
    EXPECT_DOUBLE_EQ(store.ItemAt(1)->extMin[0], 50);
}

// A three-wire source: the short between its first and third pole over a
// contact is reported under the "R-S-T" key; the coil between the others
// is a load.
TEST_F(ShortCheckTest, ThreeWireSourceReportsUnderOneKey) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.symbol("NXFR", {0, 0}, Pole("PS3", "R1", "L1"));
    b.symbol("NXFR", {50, 0}, Pole("PS3", "S1", "L2"));
    b.symbol("NXFR", {100, 0}, Pole("PS3", "T1", "L3"));
    // R - contact - T, in a U.
    b.wire({0, 0}, {0, -20});
    b.symbol("CONT_A", {0, -20}, Contact("K1"));
    b.wire({0, -30}, {0, -60});
    b.wire({0, -60}, {100, -60});
    b.wire({100, -60}, {100, 0});
    // S - coil - nothing.
    b.wire({50, 0}, {50, -20});
    b.symbol("COIL", {50, -20}, {{"IDENT", "SQ"}, {"NAME", "KM"}, {"RELAY", "COIL"}});
    Open({{"s1.dxf", &b}});

    ShortRouteMap map;
    CollectShortRoutes(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "L1-L2-L3");
    EXPECT_GE(RunShortCheck(store), 1);
    for (int i = 0; i < store.GetSize(); ++i) EXPECT_EQ(store.ItemAt(i)->drawing, Path("s1.dxf"));
}

// A search that passes its bound says so for its source on the command line
// and reports what it found before.
TEST_F(ShortCheckTest, BoundedSourceIsNamedOnTheCommandLine) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1"));
    b.symbol("NXFR", {0, -100}, Pole("PS2", "D1", "N1"));
    b.wire({0, 0}, {0, -20});
    b.wire({0, -20}, {40, -20});
    b.wire({0, -100}, {0, -80});
    b.wire({0, -80}, {40, -80});
    for (int i = 1; i <= 3; ++i) {
        const double x = 10 * i;
        b.symbol("CONT_A", {x, -20}, Contact("K"));
        b.wire({x, -30}, {x, -50});
        b.symbol("CONT_A", {x, -50}, Contact("K"));
        b.wire({x, -60}, {x, -80});
    }
    Open({{"s1.dxf", &b}});

    ShortRouteMap all;
    ShortCollectStats unbounded;
    CollectShortRoutes(all, &unbounded);
    EXPECT_EQ(all["P1-N1"].size(), 3u);
    EXPECT_TRUE(unbounded.boundedSources.empty());
    // The pole, then the two contacts of the first rung, then one more.
    ShortRouteMap some;
    ShortCollectStats bounded;
    CollectShortRoutes(some, &bounded, 4);
    EXPECT_EQ(some["P1-N1"].size(), 1u);
    EXPECT_EQ(bounded.boundedSources, std::vector<std::string>{"P1-N1"});

    XqCommandLineCapture capture;
    EXPECT_EQ(RunShortCheck(store), 1); // the three rungs touch: one group
    EXPECT_EQ(capture.text().find("limit"), std::string::npos) << capture.text();
    EXPECT_EQ(RunShortCheck(store, 4), 1);
    EXPECT_NE(capture.text().find("P1-N1: the short route search stopped at its limit"), std::string::npos)
        << capture.text();
}

TEST_F(ShortCheckTest, LoadListHoldsCoilsAndUnexcludedSequenceSymbols) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId coil = b.symbol("COIL", {0, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}});
    const XqDbObjectId pb1 = b.symbol("PB", {20, 0}, {{"IDENT", "SQ"}, {"NAME", "PB1"}});
    const XqDbObjectId pb2 = b.symbol("PB", {40, 0}, {{"IDENT", "SQ"}, {"NAME", "SW2"}});
    const XqDbObjectId contact = b.symbol("CONT_A", {60, 0}, Contact("K1"));
    Open({{"s1.dxf", &b}});

    struct Row {
        const char* what;
        std::vector<std::string> symbols, names;
        std::vector<XqDbObjectId> loads;
    };
    const Row rows[] = {
        {"no exclusion", {}, {}, {coil, pb1, pb2}},
        {"block name excluded", {"P*"}, {}, {coil}},
        {"device name excluded", {}, {"sw*"}, {coil, pb1}},
    };
    for (const Row& row : rows) {
        const EntityRefArray loads = CollectLoadSymbols(row.symbols, row.names);
        EXPECT_EQ(loads.size(), row.loads.size()) << row.what;
        for (XqDbObjectId id : row.loads) EXPECT_TRUE(loads.contains(Ref("s1.dxf", id))) << row.what;
        EXPECT_FALSE(loads.contains(Ref("s1.dxf", contact))) << row.what;
    }
    // The context's own list, without the short-check settings.
    EXPECT_EQ(context.loads.size(), 3u);
}

} // namespace
