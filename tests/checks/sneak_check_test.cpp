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
    // Two lamps fed each through a contact, with a bridge contact KX
    // between the two nodes (pin 1 at (20, -40), pin 2 at (20, -50)).
    static void Bridge(SymbolDrawingBuilder& b) {
        DefineBlocks(b);
        b.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1"));
        b.wire({0, 0}, {40, 0});
        for (double x : {0.0, 40.0}) {
            b.wire({x, 0}, {x, -20});
            b.symbol("CONT_A", {x, -20}, Contact(x == 0 ? "KA" : "KB"));
            b.symbol("COIL", {x, -60}, Lamp(x == 0 ? "LA" : "LB"));
            b.wire({x, -70}, {x, -100});
        }
        b.wire({0, -30}, {0, -40});
        b.wire({0, -40}, {0, -60});
        b.wire({0, -40}, {20, -40});
        b.symbol("CONT_A", {20, -40}, Contact("KX"));
        b.wire({40, -30}, {40, -50});
        b.wire({40, -50}, {40, -60});
        b.wire({20, -50}, {40, -50});
        b.wire({0, -100}, {40, -100});
        b.symbol("NXFR", {0, -100}, Pole("PS2", "D1", "N1"));
    }
    CMyZoom store;
};

TEST_F(SneakCheckTest, BridgeIsOneFaultWithItsCrossingSegment) {
    SymbolDrawingBuilder b;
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
    const XqGeLineSeg2d& s = item->segments[0];
    EXPECT_TRUE((Near(s.start, 20, -40) && Near(s.end, 20, -50)) || (Near(s.start, 20, -50) && Near(s.end, 20, -40)));
}

TEST_F(SneakCheckTest, BoundedSourceIsNamedOnTheCommandLine) {
    SymbolDrawingBuilder b;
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
