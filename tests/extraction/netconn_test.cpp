// The nets of a store: pin nodes and pin lists, the nets that terminals join,
// the geometry gathered for highlighting (pin points, wire segments, sheet
// jump links), the nets of the power-source poles, and a store without wire
// groups.

#include "netconn_fixture.h"

#include "platform/product/project/WelkoServices.h"
#include "platform/product/wiring/WireNetwork.h"

#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

using namespace nettest;

namespace {

using PinList = std::vector<std::pair<SymKey, int>>;
using Pt = std::pair<double, double>;
using Segment = std::pair<Pt, Pt>;

Pt P(const XqGePoint2d& p) { return {p.x, p.y}; }
// The jump's link on the net, as a table's at() finds it.
const JumpLink& LinkOf(const NetJumpLinkTable& links, std::string_view net, const SymKey& key) {
    const JumpLink* link = FindJumpLink(links.find(net), key);
    if (!link) throw std::out_of_range("no link of the jump on the net");
    return *link;
}
std::vector<Pt> P(std::span<const XqGePoint2d> points) {
    std::vector<Pt> out;
    for (const XqGePoint2d& p : points) out.push_back(P(p));
    return out;
}

// Sheet 1: pole S1 -(N1)- terminal X1 -(N2)- contact K1 -(N3)- jump A1 >>;
//          << jump B1 -(N4)- pole D1.
// Sheet 2: << jump A1 -(N3)- coil K1 -(N4)- jump B1 >>.
// N3 and N4 run over the sheet jumps; the terminal bridges N1 and N2.
class TwoSheetNetsTest : public PowerSourceTest {
protected:
    void Open() {
        DefineBlocks(a);
        DefineBlocks(b);
        s1 = Pole(a, {0, 100}, "PS2", "S1", "P1");
        a.wire({0, 100}, {20, 100});
        a.wireName({10, 101}, "N1");
        x1 = Terminal(a, {20, 100}, "1");
        a.wire({30, 100}, {60, 100});
        a.wireName({45, 101}, "N2");
        contact = Contact(a, {60, 100}, "K1");
        a.wire({60, 90}, {60, 50});
        a.wireName({61, 70}, "N3");
        fromA = Jump(a, {60, 50}, true, "A1");
        toB = Jump(a, {100, 50}, false, "B1");
        a.wire({100, 50}, {100, 0});
        a.wireName({101, 25}, "N4");
        d1 = Pole(a, {100, 0}, "PS2", "D1", "N1");

        toA = Jump(b, {60, 150}, false, "A1");
        b.wire({60, 150}, {60, 100});
        coil = Coil(b, {60, 100}, "K1");
        b.wire({60, 90}, {60, 0});
        fromB = Jump(b, {60, 0}, true, "B1");
        OpenProject({{"sheet1.dxf", &a}, {"sheet2.dxf", &b}});
        sheet1 = ProjectPath("sheet1.dxf");
        sheet2 = ProjectPath("sheet2.dxf");
    }

    // Builds the store (all drawings, every source).
    CCadHelper& Build(bool interactive) {
        if (interactive) {
            AnswerScope(2);
            AnswerSources({});
        }
        EXPECT_TRUE(BuildExtractionStore(interactive));
        EXPECT_TRUE(user.done());
        EXPECT_NE(g_extractionStore, nullptr);
        return *g_extractionStore;
    }

    SymKey K1(XqDbObjectId id) const { return KeyOf(*g_extractionStore, sheet1, id); }
    SymKey K2(XqDbObjectId id) const { return KeyOf(*g_extractionStore, sheet2, id); }
    const char* Net(const char* name) const { return InternString(g_extractionStore->netNamePool, name); }

