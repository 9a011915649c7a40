// The items of a network: points, wire groups and names, nodes and their
// connections, identity, rebuild and release.

#include "wiring_test_support.h"

#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/wiring/WireNetWalk.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

using namespace wiretest;

namespace {

std::string NameOf(const WireNetItem& net) {
    std::string name;
    KARVONT_ItemNameText(net, name);
    return name;
}

std::vector<std::string> Names(const WireNetList& nets) {
    std::vector<std::string> out;
    for (const WireNetItem& n : nets) out.push_back(NameOf(n));
    return out;
}

// A crossing, a T-junction and an unwired pin.
void DrawJunctions(SymbolDrawingBuilder& b) {
    DefineBlocks(b);
    One(b, "L", {0, 0});
    One(b, "R", {80, 0});
    One(b, "U", {40, 20});
    One(b, "D", {40, -20});
    b.wire({0, 0}, {80, 0});    // horizontal, net 1
    b.wire({40, 20}, {40, -20}); // crosses it at (40, 0), net 2
    One(b, "S", {60, -20});
    b.wire({60, -20}, {60, 0}); // T on the horizontal at (60, 0)
    One(b, "LONE", {200, 200});
}

TEST_F(WiringTest, ItemsAtAPointAreTheNetsWithAPinOrWireThere) {
    SymbolDrawingBuilder b;
    DrawJunctions(b);
    WireNetwork* network = OpenBuilt(b, "junctions.dxf");
    ASSERT_NE(network, nullptr);
    struct {
        const char* what;
        XqGePoint2d at;
        std::size_t nets;
    } cases[] = {
        {"pin and wire end", {0, 0}, 1},
        {"within tolerance", {0.006, -0.007}, 1},
        {"just beyond tolerance, off the wire's end", {-0.011, 0}, 0},
        {"crossing of two nets", {40, 0}, 2},
        {"T-junction", {60, 0}, 1},
        {"T-junction within tolerance", {60.004, 0.004}, 1},
        {"inside a wire", {20, 0}, 1},
        {"beside a wire within tolerance", {20, 0.009}, 1},
        {"beside a wire beyond tolerance", {20, 0.011}, 0},
        {"unwired pin", {200, 200}, 0},
        {"nothing", {500, 500}, 0},
    };
    for (const auto& c : cases) {
        WireNetList items = KARVONT_PointTestItem(network, c.at);
        EXPECT_EQ(items.count(), c.nets) << c.what;
        for (const WireNetItem& item : items) {
            EXPECT_EQ(item.kind(), WireNetItemKind::Net) << c.what;
            EXPECT_EQ(KARVONT_ItemForEntry(item), item) << c.what;
        }
    }
    // Both ends of the crossing wire lead to its own net, not the horizontal's.
    WireNetList top = KARVONT_PointTestItem(network, {40, 20});
    WireNetList left = KARVONT_PointTestItem(network, {0, 0});
    ASSERT_EQ(top.count(), 1u);
    ASSERT_EQ(left.count(), 1u);
    EXPECT_NE(top[0], left[0]);
    EXPECT_EQ(KARVONT_PointTestItem(network, {80, 0})[0], left[0]);
    EXPECT_EQ(KARVONT_PointTestItem(network, {60, -20})[0], left[0]);
    // Inside a wire: that wire's net; at the crossing: both nets, in network order.
    EXPECT_EQ(KARVONT_PointTestItem(network, {20, 0})[0], left[0]);
    EXPECT_EQ(KARVONT_PointTestItem(network, {40, 10})[0], top[0]);
    WireNetList crossing = KARVONT_PointTestItem(network, {40, 0});
    ASSERT_EQ(crossing.count(), 2u);
    EXPECT_EQ(crossing[0], left[0]);
    EXPECT_EQ(crossing[1], top[0]);
    // The drawing form finds the same; another path finds nothing.
    EXPECT_EQ(KARVONT_PointTestItem(network, {0, 0}, TempPath("junctions.dwg")).count(), 1u);
    EXPECT_EQ(KARVONT_PointTestItem(network, {0, 0}, TempPath("other.dxf")).count(), 0u);
}

// A symbol whose two pins lie inside one wire: both its connections are on
// that net, and the net has the symbol once among its nodes.
TEST_F(WiringTest, SymbolWithBothPinsOnOneWireHasOneNetTwice) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    XqDbObjectId shorted = Two(b, "S", {20, 0});
    One(b, "L", {0, 0});
    b.wire({0, 0}, {60, 0});
    WireNetwork* network = OpenBuilt(b, "shorted.dxf");
    ASSERT_NE(network, nullptr);
    WireNetItem node = KARVONT_ItemLookup(network, shorted);
    ASSERT_EQ(node.kind(), WireNetItemKind::Node);
    WireNetList own;
    ASSERT_TRUE(KARVONT_NodeSymbolConnections(node, own));
    ASSERT_EQ(own.count(), 2u);
    WireNetItem net = KARVONT_OtherNode(own[0]);
    ASSERT_EQ(net.kind(), WireNetItemKind::Net);
    EXPECT_EQ(KARVONT_OtherNode(own[1]), net);
    EXPECT_EQ(KARVONT_ItemForEntry(own[1]), net);
    WireNetList connections, nodes;
    ASSERT_TRUE(KARVONT_ConnectionPoints(net, connections));
    EXPECT_EQ(connections.count(), 3u);
    ASSERT_TRUE(KARVONT_MemberNodes(net, nodes));
    ASSERT_EQ(nodes.count(), 2u);
    EXPECT_EQ(nodes[0], node) << "nodes come in the order of their first connection";
    // The pins' points find the net too.
    for (XqGePoint2d at : {XqGePoint2d{20, 0}, XqGePoint2d{40, 0}}) {
        WireNetList here = KARVONT_PointTestItem(network, at);
        ASSERT_EQ(here.count(), 1u);
        EXPECT_EQ(here[0], net);
    }
}

