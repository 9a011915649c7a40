// The sneak-circuit check over a project: each source's crossings keyed by
// its line-number texts, one fault and one stored item per key and drawing;
// a search that passes its bound says so on the command line.

#include "route_search_fixture.h"

#include "checks/CheckResultStore.h"
#include "checks/SneakCheck.h"
#include "platform/cad/core/XqCommandLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class SneakCheckTest : public chktest::RouteSearchTest {
protected:
    static AttributeList Pole(const char* tag, const char* value, const char* line) {
        return {{"IDENT", "LNO"}, {"NAME", line}, {tag, value}};
    }
    static AttributeList Contact(const char* name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}}; }
    static AttributeList Lamp(const char* name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "COIL"}}; }
    static bool Near(const XqGePoint2d& p, double x, double y) {
        return std::abs(p.x - x) < 1e-6 && std::abs(p.y - y) < 1e-6;
    }
    // Two lamps fed each through a contact from the top bus at y = 0, with a
    // bridge contact KX between the two nodes (pin 1 at (x0 + 20, -40), pin 2
    // at (x0 + 20, -50)), and the bottom bus at y = -100; the poles, when
    // given, stand at (x0, 0) and (x0, -100).
    static void Bridge(SymbolDrawingBuilder& b, double x0 = 0, const AttributeList& top = Pole("PS2", "S1", "P1"),
                       const AttributeList& bottom = Pole("PS2", "D1", "N1")) {
        if (!top.empty()) b.symbol("NXFR", {x0, 0}, top);
        b.wire({x0, 0}, {x0 + 40, 0});
        for (double x : {x0, x0 + 40}) {
            b.wire({x, 0}, {x, -20});
            b.symbol("CONT_A", {x, -20}, Contact(x == x0 ? "KA" : "KB"));
            b.symbol("COIL", {x, -60}, Lamp(x == x0 ? "LA" : "LB"));
            b.wire({x, -70}, {x, -100});
        }
        b.wire({x0, -30}, {x0, -40});
        b.wire({x0, -40}, {x0, -60});
        b.wire({x0, -40}, {x0 + 20, -40});
        b.symbol("CONT_A", {x0 + 20, -40}, Contact("KX"));
        b.wire({x0 + 40, -30}, {x0 + 40, -50});
        b.wire({x0 + 40, -50}, {x0 + 40, -60});
        b.wire({x0 + 20, -50}, {x0 + 40, -50});
        b.wire({x0, -100}, {x0 + 40, -100});
        if (!bottom.empty()) b.symbol("NXFR", {x0, -100}, bottom);
    }
    static bool IsBridgeSegment(const XqGeLineSeg2d& s, double x) {
        return (Near(s.start, x, -40) && Near(s.end, x, -50)) || (Near(s.start, x, -50) && Near(s.end, x, -40));
    }
    CMyZoom store;
};

TEST_F(SneakCheckTest, BridgeIsOneFaultWithItsCrossingSegment) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    Bridge(b);
    Open({{"s1.dxf", &b}});
    SneakCrossingMap map;
    CollectSneakRoutes(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "P1-N1");

    store.Add(CChkDat()); // an item of an earlier check
    EXPECT_EQ(RunSneakCircuitCheck(store), 1);
    ASSERT_EQ(store.GetSize(), 2);
    EXPECT_EQ(store.m_faultCounts[5], 1);
    const CChkDat* item = store.ItemAt(1);
    EXPECT_EQ(item->drawing, Path("s1.dxf"));
    ASSERT_EQ(item->segments.size(), 1u);
    EXPECT_TRUE(IsBridgeSegment(item->segments[0], 20));
}

// One supply drawn on each sheet under the same line numbers, each with its
// bridge: both sheets' crossings are kept under the one key.
TEST_F(SneakCheckTest, SourcesWithEqualKeysAreKeptTogether) {
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    Bridge(s1);
    Bridge(s2, 100);
    Open({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
    SneakCrossingMap map;
    CollectSneakRoutes(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "P1-N1");
    EXPECT_EQ(map.begin()->second.size(), 2u);

    EXPECT_EQ(RunSneakCircuitCheck(store), 2);
    ASSERT_EQ(store.GetSize(), 2);
    const std::string sheets[] = {Path("s1.dxf"), Path("s2.dxf")};
    const double xs[] = {20, 120};
    for (int i = 0; i < 2; ++i) {
        const CChkDat* item = store.ItemAt(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->drawing, sheets[i]);
        ASSERT_EQ(item->segments.size(), 1u);
        EXPECT_TRUE(IsBridgeSegment(item->segments[0], xs[i]));
    }
}

// A three-wire source R (L1), S (L2), T (L3): one bridge between R and T,
// found by the search from R to T, and one between S and R, found by the
// search from S to R (its bottom bus is wired to R). The three searches
// file into one result: one fault under "L1-L2-L3" with both bridges.
TEST_F(SneakCheckTest, ThreeWireSourceFilesItsSearchesTogether) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    Bridge(b, 0, Pole("PS3", "R1", "L1"), Pole("PS3", "T1", "L3"));
    Bridge(b, 100, Pole("PS3", "S1", "L2"), {});
    b.wire({140, -100}, {160, -100});
    b.wire({160, -100}, {160, 20});
    b.wire({160, 20}, {0, 20});
    b.wire({0, 20}, {0, 0});
    Open({{"s1.dxf", &b}});
    SneakCrossingMap map;
    CollectSneakRoutes(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "L1-L2-L3");

    EXPECT_EQ(RunSneakCircuitCheck(store), 1);
    ASSERT_EQ(store.GetSize(), 1);
    const CChkDat* item = store.ItemAt(0);
    EXPECT_EQ(item->drawing, Path("s1.dxf"));
    ASSERT_EQ(item->segments.size(), 2u);
    EXPECT_TRUE(IsBridgeSegment(item->segments[0], 20) || IsBridgeSegment(item->segments[1], 20));
    EXPECT_TRUE(IsBridgeSegment(item->segments[0], 120) || IsBridgeSegment(item->segments[1], 120));
}

TEST_F(SneakCheckTest, BoundedSourceIsNamedOnTheCommandLine) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    Bridge(b);
    Open({{"s1.dxf", &b}});
    SneakCollectStats unbounded, bounded;
    SneakCrossingMap all, some;
    CollectSneakRoutes(all, &unbounded);
    EXPECT_TRUE(unbounded.boundedSources.empty());
    CollectSneakRoutes(some, &bounded, 3);
    EXPECT_EQ(bounded.boundedSources, std::vector<std::string>{"P1-N1"});

    XqCommandLineCapture capture;
    EXPECT_EQ(RunSneakCircuitCheck(store), 1);
    EXPECT_EQ(capture.text().find("limit"), std::string::npos) << capture.text();
    RunSneakCircuitCheck(store, 3);
    EXPECT_NE(capture.text().find("P1-N1: the sneak route search stopped at its limit"), std::string::npos)
        << capture.text();
}

} // namespace