    static PinList Pins(CHelper& store, const char* net) {
        PinList out;
        if (std::vector<_SymPin*>* pins = store.NodePins(net))
            for (const _SymPin* p : *pins) out.emplace_back(p->key, p->pin);
        return out;
    }
    // The net of a filed pin node; "" when there is none.
    static std::string NodeNet(CHelper& store, const SymKey& key, int pin) {
        const _SymPin* node = store.PinNode(key, pin);
        return node && node->net ? node->net : "";
    }
    static std::vector<Segment> Segments(CHelper& store, const std::string& net, const std::string& path) {
        std::vector<Segment> out;
        for (const XqGeLineSeg2d& s : store.drawingTables.wireSegmentsByNet.find(net).itemsOf(path))
            out.emplace_back(P(s.start), P(s.end));
        return out;
    }
    static std::vector<Pt> Points(CHelper& store, const std::string& net, const std::string& path) {
        return P(store.drawingTables.pinPointsByNet.find(net).itemsOf(path));
    }
    static std::string PoleNet(const PowerSourceTerminal& pole) { return pole.net ? pole.net : ""; }

    SymbolDrawingBuilder a, b;
    XqDbObjectId s1, x1, contact, fromA, toB, d1, toA, coil, fromB;
    std::string sheet1, sheet2;
};

Segment Seg(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

} // namespace

TEST_F(TwoSheetNetsTest, InteractiveBuildJoinsTheNetsThatATerminalBridges) {
    Open();
    CCadHelper& store = Build(true);

    // N2 is joined to N1 (the first name); every net of the group maps to it.
    EXPECT_STREQ(store.netRepresentative.at(Net("N1")), "N1");
    EXPECT_STREQ(store.netRepresentative.at(Net("N2")), "N1");
    EXPECT_EQ(store.netRepresentative.count(Net("N3")), 0u);
    EXPECT_EQ(store.netRepresentative.count(Net("N4")), 0u);

    // Both joined nets list the same pins, terminal pins left out: the pole
    // and the contact's upper pin, in natural order (one drawing: by handle).
    const PinList joined = Pins(store, Net("N1"));
    EXPECT_EQ(Pins(store, Net("N2")), joined);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0], std::make_pair(K1(s1), 1));
    EXPECT_EQ(joined[1], std::make_pair(K1(contact), 1));

    // The terminal's pin nodes stay, now on the representative.
    EXPECT_EQ(NodeNet(store, K1(x1), 1), "N1");
    EXPECT_EQ(NodeNet(store, K1(x1), 2), "N1");
    EXPECT_EQ(NodeNet(store, K1(contact), 1), "N1");

    // N3 runs over the jump A1: the contact's lower pin on sheet 1 first,
    // then the coil's upper pin on sheet 2. Jumps get no pin nodes.
    EXPECT_EQ(Pins(store, Net("N3")), (PinList{{K1(contact), 2}, {K2(coil), 1}}));
    EXPECT_EQ(Pins(store, Net("N4")), (PinList{{K1(d1), 1}, {K2(coil), 2}}));
    for (XqDbObjectId jump : {fromA, toB}) EXPECT_EQ(store.PinNode(K1(jump), 1), nullptr);
    for (XqDbObjectId jump : {toA, fromB}) EXPECT_EQ(store.PinNode(K2(jump), 1), nullptr);

    // The poles stand on the representative of their net.
    ASSERT_EQ(Labels(store.twoTerminalSources), (std::vector<std::string>{"S1-D1"}));
    EXPECT_EQ(PoleNet(store.twoTerminalSources[0].poles[0]), "N1");
    EXPECT_EQ(PoleNet(store.twoTerminalSources[0].poles[1]), "N4");
}

TEST_F(TwoSheetNetsTest, JoinedNetsGatherTheirGeometryUnderTheRepresentative) {
    Open();
    CCadHelper& store = Build(true);

    // N1's own wire, the bridge through the terminal (pins 10 apart), then
    // N2's wire.
    EXPECT_EQ(Segments(store, "N1", sheet1),
              (std::vector<Segment>{Seg(0, 100, 20, 100), Seg(20, 100, 30, 100), Seg(30, 100, 60, 100)}));
    // The joined net keeps its own entries.
    EXPECT_EQ(Segments(store, "N2", sheet1), (std::vector<Segment>{Seg(30, 100, 60, 100)}));

    // Pin points: N1's (pole, terminal pin 1), then N2's (terminal pin 2,
    // contact pin 1).
    EXPECT_EQ(Points(store, "N1", sheet1), (std::vector<Pt>{{0, 100}, {20, 100}, {30, 100}, {60, 100}}));
    const auto& terminalPins = store.drawingTables.pinPositions.at(K1(x1));
    ASSERT_EQ(terminalPins.size(), 2u);
    EXPECT_EQ(P(terminalPins.at(1)), Pt(20, 100));
    EXPECT_EQ(P(terminalPins.at(2)), Pt(30, 100));
}