TEST_F(WiringTest, WireNamesNameNetsAndMakeGroups) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.wire({0, 0}, {40, 0});
    b.wire({0, -20}, {40, -20});
    b.wire({0, -40}, {40, -40});
    b.wire({0, -60}, {40, -60});
    b.wire({0, -80}, {40, -80});
    b.wireName({20, 1}, "L1");      // net 1
    b.wireName({20, -19}, "L2");    // net 2
    b.wireName({20, -18.5}, "ZZ");  // net 2 again: the earlier text wins
    b.wireName({41, -41}, "L1");    // net 3, beside the wire's end
    b.wireName({20, -70}, "FAR");   // 10 away from net 4 and 5: names nothing
    b.wireName({20, -82.9}, "");    // empty: names nothing
    WireNetwork* network = OpenBuilt(b, "names.dxf");
    ASSERT_NE(network, nullptr);

    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    EXPECT_EQ(Names(nets), (std::vector<std::string>{"names:L1#1", "L2", "names:L1#3", "names:#4", "names:#5"}));

    WireNetList groups;
    ASSERT_TRUE(KARVONT_WireGroups(network, groups));
    std::vector<std::pair<std::string, std::vector<std::string>>> got;
    for (const WireNetItem& g : groups) {
        std::string name;
        WireNetList members;
        ASSERT_TRUE(KARVONT_GroupName(g, name));
        ASSERT_TRUE(KARVONT_GroupMembers(g, members));
        got.push_back({name, Names(members)});
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> want = {
        {"L1", {"names:L1#1", "names:L1#3"}},
        {"L2", {"L2"}},
        {"", {"names:#4"}},
        {"", {"names:#5"}},
    };
    EXPECT_EQ(got, want);

    // Names cut to the caller's length; group calls refuse nets and back.
    std::string cut;
    ASSERT_TRUE(KARVONT_ItemNameText(nets[0], cut, 5));
    EXPECT_EQ(cut, "names");
    std::string name;
    EXPECT_FALSE(KARVONT_GroupName(nets[0], name));
    EXPECT_FALSE(KARVONT_ItemNameText(groups[0], name));

    // A net read whole has the name the name's call gives, cut alike.
    WireNetContents contents;
    for (const WireNetItem& net : nets)
        for (const std::size_t most : {0, 1, 5, 9, 10, 11, 255}) {
            ASSERT_TRUE(KARVONT_ItemNameText(net, cut, most));
            ASSERT_TRUE(KARVONT_ReadNet(net, most, contents));
            EXPECT_EQ(contents.name, cut) << NameOf(net) << " cut to " << most;
        }
}

// A name of several bytes a code point is cut between its code points, by
// the name's call and by the net's whole read alike.
TEST_F(WiringTest, NamesAreCutBetweenCodePoints) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.wire({0, 0}, {40, 0});
    b.wireName({20, 1}, "\xc3\x96l\xe2\x82\xac"); // two, one and three bytes
    WireNetwork* network = OpenBuilt(b, "cut.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), 1u);
    ASSERT_EQ(NameOf(nets[0]), "\xc3\x96l\xe2\x82\xac");
    const std::vector<std::pair<std::size_t, std::string>> cuts = {
        {0, ""}, {1, "\xc3\x96"}, {2, "\xc3\x96l"}, {3, "\xc3\x96l\xe2\x82\xac"}, {4, "\xc3\x96l\xe2\x82\xac"}, {6, "\xc3\x96l\xe2\x82\xac"}};
    WireNetContents contents;
    for (const auto& [most, want] : cuts) {
        std::string cut;
        ASSERT_TRUE(KARVONT_ItemNameText(nets[0], cut, most));
        EXPECT_EQ(cut, want) << most;
        ASSERT_TRUE(KARVONT_ReadNet(nets[0], most, contents));
        EXPECT_EQ(contents.name, want) << most;
    }
}

TEST_F(WiringTest, NodeOfASymbolAndItsConnections) {
    WireNetwork* network = Keep(KARVONT_OpenPathNetwork(ExampleSheet(1), -1));
    ASSERT_NE(network, nullptr);
    std::map<std::string, WireNetItem> byName;
    WireNetList nets;
    KARVONT_Nets(network, nets);
    for (const WireNetItem& n : nets) byName[NameOf(n)] = n;

    // The coil K1 is on net "2" (pin 1) and "N24" (pin 2).
    WireNetItem coil;
    WireNetList connections;
    ASSERT_TRUE(KARVONT_ConnectionPoints(byName["2"], connections));
    std::string path, handle;
    for (const WireNetItem& c : connections) {
        if (ConnectionLabel(c) == "COIL/K1:1") {
            ASSERT_TRUE(KARVONT_SplitSymbolAddress(c, path, handle));
        }
    }
    ASSERT_EQ(handle.size(), 16u);
    EXPECT_EQ(path, ExampleSheet(1));
    coil = KARVONT_SymbolNode(path, handle, network);
    ASSERT_EQ(coil.kind(), WireNetItemKind::Node);

    // The same node by a ".dwg" path and a short lower-case handle.
    std::string dwg = path.substr(0, path.size() - 4) + ".DWG";
    std::string shortHandle = handle.substr(handle.find_first_not_of('0'));
    for (char& ch : shortHandle) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(KARVONT_SymbolNode(dwg, shortHandle, network), coil);
    EXPECT_TRUE(KARVONT_SymbolNode(path, "FFFF", network).isNone());
    EXPECT_TRUE(KARVONT_SymbolNode(path, "not hex", network).isNone());

    WireNetList own;
    ASSERT_TRUE(KARVONT_NodeSymbolConnections(coil, own));
    ASSERT_EQ(own.count(), 2u);
    int pin = 0;
    XqGePoint2d at;
    ASSERT_TRUE(KARVONT_ItemPinOrSide(own[0], pin));
    EXPECT_EQ(pin, 1);
    ASSERT_TRUE(KARVONT_ConnectionPoint(own[0], at));
    EXPECT_TRUE(at.isEqualTo({270, 230}, XqGeTol(0.01, 1e-9))) << at.x << "," << at.y;
    ASSERT_TRUE(KARVONT_ItemPinOrSide(own[1], pin));
    EXPECT_EQ(pin, 2);
    EXPECT_EQ(KARVONT_OtherNode(own[0]), byName["2"]);
    EXPECT_EQ(KARVONT_OtherNode(own[1]), byName["N24"]);
    EXPECT_EQ(KARVONT_ItemForEntry(own[1]), byName["N24"]);
    EXPECT_TRUE(KARVONT_OtherNode(coil).isNone());
    // The connection of the node is the connection point of the net.
    EXPECT_NE(std::find(connections.begin(), connections.end(), own[0]), connections.end());

    // The net's nodes hold the coil; the node by its object id is the same.
    WireNetList nodes;
    std::size_t count = 0;
    ASSERT_TRUE(KARVONT_MemberNodes(byName["N24"], nodes, count));
    EXPECT_EQ(count, 3u);
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), coil), nodes.end());
    SymDrawing drawing = SymOpenDrawing(path);
    XqDbObjectId id;
    ASSERT_EQ(XQRX10_IdFromHandleText(drawing->database, handle, id), eOk);
    EXPECT_EQ(KARVONT_ItemLookup(network, id), coil);

    // Addresses split as the reference library writes handles.
    std::string address;
    ASSERT_TRUE(KARVONT_AttachedSymbolAddress(coil, address));
    std::string p2, h2;
    ASSERT_TRUE(KARVONT_SplitSymbolAddress(address, p2, h2));
    EXPECT_EQ(p2, path);
    EXPECT_EQ(h2, handle);
    XqDbHandle parsed = KARVOACS_HandleFromText(h2);
    EXPECT_EQ(KARVOACS_HandleToText(parsed), h2);
}

