// The region of wiring of one pole: terminals, sheet jumps and automatic
// links are passed, every other symbol ends the region and is listed.

#include "route_search_fixture.h"

#include "checks/PoleRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PoleRegionTest : public chktest::RouteSearchTest {
protected:
    // The region of the pole symbol; gives the symbols listed.
    std::vector<EntityRef> Region(const std::string& sheet, XqDbObjectId pole, std::set<WireNetItem>& visited,
                                  std::vector<PinPointRecord>* records = nullptr) {
        WireNetItem net = FindNetNodeForSymbol(context, ContextNetwork(context, Path(sheet)), Ref(sheet, pole));
        EXPECT_TRUE(net);
        std::vector<PinPointRecord> reached;
        ReachThirdPoint(context, Path(sheet), net, reached, visited, true);
        std::vector<EntityRef> out;
        for (const PinPointRecord& r : reached) out.push_back(r.key.symbol);
        if (records) *records = reached;
        return out;
    }
    static AttributeList Pole() { return {{"IDENT", "LNO"}}; }
    static AttributeList Coil(const char* name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "COIL"}}; }
};

TEST_F(PoleRegionTest, TerminalIsPassedAndTheCoilBehindItListed) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId pole = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -20});
    b.symbol("TBLK", {0, -20}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "1"}});
    b.wire({0, -30}, {0, -50});
    const XqDbObjectId coil = b.symbol("COIL", {0, -50}, Coil("K1"));
    b.wire({0, -60}, {0, -80});
    b.symbol("COIL", {0, -80}, Coil("K2"));
    Open({{"s1.dxf", &b}});

    std::set<WireNetItem> visited;
    std::vector<PinPointRecord> records;
    const std::vector<EntityRef> listed = Region("s1.dxf", pole, visited, &records);
    ASSERT_EQ(listed, (std::vector<EntityRef>{Ref("s1.dxf", pole), Ref("s1.dxf", coil)}));
    EXPECT_EQ(records[1].key.a, 1);
    EXPECT_EQ(records[1].where.drawingPath, Path("s1.dxf"));
    ASSERT_EQ(records[1].where.points.size(), 1u);
    EXPECT_NEAR(records[1].where.points[0].y, -50, 1e-9);
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_TRUE(visited.count(NetAt("s1.dxf", {0, -40})));
    EXPECT_FALSE(visited.count(NetAt("s1.dxf", {0, -70})));

    // Without recording only the nets are gathered.
    std::set<WireNetItem> quiet;
    WireNetItem net = FindNetNodeForSymbol(context, ContextNetwork(context, Path("s1.dxf")), Ref("s1.dxf", pole));
    std::vector<PinPointRecord> none;
    ReachThirdPoint(context, Path("s1.dxf"), net, none, quiet, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(quiet, visited);
}