TEST_F(TwoSheetNetsTest, ANetOverASheetJumpFilesEachWireUnderItsOwnDrawing) {
    Open();
    CCadHelper& store = Build(true);
    EXPECT_EQ(Segments(store, "N3", sheet1), (std::vector<Segment>{Seg(60, 90, 60, 50)}));
    EXPECT_EQ(Segments(store, "N3", sheet2), (std::vector<Segment>{Seg(60, 150, 60, 100)}));
    EXPECT_EQ(Segments(store, "N4", sheet1), (std::vector<Segment>{Seg(100, 50, 100, 0)}));
    EXPECT_EQ(Segments(store, "N4", sheet2), (std::vector<Segment>{Seg(60, 90, 60, 0)}));
    // Pin points per drawing, the jumps' own points among them.
    EXPECT_EQ(Points(store, "N3", sheet1), (std::vector<Pt>{{60, 90}, {60, 50}}));
    EXPECT_EQ(Points(store, "N3", sheet2), (std::vector<Pt>{{60, 150}, {60, 100}}));
}

TEST_F(TwoSheetNetsTest, SheetJumpsLinkToTheirPartnersOnTheirNet) {
    Open();
    CCadHelper& store = Build(true);
    const auto& links = store.drawingTables.jumpLinksByNet;
    ASSERT_TRUE(links.contains("N3"));
    ASSERT_EQ(links.find("N3").size(), 2u);
    const JumpLink& from = LinkOf(links, "N3", K1(fromA));
    EXPECT_EQ(P(from.point), Pt(60, 50));
    EXPECT_EQ(from.partners, (std::set<SymKey>{K2(toA)}));
    const JumpLink& to = LinkOf(links, "N3", K2(toA));
    EXPECT_EQ(P(to.point), Pt(60, 150));
    EXPECT_EQ(to.partners, (std::set<SymKey>{K1(fromA)}));

    ASSERT_TRUE(links.contains("N4"));
    EXPECT_EQ(LinkOf(links, "N4", K2(fromB)).partners, (std::set<SymKey>{K1(toB)}));
    EXPECT_EQ(LinkOf(links, "N4", K1(toB)).partners, (std::set<SymKey>{K2(fromB)}));
    EXPECT_FALSE(links.contains("N1"));
}

TEST_F(TwoSheetNetsTest, BatchBuildJoinsNoNetsThroughTerminals) {
    Open();
    CCadHelper& store = Build(false);
    EXPECT_TRUE(store.netRepresentative.empty());
    EXPECT_EQ(Pins(store, Net("N1")), (PinList{{K1(s1), 1}, {K1(x1), 1}}));
    EXPECT_EQ(Pins(store, Net("N2")), (PinList{{K1(x1), 2}, {K1(contact), 1}}));
    EXPECT_EQ(NodeNet(store, K1(x1), 2), "N2");
    EXPECT_EQ(Segments(store, "N1", sheet1), (std::vector<Segment>{Seg(0, 100, 20, 100)}));
    EXPECT_EQ(PoleNet(store.twoTerminalSources.at(0).poles[0]), "N1");
    EXPECT_EQ(PoleNet(store.twoTerminalSources.at(0).poles[1]), "N4");
}