TEST_F(WiringTest, EverySymbolHasANodeAndNonSymbolsHaveNone) {
    SymbolDrawingBuilder b;
    DrawJunctions(b);
    XqDbObjectId title = b.title({{"DWG_TITLE", "T"}});
    WireNetwork* network = OpenBuilt(b, "nodes.dxf");
    ASSERT_NE(network, nullptr);
    // The unwired pin: a node without connections.
    WireNetList connections;
    XqDbObjectId lone;
    for (XqDbObjectId id : b.database()->modelSpace()->entityIds()) {
        const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
        std::string name;
        if (ref && XQRX10_BlockRefAttributeValue(ref, "NAME", name) && name == "LONE") lone = id;
    }
    WireNetItem node = KARVONT_ItemLookup(network, lone);
    ASSERT_EQ(node.kind(), WireNetItemKind::Node);
    ASSERT_TRUE(KARVONT_NodeSymbolConnections(node, connections));
    EXPECT_EQ(connections.count(), 0u);
    EXPECT_TRUE(KARVONT_ItemLookup(network, title).isNone());
    EXPECT_TRUE(KARVONT_ItemLookup(network, XqDbObjectId()).isNone());
}

TEST_F(WiringTest, WiresGiveSegmentsLabelsAndEntities) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    XqDbObjectId line = b.wire({40, 0}, {0, 0}, "WIRE_CONTROL");
    AddPolyline(b, {{40, 0}, {40, -20}, {60, -20}}, "WIRE");
    WireNetwork* network = OpenBuilt(b, "wires.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets, wires;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), 1u);
    ASSERT_EQ(KARVONT_ItemWires(nets[0], wires), 1);
    ASSERT_EQ(wires.count(), 3u);
    XqGeLineSeg2d s;
    ASSERT_TRUE(KARVONT_WireSegment(wires[0], s));
    EXPECT_EQ(s.start.x, 40.0); // in the drawing order of its points
    EXPECT_EQ(s.end.x, 0.0);
    std::string label;
    ASSERT_TRUE(KARVONT_ItemLabel(wires[0], label));
    EXPECT_EQ(label, "WIRE_CONTROL");
    ASSERT_TRUE(KARVONT_ItemLabel(wires[0], label, 4));
    EXPECT_EQ(label, "WIRE");
    XqDbHandle handle;
    int segment = -1;
    ASSERT_TRUE(KARVONT_WireEntity(wires[0], handle, segment));
    EXPECT_EQ(handle, line.handle());
    EXPECT_EQ(segment, 0);
    ASSERT_TRUE(KARVONT_WireEntity(wires[2], handle, segment));
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(KARVONT_ItemForEntry(wires[2]), nets[0]);
    // Wire calls refuse other items; net calls refuse wires.
    EXPECT_FALSE(KARVONT_WireSegment(nets[0], s));
    WireNetList none;
    EXPECT_EQ(KARVONT_ItemWires(wires[0], none), 0);
    EXPECT_FALSE(KARVONT_ConnectionPoints(wires[0], none));
}