// Sheet jumps, as a table: at the pole's own net only NXFR -> NXTO is
// passed; from a later net both directions are.
TEST_F(PoleRegionTest, SheetJumpRules) {
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    // Row 1: pole - NXTO (partner NXFR on s2 - coil KA).
    const XqDbObjectId p1 = s1.symbol("NXFR", {0, 0}, Pole());
    s1.wire({0, 0}, {0, -20});
    const XqDbObjectId j1 = s1.symbol("NXFR", {0, -20}, {{"IDENT", "NXTO"}});
    s2.symbol("NXFR", {0, 0}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s1:" + HandleOf(j1)}});
    s2.wire({0, 0}, {0, -20});
    const XqDbObjectId ka = s2.symbol("COIL", {0, -20}, Coil("KA"));
    // Row 2: pole - NXFR (partner NXTO on s2 - coil KB).
    const XqDbObjectId p2 = s1.symbol("NXFR", {50, 0}, Pole());
    s1.wire({50, 0}, {50, -20});
    const XqDbObjectId j2 = s2.symbol("NXFR", {50, 0}, {{"IDENT", "NXTO"}});
    s2.wire({50, 0}, {50, -20});
    const XqDbObjectId kb = s2.symbol("COIL", {50, -20}, Coil("KB"));
    s1.symbol("NXFR", {50, -20}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s2:" + HandleOf(j2)}});
    // Row 3: pole - terminal - NXTO (partner NXFR on s2 - coil KC).
    const XqDbObjectId p3 = s1.symbol("NXFR", {100, 0}, Pole());
    s1.wire({100, 0}, {100, -20});
    s1.symbol("TBLK", {100, -20}, {{"IDENT", "TB"}});
    s1.wire({100, -30}, {100, -50});
    const XqDbObjectId j3 = s1.symbol("NXFR", {100, -50}, {{"IDENT", "NXTO"}});
    s2.symbol("NXFR", {100, 0}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s1:" + HandleOf(j3)}});
    s2.wire({100, 0}, {100, -20});
    const XqDbObjectId kc = s2.symbol("COIL", {100, -20}, Coil("KC"));
    Open({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
    ASSERT_EQ(context.jumpPartner.size(), 3u);

    struct Row {
        const char* what;
        XqDbObjectId pole;
        std::vector<EntityRef> listed;
    };
    const Row rows[] = {
        {"NXTO at the pole's net stops", p1, {Ref("s1.dxf", p1)}},
        {"NXFR at the pole's net goes on", p2, {Ref("s1.dxf", p2), Ref("s2.dxf", kb)}},
        {"NXTO behind a terminal goes on", p3, {Ref("s1.dxf", p3), Ref("s2.dxf", kc)}},
    };
    for (const Row& row : rows) {
        std::set<WireNetItem> visited;
        EXPECT_EQ(Region("s1.dxf", row.pole, visited), row.listed) << row.what;
    }
    (void)ka;
}

// Automatic links, as a table: at the pole's own net only a forward link is
// followed; from a later net both are.
TEST_F(PoleRegionTest, AutomaticLinkRules) {
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    const XqDbObjectId pole = s1.symbol("NXFR", {0, 0}, Pole());
    s1.wire({0, 0}, {0, -20});
    s1.symbol("TBLK", {0, -20}, {{"IDENT", "TB"}});
    s1.wire({0, -30}, {0, -50});
    s1.wire({0, -50}, {30, -50});
    s2.wire({0, 0}, {0, -20});
    const XqDbObjectId km = s2.symbol("COIL", {0, -20}, Coil("KM"));
    Open({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
    const WireNetItem poleNet = NetAt("s1.dxf", {0, -10});
    const WireNetItem laterNet = NetAt("s1.dxf", {0, -40});
    const WireNetItem target = NetAt("s2.dxf", {0, -10});
    ASSERT_TRUE(poleNet && laterNet && target);
    WireEndRecord targetEnd{false, XqGePoint2d(0, 0), target, Path("s2.dxf")};

    struct Row {
        const char* what;
        WireNetItem net;
        bool forward;
        bool reached;
    };
    const Row rows[] = {
        {"forward at the pole's net", poleNet, true, true},
        {"backward at the pole's net", poleNet, false, false},
        {"forward at a later net", laterNet, true, true},
        {"backward at a later net", laterNet, false, true},
    };
    for (const Row& row : rows) {
        context.freeEnds.clear();
        context.forwardLinks.clear();
        context.backwardLinks.clear();
        context.freeEnds[row.net] = {WireEndRecord{row.forward, XqGePoint2d(30, -50), row.net, Path("s1.dxf")}};
        (row.forward ? context.forwardLinks : context.backwardLinks)[row.net] = targetEnd;
        std::set<WireNetItem> visited;
        const std::vector<EntityRef> listed = Region("s1.dxf", pole, visited);
        const bool found = std::find(listed.begin(), listed.end(), Ref("s2.dxf", km)) != listed.end();
        EXPECT_EQ(found, row.reached) << row.what;
        EXPECT_EQ(visited.count(target) == 1, row.reached) << row.what;
    }
}

// A ring of terminals back to the pole's net, and a row of 2,000 terminals:
// the walk ends, and takes no call stack per terminal.
TEST_F(PoleRegionTest, RingAndLongRowOfTerminalsEnd) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId ringPole = b.symbol("NXFR", {-100, 0}, Pole());
    b.wire({-100, 0}, {-100, -20});
    b.symbol("TBLK", {-100, -20}, {{"IDENT", "TB"}});
    b.wire({-100, -30}, {-100, -40});
    b.symbol("TBLK", {-100, -40}, {{"IDENT", "TB"}});
    b.wire({-100, -50}, {-80, -50});
    b.wire({-80, -50}, {-80, 0});
    b.wire({-80, 0}, {-100, 0});
    b.wire({-100, -35}, {-120, -35});
    const XqDbObjectId ringCoil = b.symbol("COIL", {-120, -35}, Coil("KR"));

    const int n = 2000;
    const XqDbObjectId pole = b.symbol("NXFR", {0, 0}, Pole());
    b.wire({0, 0}, {0, -20});
    double y = -20;
    for (int i = 0; i < n; ++i) {
        b.symbol("TBLK", {0, y}, {{"IDENT", "TB"}});
        b.wire({0, y - 10}, {0, y - 20});
        y -= 20;
    }
    const XqDbObjectId coil = b.symbol("COIL", {0, y}, Coil("K1"));
    Open({{"s1.dxf", &b}});

    std::set<WireNetItem> ring;
    const std::vector<EntityRef> ringListed = Region("s1.dxf", ringPole, ring);
    EXPECT_EQ(std::count(ringListed.begin(), ringListed.end(), Ref("s1.dxf", ringCoil)), 1);
    EXPECT_EQ(ring.size(), 2u);
    // The ring leads back into the pole's net, which is then read as a later
    // net: the pole symbol on it is listed once more.
    EXPECT_EQ(std::count(ringListed.begin(), ringListed.end(), Ref("s1.dxf", ringPole)), 2);

    std::set<WireNetItem> visited;
    const std::vector<EntityRef> listed = Region("s1.dxf", pole, visited);
    EXPECT_EQ(listed, (std::vector<EntityRef>{Ref("s1.dxf", pole), Ref("s1.dxf", coil)}));
    EXPECT_EQ(visited.size(), static_cast<std::size_t>(n + 1));
}

} // namespace