// Without wire groups (no network could be had) nothing is built: no nets, no
// pin nodes, the poles on no net; the store holds no network afterwards.
TEST_F(TwoSheetNetsTest, WithoutWireGroupsTheStoreHasNoNets) {
    Open();
    CCadHelper store(true);
    CCadHelper* previous = g_extractionStore;
    g_extractionStore = &store;
    store.CollectProjectSymbols();
    ASSERT_NE(store.wireNetwork, nullptr);
    GroupPowerSourceTerminals(store.drawingTables, store.twoTerminalSources, store.threeTerminalSources);
    ASSERT_EQ(store.twoTerminalSources.size(), 1u);

    // The network could not be had: reading its groups fails.
    store.ReleaseWireNetwork();
    BuildNetConnectivity(store);
    g_extractionStore = previous;

    EXPECT_EQ(store.wireNetwork, nullptr);
    EXPECT_TRUE(store.pinNodes.IsEmpty());
    EXPECT_TRUE(store.netPins.IsEmpty());
    EXPECT_TRUE(store.netNamePool.IsEmpty());
    EXPECT_TRUE(store.netRepresentative.empty());
    EXPECT_TRUE(store.drawingTables.wireSegmentsByNet.empty());
    EXPECT_TRUE(store.drawingTables.pinPointsByNet.empty());
    for (const PowerSourceTerminal& pole : store.twoTerminalSources[0].poles) EXPECT_EQ(pole.net, nullptr);
}

// ---------------------------------------------------------------------------
// Terminals: how their pins are filed and which nets they join
// ---------------------------------------------------------------------------
namespace {

class TerminalNetsTest : public PowerSourceTest {
protected:
    CCadHelper& Build(bool interactive = true) {
        OpenProject({{"sheet1.dxf", &a}});
        path = ProjectPath("sheet1.dxf");
        if (interactive) {
            AnswerScope(2);
            AnswerSources({});
        }
        EXPECT_TRUE(BuildExtractionStore(interactive));
        return *g_extractionStore;
    }
    // A source so that the build goes through.
    void Source() {
        Pole(a, {500, 500}, "PS2", "S1", "P1");
        Pole(a, {500, 400}, "PS2", "D1", "N1");
    }
    SymKey K(XqDbObjectId id) const { return KeyOf(*g_extractionStore, path, id); }
    const char* Net(const char* name) const { return InternString(g_extractionStore->netNamePool, name); }
    std::string NodeNet(const SymKey& key, int pin) const {
        const _SymPin* node = g_extractionStore->PinNode(key, pin);
        return node && node->net ? node->net : "";
    }
    std::size_t SegmentCount(const std::string& net) const {
        return g_extractionStore->drawingTables.wireSegmentsByNet.find(net).itemsOf(path).size();
    }

    SymbolDrawingBuilder a;
    std::string path;
};

} // namespace

TEST_F(TerminalNetsTest, AThreePinTerminalJoinsOnlyTheNetsOfItsFirstTwoPins) {
    DefineBlocks(a);
    Source();
    a.block("TB3", {{0, 0}, {10, 0}, {20, 0}});
    const XqDbObjectId t = a.symbol("TB3", {100, 100}, {{"IDENT", "TB"}, {"NAME", "X3"}, {"PIN1", "1"}});
    a.wire({100, 100}, {100, 150});
    a.wireName({101, 125}, "NA");
    a.wire({110, 100}, {110, 150});
    a.wireName({111, 125}, "NB");
    a.wire({120, 100}, {120, 150});
    a.wireName({121, 125}, "NC");
    CCadHelper& store = Build();
    EXPECT_EQ(NodeNet(K(t), 1), "NA");
    EXPECT_EQ(NodeNet(K(t), 2), "NA");
    EXPECT_EQ(NodeNet(K(t), 3), "NC") << "the third pin is not joined";
    EXPECT_EQ(store.netRepresentative.count(Net("NC")), 0u);
    EXPECT_EQ(SegmentCount("NA"), 3u) << "own wire, bridge, NB's wire";
}

TEST_F(TerminalNetsTest, ATerminalWithPinsOneAndThreeJoinsThoseNets) {
    DefineBlocks(a);
    Source();
    a.block("TB3", {{0, 0}, {10, 0}, {20, 0}});
    const XqDbObjectId t = a.symbol("TB3", {100, 100}, {{"IDENT", "TB"}, {"NAME", "X3"}, {"PIN1", "1"}});
    a.wire({100, 100}, {100, 150});
    a.wireName({101, 125}, "NA");
    a.wire({120, 100}, {120, 150});
    a.wireName({121, 125}, "NC");
    CCadHelper& store = Build();
    EXPECT_EQ(store.PinNode(K(t), 2), nullptr);
    EXPECT_EQ(NodeNet(K(t), 3), "NA");
    EXPECT_STREQ(store.netRepresentative.at(Net("NC")), "NA");
}