TEST_F(WiringTest, ItemsKeySetsAndMapsAndNoneNamesNothing) {
    SymbolDrawingBuilder b;
    DrawJunctions(b);
    WireNetwork* network = OpenBuilt(b, "keys.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), 2u);
    std::set<WireNetItem> ordered(nets.begin(), nets.end());
    std::unordered_map<WireNetItem, int> hashed;
    for (const WireNetItem& n : nets) ++hashed[n];
    // The same nets come back from another walk as the same keys.
    WireNetList again;
    KARVONT_Nets(network, again);
    for (const WireNetItem& n : again) {
        EXPECT_TRUE(ordered.count(n));
        ++hashed[n];
    }
    EXPECT_EQ(ordered.size(), 2u);
    ASSERT_EQ(hashed.size(), 2u);
    for (const auto& [item, seen] : hashed) EXPECT_EQ(seen, 2);

    WireNetItem none;
    EXPECT_TRUE(none.isNone());
    EXPECT_FALSE(static_cast<bool>(none));
    std::string name;
    WireNetList list;
    EXPECT_FALSE(KARVONT_ItemNameText(none, name));
    EXPECT_FALSE(KARVONT_ConnectionPoints(none, list));
    EXPECT_TRUE(KARVONT_ItemForEntry(none).isNone());
    EXPECT_FALSE(ordered.count(none));
}

TEST_F(WiringTest, RebuildFollowsTheWiresAndKeepsIdentity) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    One(b, "A", {0, 0});
    One(b, "B", {80, 0});
    b.wire({0, 0}, {40, 0});
    XqDbObjectId second = b.wire({40, 0}, {80, 0});
    One(b, "C", {0, -40});
    One(b, "D", {40, -40});
    b.wire({0, -40}, {40, -40}, "POWER");
    WireNetwork* network = OpenBuilt(b, "rebuild.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList before;
    ASSERT_TRUE(KARVONT_Nets(network, before));
    ASSERT_EQ(before.count(), 1u);
    WireNetItem net = before[0];
    EXPECT_EQ(ViewOf(net).pins, (std::set<std::string>{"ONE/A:1", "ONE/B:1"}));

    // The same wiring rebuilt: the same items.
    ASSERT_TRUE(KARVONT_RebuildFromWires("WIRE*", TempPath("rebuild.dxf"), network));
    WireNetList same;
    KARVONT_Nets(network, same);
    EXPECT_EQ(same.items(), before.items());

    // A wire erased: nothing changes until the rebuild; then B is gone and the
    // net, anchored at its first wire, keeps its identity.
    EraseEntity(second);
    EXPECT_EQ(ViewOf(net).wires, 2u);
    ASSERT_TRUE(KARVONT_RebuildFromWires("WIRE*", TempPath("rebuild.DWG"), network));
    EXPECT_EQ(ViewOf(net).pins, (std::set<std::string>{"ONE/A:1"}));
    EXPECT_EQ(ViewOf(net).wires, 1u);

    // Another layer pattern takes other wires; the old net is gone.
    ASSERT_TRUE(KARVONT_RebuildFromWires("POWER*", TempPath("rebuild.dxf"), network));
    EXPECT_EQ(PinSets(network), (std::set<std::set<std::string>>{{"ONE/C:1", "ONE/D:1"}}));
    std::string name;
    EXPECT_FALSE(KARVONT_ItemNameText(net, name));

    EXPECT_FALSE(KARVONT_RebuildFromWires("WIRE*", TempPath("other.dxf"), network));
    EXPECT_FALSE(KARVONT_RebuildFromWires("WIRE*", TempPath("rebuild.dxf"), nullptr));
}

// Items handed out before a rebuild that moves every element of the
// network (a symbol, its wire and net before them gone) still name their
// own elements; where an old item's place now holds another element, the
// item does not take that element's answers.
// Two rungs, each a two-pin symbol wired from its pin 2 to a one-pin
// symbol: A to X above, B to C below (pin 1 of A and B on no net).
struct TwoRungs {
    XqDbObjectId upper, upperWire, lower;
};
TwoRungs DrawTwoRungs(SymbolDrawingBuilder& b) {
    DefineBlocks(b);
    TwoRungs rungs;
    rungs.upper = Two(b, "A", {0, 40});
    rungs.upperWire = b.wire({20, 40}, {60, 40});
    One(b, "X", {60, 40});
    rungs.lower = Two(b, "B", {0, 0});
    b.wire({20, 0}, {60, 0});
    One(b, "C", {60, 0});
    return rungs;
}

TEST_F(WiringTest, ItemsKeepTheirElementsWhenARebuildMovesThem) {
    SymbolDrawingBuilder b;
    const TwoRungs rungs = DrawTwoRungs(b);
    const XqDbObjectId first = rungs.upper, firstWire = rungs.upperWire;
    WireNetwork* network = OpenBuilt(b, "moves.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), 2u);
    const WireNetItem lower = nets[1];
    WireNetList connections, wires;
    ASSERT_TRUE(KARVONT_ConnectionPoints(lower, connections));
    ASSERT_EQ(connections.count(), 2u);
    ASSERT_EQ(KARVONT_ItemWires(lower, wires), 1);
    const std::string name = [&] {
        std::string n;
        KARVONT_ItemNameText(lower, n);
        return n;
    }();

    EraseEntity(first);
    EraseEntity(firstWire);
    ASSERT_TRUE(KARVONT_RebuildFromWires("WIRE*", TempPath("moves.dxf"), network));
    WireNetList after;
    ASSERT_TRUE(KARVONT_Nets(network, after));
    ASSERT_EQ(after.count(), 1u);
    EXPECT_EQ(after[0], lower) << "the net keeps its identity at its first wire";
    EXPECT_EQ(ViewOf(lower).pins, (std::set<std::string>{"TWO/B:2", "ONE/C:1"}));
    std::string nameAfter;
    ASSERT_TRUE(KARVONT_ItemNameText(lower, nameAfter));
    for (const WireNetItem& c : connections) {
        XqGePoint2d at;
        ASSERT_TRUE(KARVONT_ConnectionPoint(c, at));
        EXPECT_DOUBLE_EQ(at.y, 0.0) << ConnectionLabel(c);
        EXPECT_EQ(KARVONT_OtherNode(c), lower);
    }
    XqGeLineSeg2d segment;
    ASSERT_TRUE(KARVONT_WireSegment(wires[0], segment));
    EXPECT_DOUBLE_EQ(segment.start.y, 0.0);
    // The old items of the gone net name nothing, though their places are
    // held by the moved elements.
    std::string gone;
    EXPECT_FALSE(KARVONT_ItemNameText(nets[0], gone));
    WireNetList oldConnections;
    EXPECT_FALSE(KARVONT_ConnectionPoints(nets[0], oldConnections));
    EXPECT_TRUE(KARVONT_ItemForEntry(nets[0]).isNone());
}

// The item as a caller might keep it without its place in the network: the
// library must find its element by the anchor alone.
WireNetItem WithoutPlace(const WireNetItem& item) {
    return WireNetItem(item.networkSerial(), item.kind(), item.drawingIndex(), item.anchorHandle(), item.anchorSub());
}

// Many rungs (far more elements than a table holds before it grows, and
// than the build asks for ahead), each with a wire of two polyline
// segments, a symbol off the wiring every third rung (pins on no net) and
// a wire name on every fifth: every item found by its anchor alone answers
// as the item handed out does.
TEST_F(WiringTest, ItemsWithoutTheirPlaceAnswerAsTheItemsHandedOut) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const int rungs = 300;
    for (int r = 0; r < rungs; ++r) {
        const double y = -10.0 * r;
        Two(b, "A" + std::to_string(r), {0, y});
        AddPolyline(b, {{20, y}, {30, y + 2}, {40, y}});
        One(b, "B" + std::to_string(r), {40, y});
        if (r % 3 == 0) Two(b, "OFF" + std::to_string(r), {200, y});
        if (r % 5 == 0) b.wireName({25, y + 1}, "N" + std::to_string(r % 10));
    }
    WireNetwork* network = OpenBuilt(b, "anchors.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), static_cast<std::size_t>(rungs));
    std::size_t connectionsSeen = 0, wiresSeen = 0, nodesSeen = 0;
    for (const WireNetItem& net : nets) {
        const WireNetItem bare = WithoutPlace(net);
        EXPECT_EQ(NameOf(bare), NameOf(net));
        WireNetList connections, bareConnections;
        ASSERT_TRUE(KARVONT_ConnectionPoints(net, connections));
        ASSERT_TRUE(KARVONT_ConnectionPoints(bare, bareConnections));
        ASSERT_EQ(bareConnections.items(), connections.items());
        for (const WireNetItem& c : connections) {
            XqGePoint2d at, bareAt;
            int pin = 0, barePin = -1;
            ASSERT_TRUE(KARVONT_ConnectionPoint(c, at));
            ASSERT_TRUE(KARVONT_ConnectionPoint(WithoutPlace(c), bareAt)) << ConnectionLabel(c);
            EXPECT_EQ(bareAt.x, at.x) << ConnectionLabel(c);
            EXPECT_EQ(bareAt.y, at.y) << ConnectionLabel(c);
            ASSERT_TRUE(KARVONT_ItemPinOrSide(c, pin));
            ASSERT_TRUE(KARVONT_ItemPinOrSide(WithoutPlace(c), barePin));
            EXPECT_EQ(barePin, pin) << ConnectionLabel(c);
            EXPECT_EQ(KARVONT_ItemForEntry(WithoutPlace(c)), net) << ConnectionLabel(c);
            ++connectionsSeen;
        }
        WireNetList wires;
        ASSERT_EQ(KARVONT_ItemWires(net, wires), 1);
        for (const WireNetItem& w : wires) {
            XqGeLineSeg2d segment, bareSegment;
            XqDbHandle handle, bareHandle;
            int sub = -1, bareSub = -2;
            ASSERT_TRUE(KARVONT_WireSegment(w, segment));
            ASSERT_TRUE(KARVONT_WireSegment(WithoutPlace(w), bareSegment));
            EXPECT_EQ(std::make_tuple(bareSegment.start.x, bareSegment.start.y, bareSegment.end.x, bareSegment.end.y),
                      std::make_tuple(segment.start.x, segment.start.y, segment.end.x, segment.end.y));
            ASSERT_TRUE(KARVONT_WireEntity(w, handle, sub));
            ASSERT_TRUE(KARVONT_WireEntity(WithoutPlace(w), bareHandle, bareSub));
            EXPECT_EQ(bareHandle, handle);
            EXPECT_EQ(bareSub, sub);
            EXPECT_EQ(KARVONT_ItemForEntry(WithoutPlace(w)), net);
            ++wiresSeen;
        }
        WireNetList nodes;
        ASSERT_TRUE(KARVONT_MemberNodes(net, nodes));
        for (const WireNetItem& node : nodes) {
            WireNetList own, bareOwn;
            ASSERT_TRUE(KARVONT_NodeSymbolConnections(node, own));
            ASSERT_TRUE(KARVONT_NodeSymbolConnections(WithoutPlace(node), bareOwn));
            EXPECT_EQ(bareOwn.items(), own.items());
            ++nodesSeen;
        }
    }
    EXPECT_EQ(connectionsSeen, static_cast<std::size_t>(2 * rungs));
    EXPECT_EQ(wiresSeen, static_cast<std::size_t>(2 * rungs)) << "two segments a rung";
    EXPECT_EQ(nodesSeen, static_cast<std::size_t>(2 * rungs));

    // Groups: the names of every fifth rung's wire, ten rungs apart, make a
    // group each of their nets in net order; the rest a group per net.
    WireNetList groups;
    ASSERT_TRUE(KARVONT_WireGroups(network, groups));
    ASSERT_EQ(groups.count(), static_cast<std::size_t>(rungs - rungs / 5 + 2));
    std::size_t members = 0;
    for (const WireNetItem& g : groups) {
        WireNetList list, bareList;
        ASSERT_TRUE(KARVONT_GroupMembers(g, list));
        ASSERT_TRUE(KARVONT_GroupMembers(WithoutPlace(g), bareList));
        EXPECT_EQ(bareList.items(), list.items());
        std::string name;
        ASSERT_TRUE(KARVONT_GroupName(g, name));
        EXPECT_EQ(list.count(), name.empty() ? 1u : static_cast<std::size_t>(rungs / 10));
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [&](const WireNetItem& x, const WireNetItem& y) {
            return std::find(nets.begin(), nets.end(), x) < std::find(nets.begin(), nets.end(), y);
        })) << name;
        members += list.count();
    }
    EXPECT_EQ(members, nets.count()) << "every net in one group";
}