TEST_F(TerminalNetsTest, TerminalPinsAtOnePointJoinTheirNetsWithoutABridge) {
    DefineBlocks(a);
    Source();
    a.block("TB0", {{0, 0}, {0.005, 0}});
    const XqDbObjectId t = a.symbol("TB0", {100, 100}, {{"IDENT", "TB"}, {"NAME", "X4"}, {"PIN1", "1"}});
    // With the wiring library's tolerance finer than the pins' distance the
    // two pins lie on two nets, NA upwards and NB downwards.
    a.wire({100, 100}, {100, 150});
    a.wireName({101, 125}, "NA");
    Coil(a, {100, 160}, "K7");
    a.wire({100.005, 100}, {100.005, 50});
    a.wireName({101, 75}, "NB");
    Coil(a, {100.005, 50}, "K8");
    WELKONTG_SetPointTolerance(0.001);
    CCadHelper& store = Build();
    WELKONTG_SetPointTolerance(0); // the product's default again
    EXPECT_STREQ(store.netRepresentative.at(Net("NB")), "NA");
    EXPECT_EQ(NodeNet(K(t), 1), "NA");
    EXPECT_EQ(NodeNet(K(t), 2), "NA");
    EXPECT_EQ(SegmentCount("NA"), 2u) << "NA's and NB's wires, no bridge for pins 0.01 apart or less";
}

TEST_F(TerminalNetsTest, ANodeWithoutANetLeavesItsPoleOnNoNet) {
    DefineBlocks(a);
    Pole(a, {0, 0}, "PS2", "S1", "P1"); // no wire
    Pole(a, {0, -50}, "PS2", "D1", "N1");
    a.wire({0, -50}, {0, -80});
    CCadHelper& store = Build();
    ASSERT_EQ(store.twoTerminalSources.size(), 1u);
    EXPECT_EQ(store.twoTerminalSources[0].poles[0].net, nullptr);
    EXPECT_NE(store.twoTerminalSources[0].poles[1].net, nullptr);
}

TEST_F(TerminalNetsTest, AWireWithBothEndsOnOneSymbolGivesNoNet) {
    DefineBlocks(a);
    Source();
    const XqDbObjectId k = Coil(a, {100, 100}, "K5");
    a.wire({100, 100}, {120, 100});
    a.wire({120, 100}, {120, 90});
    a.wire({120, 90}, {100, 90});
    a.wireName({110, 101}, "LOOP");
    CCadHelper& store = Build();
    EXPECT_EQ(store.PinNode(K(k), 1), nullptr);
    EXPECT_EQ(store.PinNode(K(k), 2), nullptr);
    EXPECT_EQ(store.NodePins(Net("LOOP")), nullptr);
    EXPECT_FALSE(store.drawingTables.wireSegmentsByNet.contains("LOOP"));
}

TEST_F(TerminalNetsTest, EveryNetKeepsItsOwnPointsAndWiresWhateverTheOrderOfItsName) {
    // Nets met in an order unlike their names' (and some names shorter than
    // others): each net's table entry holds its own wires and pin point.
    DefineBlocks(a);
    Source();
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        const double x = 1000 + 50.0 * i;
        Coil(a, {x, 100}, ("K" + std::to_string(100 + i)).c_str());
        a.wire({x, 100}, {x, 130});
        a.wire({x, 130}, {x + 20, 130});
        names.push_back("W" + std::to_string((i * 37) % 101));
        a.wireName({x + 1, 115}, names.back());
    }
    CCadHelper& store = Build(false);
    for (int i = 0; i < 30; ++i) {
        const double x = 1000 + 50.0 * i;
        const auto byNet = store.drawingTables.wireSegmentsByNet.find(names[i]);
        ASSERT_FALSE(byNet.empty()) << names[i];
        ASSERT_EQ(byNet.size(), 1u) << names[i];
        ASSERT_NE(byNet.find(path), byNet.end()) << names[i];
        const std::span<const XqGeLineSeg2d> wires = byNet.itemsOf(path);
        ASSERT_EQ(wires.size(), 2u) << names[i];
        for (const XqGeLineSeg2d& wire : wires) EXPECT_TRUE(wire.start.x == x || wire.start.x == x + 20) << names[i];
        const auto points = store.drawingTables.pinPointsByNet.find(names[i]);
        ASSERT_FALSE(points.empty()) << names[i];
        ASSERT_NE(points.find(path), points.end()) << names[i];
        EXPECT_EQ(P(points.itemsOf(path)), (std::vector<Pt>{{x, 100}})) << names[i];
    }
}

TEST_F(TerminalNetsTest, EveryPinOfASymbolIsFiledOnceWhateverItsNumber) {
    // Pins 1 and 65 (and 2 and 66) differ by 64: each is a pin of its own.
    // Pins 2 and 66 share a net with a contact, 1 and 65 lie on nets of
    // their own, 70 shares one with a coil.
    DefineBlocks(a);
    Source();
    std::vector<XqGePoint2d> pins;
    for (int n = 1; n <= 70; ++n) pins.push_back({10.0 * n, 0});
    a.block("STRIP", pins);
    const XqDbObjectId strip = a.symbol("STRIP", {0, 200}, {{"IDENT", "SQ"}, {"NAME", "K9"}});
    const XqDbObjectId coil = Coil(a, {650, 300}, "K8");
    auto pinAt = [](int n) { return XqGePoint2d{10.0 * n, 200}; };
    a.wire(pinAt(1), {10, 250});
    a.wireName({11, 225}, "N1");
    a.wire(pinAt(65), {650, 250});
    a.wireName({651, 225}, "N65");
    a.wire(pinAt(2), {20, 260});
    a.wire({20, 260}, {300, 260});
    a.wire({300, 260}, {660, 260});
    a.wire({660, 260}, pinAt(66));
    a.wireName({200, 261}, "N2");
    const XqDbObjectId contact = Contact(a, {300, 260}, "K7");
    a.wire(pinAt(70), {700, 290});
    a.wire({700, 290}, {650, 290});
    a.wire({650, 290}, {650, 300});
    a.wireName({701, 280}, "N70");
    CCadHelper& store = Build();
    const SymKey k = K(strip);
    EXPECT_EQ(NodeNet(k, 1), "N1");
    EXPECT_EQ(NodeNet(k, 65), "N65");
    EXPECT_EQ(NodeNet(k, 2), "N2");
    EXPECT_EQ(NodeNet(k, 66), "N2");
    EXPECT_EQ(NodeNet(k, 70), "N70");
    EXPECT_EQ(NodeNet(K(coil), 1), "N70");
    EXPECT_EQ(store.PinNode(k, 3), nullptr) << "a pin on no net";
    auto positions = store.drawingTables.pinPositions.find(k);
    ASSERT_NE(positions, store.drawingTables.pinPositions.end());
    std::vector<int> numbers;
    for (const auto& [number, point] : positions->second) {
        numbers.push_back(number);
        EXPECT_EQ(point.x, 10.0 * number);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 65, 66, 70}));
    for (const char* net : {"N1", "N65", "N70"}) {
        const std::vector<_SymPin*>* list = store.NodePins(Net(net));
        ASSERT_NE(list, nullptr) << net;
        EXPECT_EQ(std::count_if(list->begin(), list->end(), [&](const _SymPin* p) { return p->key == k; }), 1) << net;
    }
    const std::vector<_SymPin*>* both = store.NodePins(Net("N2"));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->size(), 3u) << "pins 2 and 66, each once, and the contact's";
    EXPECT_EQ(NodeNet(K(contact), 1), "N2");
    auto points = store.drawingTables.pinPointsByNet.find("N2");
    ASSERT_FALSE(points.empty());
    ASSERT_NE(points.find(path), points.end());
    EXPECT_EQ(points.itemsOf(path).size(), 3u);
}