// An item may carry any place: only the place of its own element is taken,
// and a pin on no net has no connection item whatever place is given. The
// lookups by anchor answer for the model as it is built, also when they
// were asked before a rebuild moved every element.
TEST_F(WiringTest, AnItemIsFoundByItsAnchorWhateverPlaceItCarries) {
    SymbolDrawingBuilder b;
    const TwoRungs rungs = DrawTwoRungs(b);
    const XqDbObjectId gone = rungs.upper, goneWire = rungs.upperWire, a = rungs.lower;
    WireNetwork* network = OpenBuilt(b, "places.dxf");
    ASSERT_NE(network, nullptr);
    const std::string path = KARVONT_NetworkDrawings(network).at(0);
    const std::string handleText = KARVOACS_HandleToText(a.handle());

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // Asked by the symbol first: the lookup of nodes by anchor.
        const WireNetItem node = KARVONT_SymbolNode(path, handleText, network);
        ASSERT_FALSE(node.isNone());
        WireNetList own;
        ASSERT_TRUE(KARVONT_NodeSymbolConnections(node, own));
        ASSERT_EQ(own.count(), 1u);
        const WireNetItem on = own[0]; // pin 2
        int pin = 0;
        ASSERT_TRUE(KARVONT_ItemPinOrSide(on, pin));
        ASSERT_EQ(pin, 2);
        const int place = on.placeHint();
        ASSERT_GE(place, 1) << "pin 1 of the symbol lies before it";
        const WireNetItem net = KARVONT_ItemForEntry(on);
        ASSERT_FALSE(net.isNone());
        const struct {
            int place;
            const char* what;
        } places[] = {{-1, "none"}, {place - 1, "the pin off the net"}, {place, "the pin on the net"},
                      {place + 1, "the next pin"}, {1 << 30, "beyond every pin"}};
        for (const auto& p : places) {
            SCOPED_TRACE(p.what);
            const WireNetItem off(on.networkSerial(), WireNetItemKind::Connection, on.drawingIndex(),
                                  on.anchorHandle(), 1, p.place);
            XqGePoint2d at;
            EXPECT_FALSE(KARVONT_ConnectionPoint(off, at));
            EXPECT_TRUE(KARVONT_ItemForEntry(off).isNone());
            const WireNetItem again(on.networkSerial(), WireNetItemKind::Connection, on.drawingIndex(),
                                    on.anchorHandle(), 2, p.place);
            ASSERT_TRUE(KARVONT_ConnectionPoint(again, at));
            EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(20.0, 0.0));
            EXPECT_EQ(KARVONT_ItemForEntry(again), net);
            const WireNetItem sameNode(node.networkSerial(), WireNetItemKind::Node, node.drawingIndex(),
                                       node.anchorHandle(), 0, p.place);
            WireNetList connections;
            ASSERT_TRUE(KARVONT_NodeSymbolConnections(sameNode, connections));
            EXPECT_EQ(connections.items(), own.items());
            const WireNetItem sameNet(net.networkSerial(), WireNetItemKind::Net, net.drawingIndex(),
                                      net.anchorHandle(), net.anchorSub(), p.place);
            std::string name, expected;
            ASSERT_TRUE(KARVONT_ItemNameText(net, expected));
            ASSERT_TRUE(KARVONT_ItemNameText(sameNet, name));
            EXPECT_EQ(name, expected);
        }
    };
    check("as built");
    EraseEntity(gone);
    EraseEntity(goneWire);
    ASSERT_TRUE(KARVONT_RebuildFromWires("WIRE*", path, network));
    check("rebuilt with every element moved");
}