// ---------------------------------------------------------------------------
// The steps on tables of the test's own
// ---------------------------------------------------------------------------
TEST(NetConnectivitySteps, CrossReferencesLinkSourcesAndTargetsButNotTargetsToEachOther) {
    CHelper store(false);
    const SymKey from = store.MakeSymKey("/a.dxf", "1");
    const SymKey to1 = store.MakeSymKey("/b.dxf", "2");
    const SymKey to2 = store.MakeSymKey("/c.dxf", "3");
    const SymKey lone = store.MakeSymKey("/a.dxf", "4");
    HelperDrawingTables tables;
    tables.crossReferences["A"] = CrossReferenceEntry{from, {to1, to2}};
    tables.crossReferences["B"] = CrossReferenceEntry{lone, {}};      // no target
    tables.crossReferences["C"] = CrossReferenceEntry{SymKey(), {to1}}; // no source
    JumpPartnerMap partners;
    partners[from] = {lone}; // replaced
    MergeLinkedConnectionSets(tables, partners);
    EXPECT_EQ(partners.at(from), (std::set<SymKey>{to1, to2}));
    EXPECT_EQ(partners.at(to1), (std::set<SymKey>{from}));
    EXPECT_EQ(partners.at(to2), (std::set<SymKey>{from}));
    EXPECT_FALSE(partners.count(lone));
}

TEST(NetConnectivitySteps, MergedGeometryAddsOnlyNewPointsAndEverySegment) {
    CHelper store(false);
    const char* n1 = InternString(store.netNamePool, "N1");
    const char* n2 = InternString(store.netNamePool, "N2");
    const SymKey jump = store.MakeSymKey("/a.dxf", "9");
    HelperDrawingTables tables;
    g_pointTolerance = 0.0001;
    NetGeometryFiling<XqGePoint2d> points;
    points.file(n1, "/a.dxf", {XqGePoint2d(0, 0)});
    points.file(n2, "/a.dxf", {XqGePoint2d(0.00005, 0)}); // equal within the tolerance
    points.file(n2, "/a.dxf", {XqGePoint2d(5, 0)});
    points.file(n2, "/a.dxf", {XqGePoint2d(5, 0)}); // the net's own duplicate is kept
    points.file(n2, "/b.dxf", {XqGePoint2d(1, 1)});
    const XqGeLineSeg2d seg(XqGePoint2d(0, 0), XqGePoint2d(5, 0));
    NetGeometryFiling<XqGeLineSeg2d> segments;
    segments.file(n1, "/a.dxf", {seg});
    segments.file(n2, "/a.dxf", {seg}); // no duplicate test
    NetJumpLinkFiling links;
    links.file(n1, jump, JumpLink{XqGePoint2d(1, 2), {}});
    links.file(n2, jump, JumpLink{XqGePoint2d(3, 4), {}});
    tables.pinPointsByNet = NetGeometryTable<XqGePoint2d>(points);
    tables.wireSegmentsByNet = NetGeometryTable<XqGeLineSeg2d>(segments);
    tables.jumpLinksByNet = NetJumpLinkTable(links);
    PooledTextMap<const char*> reps{{n1, n1}, {n2, n1}};
    MergeNetGeometry(tables, reps);
    EXPECT_EQ(P(tables.pinPointsByNet.find("N1").itemsOf("/a.dxf")), (std::vector<Pt>{{0, 0}, {5, 0}, {5, 0}}));
    EXPECT_EQ(P(tables.pinPointsByNet.find("N1").itemsOf("/b.dxf")), (std::vector<Pt>{{1, 1}}));
    EXPECT_EQ(tables.wireSegmentsByNet.find("N1").itemsOf("/a.dxf").size(), 2u);
    EXPECT_EQ(P(LinkOf(tables.jumpLinksByNet, "N1", jump).point), Pt(3, 4)) << "replaced";
    EXPECT_EQ(tables.pinPointsByNet.find("N2").itemsOf("/a.dxf").size(), 3u) << "the joined net keeps its own";
}

TEST(NetConnectivitySteps, MergeNameSetsCopiesNewKeysAndAppendsToKnownOnes) {
    std::map<std::string, std::vector<int>> source{{"a", {1, 2}}, {"b", {3}}};
    std::map<std::string, std::vector<int>> target{{"b", {9}}, {"c", {7}}};
    MergeNameSets(source, target);
    EXPECT_EQ(target, (std::map<std::string, std::vector<int>>{{"a", {1, 2}}, {"b", {9, 3}}, {"c", {7}}}));
}