// Pins off the wiring share the cells of the wires beside them: a wire name
// nearer to the pins than to the wire names the wire, and the point test at
// a pin on no net finds nothing though the wire passes within the cell.
TEST_F(WiringTest, PinsBesideAWireNeitherTakeItsNameNorItsPoints) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    Two(b, "A", {0, 0}); // pins at (0, 0) and (20, 0), on no net
    b.wire({-10, -2}, {40, -2});
    b.wireName({10, -0.2}, "N1"); // 0.2 from the pins' line, 1.8 from the wire
    b.wireName({20, 2.5}, "N2");  // 2.5 from a pin, 4.5 from the wire: names nothing
    WireNetwork* network = OpenBuilt(b, "beside.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    EXPECT_EQ(Names(nets), (std::vector<std::string>{"N1"}));
    const struct {
        XqGePoint2d at;
        std::size_t nets;
    } cases[] = {{{0, 0}, 0}, {{20, 0}, 0}, {{0, -2}, 1}, {{20, -2.005}, 1}};
    for (const auto& c : cases) {
        const WireNetList here = KARVONT_PointTestItem(network, c.at);
        EXPECT_EQ(here.count(), c.nets) << c.at.x << "," << c.at.y;
        if (!here.empty()) {
            EXPECT_EQ(here[0], nets[0]);
        }
    }
}

// A list handed to the calls again is filled anew: a longer earlier
// filling leaves nothing behind, and a failing call leaves it empty.
TEST_F(WiringTest, AListFilledAgainHoldsOnlyTheNewItems) {
    WireNetwork* network = Keep(KARVONT_OpenPathNetwork(ExampleSheet(1), -1));
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_GE(nets.count(), 2u);
    // The net with the most connection points, then every other one.
    std::size_t most = 0, mostCount = 0;
    for (std::size_t i = 0; i < nets.count(); ++i) {
        WireNetList fresh;
        ASSERT_TRUE(KARVONT_ConnectionPoints(nets[i], fresh));
        if (fresh.count() > mostCount) {
            most = i;
            mostCount = fresh.count();
        }
    }
    WireNetList reused, nodes, wires;
    for (std::size_t i = 0; i < nets.count(); ++i) {
        ASSERT_TRUE(KARVONT_ConnectionPoints(nets[most], reused));
        ASSERT_TRUE(KARVONT_ConnectionPoints(nets[i], reused));
        WireNetList fresh;
        ASSERT_TRUE(KARVONT_ConnectionPoints(nets[i], fresh));
        EXPECT_EQ(reused.items(), fresh.items());
        ASSERT_TRUE(KARVONT_MemberNodes(nets[most], nodes));
        ASSERT_TRUE(KARVONT_MemberNodes(nets[i], nodes));
        ASSERT_TRUE(KARVONT_MemberNodes(nets[i], fresh));
        EXPECT_EQ(nodes.items(), fresh.items());
        ASSERT_EQ(KARVONT_ItemWires(nets[most], wires), 1);
        ASSERT_EQ(KARVONT_ItemWires(nets[i], wires), 1);
        ASSERT_EQ(KARVONT_ItemWires(nets[i], fresh), 1);
        EXPECT_EQ(wires.items(), fresh.items());
    }
    EXPECT_FALSE(KARVONT_ConnectionPoints(WireNetItem(), reused));
    EXPECT_TRUE(reused.empty());
    EXPECT_EQ(KARVONT_ItemWires(WireNetItem(), wires), 0);
    EXPECT_TRUE(wires.empty());
}

// An item is the same key however it was reached.
TEST(WireNetItemTest, ThePlaceHintIsNoPartOfTheIdentity) {
    const WireNetItem a(1, WireNetItemKind::Wire, 0, 5, 1, 7);
    const WireNetItem b(1, WireNetItemKind::Wire, 0, 5, 1, 9);
    const WireNetItem c(1, WireNetItemKind::Wire, 0, 5, 2, 7);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a <=> b, std::strong_ordering::equal);
    EXPECT_EQ(std::hash<WireNetItem>()(a), std::hash<WireNetItem>()(b));
    EXPECT_NE(a, c);
    EXPECT_LT(a, c);
    std::set<WireNetItem> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(WiringTest, RebuildOfADrawingFileReadsItAgain) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    One(b, "A", {0, 0});
    One(b, "B", {80, 0});
    XqDbObjectId w = b.wire({0, 0}, {80, 0});
    std::string path = TempPath("file.dxf");
    b.save(path);
    WireNetwork* network = Keep(KARVONT_OpenPathNetwork(path, -1));
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(PinSets(network).size(), 1u);
    EraseEntity(w);
    b.save(path);
    // Keep the file's time apart from the first read's.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_EQ(PinSets(network).size(), 1u);
    ASSERT_TRUE(KARVONT_RebuildFromWires("WIRE*", path, network));
    EXPECT_EQ(PinSets(network).size(), 0u);
}

// The walk's calls fail where the calls they stand for fail: for none, for
// an item of another kind, for the items of a net a rebuild took away and
// for those of a released network; their outputs are left unset (a list
// empty).
TEST_F(WiringTest, WalkCallsFailWhereTheCallsTheyStandForFail) {
    SymbolDrawingBuilder b;
    const TwoRungs rungs = DrawTwoRungs(b);
    WireNetwork* network = OpenBuilt(b, "walk.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets, connections, wires, nodes;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), 2u);
    ASSERT_TRUE(KARVONT_ConnectionPoints(nets[0], connections));
    ASSERT_EQ(KARVONT_ItemWires(nets[0], wires), 1);
    ASSERT_TRUE(KARVONT_MemberNodes(nets[0], nodes));
    ASSERT_FALSE(connections.empty());
    ASSERT_FALSE(wires.empty());
    ASSERT_FALSE(nodes.empty());
    auto expectNoAnswers = [](const WireNetItem& item, const char* what) {
        std::vector<WireNetSegment> segments{{3, {}}};
        EXPECT_FALSE(KARVONT_NetWireSegments(item, segments)) << what;
        EXPECT_TRUE(segments.empty()) << what;
        std::vector<WireNetConnection> connections{{WireNetItem(), 4, 0, {}}};
        EXPECT_FALSE(KARVONT_NetConnections(item, connections)) << what;
        EXPECT_TRUE(connections.empty()) << what;
        std::vector<WireNetNode> nodes{{WireNetItem(), 2}};
        EXPECT_FALSE(KARVONT_NetNodes(item, nodes)) << what;
        EXPECT_TRUE(nodes.empty()) << what;
        std::string_view path = "kept";
        char digits[16] = {};
        EXPECT_FALSE(KARVONT_AttachedSymbolParts(item, path, digits)) << what;
        EXPECT_EQ(path, "kept") << what;
        WireNetContents contents;
        contents.number = 7;
        contents.name = "kept";
        contents.wires = {{3, {}}};
        contents.connections = {{WireNetItem(), 4, 0, {}}};
        contents.nodes = {2};
        EXPECT_FALSE(KARVONT_ReadNet(item, 255, contents)) << what;
        EXPECT_EQ(contents.number, 0u) << what;
        EXPECT_TRUE(contents.name.empty()) << what;
        EXPECT_TRUE(contents.wires.empty()) << what;
        EXPECT_TRUE(contents.connections.empty()) << what;
        EXPECT_TRUE(contents.nodes.empty()) << what;
    };
    expectNoAnswers(WireNetItem(), "none");
    // Each call of an item of another kind: a wire names no net and no
    // symbol; a net no symbol; a connection and a node no net.
    expectNoAnswers(wires[0], "a wire");
    {
        std::string_view path;
        char digits[16];
        EXPECT_FALSE(KARVONT_AttachedSymbolParts(nets[0], path, digits));
        std::vector<WireNetSegment> segments;
        std::vector<WireNetConnection> facts;
        std::vector<WireNetNode> numbered;
        WireNetContents contents;
        for (const WireNetItem& item : {connections[0], nodes[0]}) {
            EXPECT_FALSE(KARVONT_NetWireSegments(item, segments));
            EXPECT_FALSE(KARVONT_NetConnections(item, facts));
            EXPECT_FALSE(KARVONT_NetNodes(item, numbered));
            EXPECT_FALSE(KARVONT_ReadNet(item, 255, contents));
        }
        // A connection and a node do name a symbol.
        EXPECT_TRUE(KARVONT_AttachedSymbolParts(connections[0], path, digits));
        EXPECT_TRUE(KARVONT_AttachedSymbolParts(nodes[0], path, digits));
    }

    // The first rung's symbol and wire erased: its net is gone, and with it
    // its items; the symbol X of its end is left without a net.
    EraseEntity(rungs.upper);
    EraseEntity(rungs.upperWire);
    ASSERT_TRUE(KARVONT_RebuildFromWires("WIRE*", TempPath("walk.dxf"), network));
    std::vector<WireNetSegment> segments;
    std::vector<WireNetConnection> facts;
    EXPECT_FALSE(KARVONT_NetWireSegments(nets[0], segments));
    EXPECT_FALSE(KARVONT_NetConnections(nets[0], facts));
    std::vector<WireNetNode> numbered;
    EXPECT_FALSE(KARVONT_NetNodes(nets[0], numbered));
    WireNetContents contents;
    EXPECT_FALSE(KARVONT_ReadNet(nets[0], 255, contents));
    ASSERT_TRUE(KARVONT_ReadNet(nets[1], 255, contents));
    EXPECT_EQ(contents.connections.size(), 2u);
    EXPECT_EQ(contents.wires.size(), 1u);
    // The second rung's net answers as before, its items found by their
    // anchors though the rebuild moved them.
    ASSERT_TRUE(KARVONT_NetConnections(nets[1], facts));
    ASSERT_EQ(facts.size(), 2u);
    for (const WireNetConnection& c : facts) {
        XqGePoint2d point;
        int pin = 0;
        ASSERT_TRUE(KARVONT_ConnectionPoint(c.item, point));
        ASSERT_TRUE(KARVONT_ItemPinOrSide(c.item, pin));
        EXPECT_EQ(c.pin, pin);
        EXPECT_EQ(c.point.x, point.x);
        EXPECT_EQ(c.point.y, 0.0);
    }
    ASSERT_TRUE(KARVONT_NetWireSegments(nets[1], segments));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].segment.start.x, 20.0);
    EXPECT_EQ(segments[0].segment.start.y, 0.0);
    EXPECT_EQ(segments[0].segment.end.x, 60.0);
    EXPECT_EQ(segments[0].segment.end.y, 0.0);

    // A network released: its items name nothing.
    WireNetwork* released = KARVONT_OpenPathNetwork(TempPath("walk.dxf"), -1);
    ASSERT_NE(released, nullptr);
    WireNetList releasedNets;
    ASSERT_TRUE(KARVONT_Nets(released, releasedNets));
    ASSERT_FALSE(releasedNets.empty());
    ASSERT_TRUE(KARVONT_ConnectionPoints(releasedNets[0], connections));
    ASSERT_FALSE(connections.empty());
    const WireNetItem keptNet = releasedNets[0], keptConnection = connections[0];
    KARVONT_ReleaseNetwork(released);
    expectNoAnswers(keptNet, "a net of a released network");
    expectNoAnswers(keptConnection, "a connection of a released network");
}

TEST_F(WiringTest, ReleasedNetworkNamesNothing) {
    WireNetwork* network = KARVONT_OpenPathNetwork(ExampleSheet(1), 7);
    ASSERT_NE(network, nullptr);
    WireNetList nets, groups;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_TRUE(KARVONT_WireGroups(network, groups));
    ASSERT_FALSE(nets.empty());
    WireNetList connections, wires;
    ASSERT_TRUE(KARVONT_ConnectionPoints(nets[0], connections));
    ASSERT_EQ(KARVONT_ItemWires(nets[0], wires), 1);
    KARVONT_ReleaseNetwork(network);

    // A network opened afterwards does not answer for the old items.
    WireNetwork* other = Keep(KARVONT_OpenPathNetwork(ExampleSheet(1), -1));
    ASSERT_NE(other, nullptr);
    std::string name;
    WireNetList list;
    XqGePoint2d p;
    XqGeLineSeg2d s;
    EXPECT_FALSE(KARVONT_ItemNameText(nets[0], name));
    EXPECT_FALSE(KARVONT_GroupName(groups[0], name));
    EXPECT_FALSE(KARVONT_ConnectionPoints(nets[0], list));
    EXPECT_FALSE(KARVONT_ConnectionPoint(connections[0], p));
    EXPECT_FALSE(KARVONT_WireSegment(wires[0], s));
    EXPECT_TRUE(KARVONT_ItemForEntry(connections[0]).isNone());
    WireNetList fresh;
    ASSERT_TRUE(KARVONT_Nets(other, fresh));
    EXPECT_NE(fresh[0], nets[0]);
    KARVONT_ReleaseNetwork(nullptr);
}

TEST_F(WiringTest, OpeningFailsClearly) {
    EXPECT_EQ(KARVONT_OpenPathNetwork(ExampleSheet(1), 5), nullptr);
    EXPECT_EQ(KARVONT_OpenPathNetwork(TempPath("missing.dxf"), -1), nullptr);
    EXPECT_NE(KARVONT_LastError().find("missing.dxf"), std::string::npos) << KARVONT_LastError();
    EXPECT_EQ(KARVONT_OpenDrawingNetwork(nullptr, -1), nullptr);
    EXPECT_EQ(KARVONT_OpenDatabaseNetwork(nullptr, -1), nullptr);
    EXPECT_EQ(KARVONT_OpenNetworkVariant(nullptr, -1), nullptr);
    WireNetList groups;
    EXPECT_FALSE(KARVONT_WireGroups(nullptr, groups));
    EXPECT_TRUE(KARVONT_PointTestItem(nullptr, {0, 0}).empty());
}

TEST_F(WiringTest, SplitSymbolAddressTakesOnlyAddresses) {
    struct {
        const char* address;
        bool ok;
        const char* path;
        const char* handle;
    } cases[] = {
        {"/d/s1.dxf|1F", true, "/d/s1.dxf", "000000000000001F"},
        {"/d/a|b.dxf|00000000000000a2", true, "/d/a|b.dxf", "00000000000000A2"},
        {"/d/s1.dxf", false, "", ""},
        {"|1F", false, "", ""},
        {"/d/s1.dxf|", false, "", ""},
        {"/d/s1.dxf|XYZ", false, "", ""},
        {"/d/s1.dxf|00000000000000001", false, "", ""},
        {"/d/s1.dxf|0", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string path = "unchanged", handle = "unchanged";
        EXPECT_EQ(KARVONT_SplitSymbolAddress(std::string(c.address), path, handle), c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(handle, c.handle);
        } else {
            EXPECT_EQ(path, "unchanged") << c.address;
        }
    }
}

TEST_F(WiringTest, ToleranceComesFromTheProductSettings) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    One(b, "A", {0, 0});
    One(b, "B", {40.05, 0});
    b.wire({0, 0}, {40, 0});
    WireNetwork* tight = OpenBuilt(b, "tol.dxf");
    EXPECT_EQ(PinSets(tight), (std::set<std::set<std::string>>{{"ONE/A:1"}}));
    WELKONTG_SetPointTolerance(0.1);
    WireNetwork* loose = Keep(KARVONT_OpenDatabaseNetwork(b.database(), -1));
    EXPECT_DOUBLE_EQ(KARVONT_NetworkTolerance(loose), 0.1);
    EXPECT_EQ(PinSets(loose), (std::set<std::set<std::string>>{{"ONE/A:1", "ONE/B:1"}}));
    EXPECT_EQ(KARVONT_PointTestItem(loose, {40.08, 0}).count(), 1u);
}

} // namespace
