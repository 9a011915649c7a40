// The bundled example: its nets per sheet, and joined across the sheet jumps
// in the project network; sheet jumps built in code.

#include "wiring_test_support.h"

#include "platform/product/project/WelkoProjectFile.h"
#include "platform/product/symbols/ProductPaths.h"
#include "platform/product/wiring/WireNetWalk.h"
#include "support/ProjectBuilder.h"

#include <fstream>
#include <functional>

using namespace wiretest;

namespace {

using Pins = std::set<std::string>;

const std::map<std::string, Pins> kSheet1 = {
    {"P24", {"LNO/P24:1", "PB_B/PB1:1", "NXFR/P24:1"}},
    {"1", {"PB_B/PB1:2", "PB_A/PB2:1", "CONT_A/K1:1"}},
    {"2", {"PB_A/PB2:2", "CONT_A/K1:2", "COIL/K1:1"}},
    {"N24", {"COIL/K1:2", "LNO/N24:1", "NXFR/N24:1"}},
};
const std::map<std::string, Pins> kSheet2 = {
    {"P24", {"NXTO/P24:1", "CONT_A/K1:1", "TON_A/T1:1"}},
    {"3", {"CONT_A/K1:2", "COIL_TIMER/T1:1"}},
    {"4", {"TON_A/T1:2", "LAMP/PL1:1"}},
    {"N24", {"COIL_TIMER/T1:2", "LAMP/PL1:2", "NXTO/N24:1"}},
};

std::map<std::string, Pins> PinsByName(const WireNetwork* network) {
    std::map<std::string, Pins> out;
    for (const auto& [name, view] : NetsByName(network)) out[name] = view.pins;
    return out;
}

Pins Joined(const Pins& a, const Pins& b) {
    Pins out = a;
    out.insert(b.begin(), b.end());
    return out;
}

class ExampleProject : public WiringTest {
protected:
    // The example's two sheets in a project folder, both included unless said.
    void OpenProject(bool sheet2Included = true) {
        torvik_test::ProjectBuilder p(TempPath("project"));
        p.drawing("sheet1.dxf").noFile();
        p.drawing("sheet2.dxf").noFile().included(sheet2Included);
        p.write();
        for (int n : {1, 2})
            std::filesystem::copy_file(ExampleSheet(n), p.path("sheet" + std::to_string(n) + ".dxf"));
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(p.folder(), &error)) << error;
    }
};

TEST_F(WiringTest, ExampleSheetsGiveTheirNetsAlone) {
    struct {
        int sheet;
        const std::map<std::string, Pins>* nets;
        std::map<std::string, std::size_t> wires;
    } sheets[] = {
        {1, &kSheet1, {{"P24", 3}, {"1", 4}, {"2", 4}, {"N24", 3}}},
        {2, &kSheet2, {{"P24", 4}, {"3", 1}, {"4", 1}, {"N24", 4}}},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE("sheet " + std::to_string(s.sheet));
        WireNetwork* network = Keep(KARVONT_OpenPathNetwork(ExampleSheet(s.sheet), -1));
        ASSERT_NE(network, nullptr) << KARVONT_LastError();
        EXPECT_EQ(PinsByName(network), *s.nets);
        for (const auto& [name, view] : NetsByName(network)) EXPECT_EQ(view.wires, s.wires.at(name)) << name;
        // Every net is a group of its own name.
        WireNetList groups;
        ASSERT_TRUE(KARVONT_WireGroups(network, groups));
        std::set<std::string> names;
        for (const WireNetItem& g : groups) {
            std::string name;
            WireNetList members;
            ASSERT_TRUE(KARVONT_GroupName(g, name));
            ASSERT_TRUE(KARVONT_GroupMembers(g, members));
            EXPECT_EQ(members.count(), 1u) << name;
            names.insert(name);
        }
        EXPECT_EQ(names.size(), s.nets->size());
    }
}

TEST_F(ExampleProject, ProjectNetworkJoinsTheNetsAcrossTheJumps) {
    OpenProject();
    WireNetwork* network = Keep(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
    ASSERT_NE(network, nullptr) << KARVONT_LastError();
    std::map<std::string, Pins> want = {
        {"P24", Joined(kSheet1.at("P24"), kSheet2.at("P24"))},
        {"N24", Joined(kSheet1.at("N24"), kSheet2.at("N24"))},
        {"1", kSheet1.at("1")},
        {"2", kSheet1.at("2")},
        {"3", kSheet2.at("3")},
        {"4", kSheet2.at("4")},
    };
    EXPECT_EQ(PinsByName(network), want);
    std::map<std::string, NetView> nets = NetsByName(network);
    EXPECT_EQ(nets["P24"].wires, 7u);
    EXPECT_EQ(nets["N24"].wires, 7u);

    // The nodes of each net are the symbols of its connection points.
    WireNetList every;
    ASSERT_TRUE(KARVONT_Nets(network, every));
    for (const WireNetItem& net : every) {
        std::set<std::string> fromPins, fromNodes;
        for (const std::string& pin : ViewOf(net).pins) fromPins.insert(pin.substr(0, pin.rfind(':')));
        WireNetList nodes;
        ASSERT_TRUE(KARVONT_MemberNodes(net, nodes));
        for (const WireNetItem& node : nodes) {
            std::string path, handle;
            ASSERT_TRUE(KARVONT_SplitSymbolAddress(node, path, handle));
            fromNodes.insert(SymbolLabel(path, handle));
            EXPECT_EQ(KARVONT_SymbolNode(path, handle, network), node);
        }
        EXPECT_EQ(fromNodes, fromPins);
        EXPECT_EQ(nodes.count(), fromPins.size());
    }

    // The joined net's items come from both drawings, each naming its own.
    WireNetList all;
    ASSERT_TRUE(KARVONT_Nets(network, all));
    for (const WireNetItem& net : all) {
        std::string name;
        KARVONT_ItemNameText(net, name);
        if (name != "P24") continue;
        WireNetList connections;
        KARVONT_ConnectionPoints(net, connections);
        std::set<std::string> stems;
        for (const WireNetItem& c : connections) {
            std::string path, handle;
            ASSERT_TRUE(KARVONT_SplitSymbolAddress(c, path, handle));
            stems.insert(DrawingFileStem(path));
        }
        EXPECT_EQ(stems, (std::set<std::string>{"sheet1", "sheet2"}));
    }
}

TEST_F(ExampleProject, DrawingNetworkOfAProjectDrawingDoesNotJoin) {
    OpenProject();
    WelkoProject* project = KARVOPJT_CurrentProject();
    for (int i : {0, 1}) {
        WireNetwork* network = Keep(KARVONT_OpenDrawingNetwork(KARVOPJT_DrawingAt(project, i), 7));
        ASSERT_NE(network, nullptr) << KARVONT_LastError();
        EXPECT_EQ(PinsByName(network), i == 0 ? kSheet1 : kSheet2);
    }
}

TEST_F(ExampleProject, ExcludedDrawingTakesNoPartInTheProjectNetwork) {
    OpenProject(false);
    WireNetwork* network = Keep(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(PinsByName(network), kSheet1);
    // The excluded drawing still has a drawing network of its own.
    WireNetwork* second = Keep(KARVONT_OpenDrawingNetwork(KARVOPJT_DrawingAt(KARVOPJT_CurrentProject(), 1), -1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PinsByName(second), kSheet2);
}

TEST_F(ExampleProject, UnreadableIncludedDrawingOpensNoProjectNetwork) {
    OpenProject();
    {
        std::ofstream broken(TempPath("project/sheet2.dxf"), std::ios::trunc);
        broken << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n";
    }
    SymForgetReadDrawings();
    EXPECT_EQ(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1), nullptr);
    EXPECT_NE(KARVONT_LastError().find("sheet2.dxf"), std::string::npos) << KARVONT_LastError();
}

// A sheet jump at the point wired to a one-pin symbol 20 to its right.
void WiredJump(SymbolDrawingBuilder& b, XqGePoint2d at, const std::string& ident, const std::string& name,
               const std::string& code, const std::string& other) {
    b.symbol("JUMP", at, {{"IDENT", ident}, {"NAME", name}, {"NX_REF_CODE", code}});
    One(b, other, {at.x + 20, at.y});
    b.wire(at, {at.x + 20, at.y});
}

// A project of two drawings, d1.dxf and d2.dxf, drawn by draw on builders
// whose blocks are defined, saved and opened as the current project.
void OpenTwoDrawingProject(const std::string& folder,
                           const std::function<void(SymbolDrawingBuilder&, SymbolDrawingBuilder&)>& draw) {
    torvik_test::ProjectBuilder p(folder);
    p.drawing("d1.dxf").noFile();
    p.drawing("d2.dxf").noFile();
    p.write();
    SymbolDrawingBuilder d1, d2;
    DefineBlocks(d1);
    DefineBlocks(d2);
    draw(d1, d2);
    d1.save(p.path("d1.dxf"));
    d2.save(p.path("d2.dxf"));
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(p.folder(), &error)) << error;
}

// Jumps built in code: one source A feeding two targets; a target B
// without a source stays apart; nets are numbered in the source's drawing.
TEST_F(WiringTest, JumpsOfOneCodeMakeOneNetOnlyWithASource) {
    OpenTwoDrawingProject(TempPath("jumps"), [](SymbolDrawingBuilder& d1, SymbolDrawingBuilder& d2) {
        WiredJump(d1, {0, 0}, "NXFR", "F", "A", "X");
        WiredJump(d1, {0, -40}, "NXTO", "T0", "A", "V");
        WiredJump(d2, {0, 0}, "nxto", "T1", "A", "Y");
        WiredJump(d2, {0, -40}, "NXTO", "T2", "A", "Z");
        WiredJump(d2, {0, -80}, "NXTO", "T3", "B", "W");
    });
    if (HasFatalFailure()) return;

    WireNetwork* network = Keep(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
    ASSERT_NE(network, nullptr) << KARVONT_LastError();
    std::map<std::string, Pins> want = {
        {"d1:#1", {"JUMP/F:1", "ONE/X:1", "JUMP/T0:1", "ONE/V:1", "JUMP/T1:1", "ONE/Y:1", "JUMP/T2:1", "ONE/Z:1"}},
        {"d2:#1", {"JUMP/T3:1", "ONE/W:1"}},
    };
    EXPECT_EQ(PinsByName(network), want);

    // A drawing network joins no jumps, not even a source and a target of
    // one drawing.
    WireNetwork* first = Keep(KARVONT_OpenDrawingNetwork(KARVOPJT_DrawingAt(KARVOPJT_CurrentProject(), 0), -1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PinsByName(first), (std::map<std::string, Pins>{{"d1:#1", {"JUMP/F:1", "ONE/X:1"}},
                                                               {"d1:#2", {"JUMP/T0:1", "ONE/V:1"}}}));
    WireNetwork* second = Keep(KARVONT_OpenDrawingNetwork(KARVOPJT_DrawingAt(KARVOPJT_CurrentProject(), 1), -1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PinsByName(second).size(), 3u);
}

// Only a symbol whose own IDENT names a sheet jump (in any case of letters)
// joins over its reference code; one read right after a source jump of the
// same code, with another IDENT, stays apart.
TEST_F(WiringTest, OnlyASymbolsOwnJumpIdentJoinsOverItsCode) {
    struct Case {
        const char* ident;
        bool joins;
    };
    const Case cases[] = {{"NXFRP", true}, {"nxfr", true}, {"NXTO", true}, {"SQ", false}, {"NXFRX", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        OpenTwoDrawingProject(TempPath("own-ident-" + std::to_string(n++)),
                              [&c](SymbolDrawingBuilder& d1, SymbolDrawingBuilder& d2) {
                                  WiredJump(d1, {0, 0}, "NXFR", "F", "A", "X");
                                  WiredJump(d1, {0, -40}, c.ident, "U", "A", "Q");
                                  WiredJump(d2, {0, 0}, "NXTO", "T", "A", "Y");
                              });
        if (HasFatalFailure()) return;

        WireNetwork* network = Keep(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
        ASSERT_NE(network, nullptr) << KARVONT_LastError();
        const std::map<std::string, Pins> want =
            c.joins ? std::map<std::string, Pins>{{"d1:#1", {"JUMP/F:1", "ONE/X:1", "JUMP/U:1", "ONE/Q:1", "JUMP/T:1",
                                                             "ONE/Y:1"}}}
                    : std::map<std::string, Pins>{{"d1:#1", {"JUMP/F:1", "ONE/X:1", "JUMP/T:1", "ONE/Y:1"}},
                                                  {"d1:#2", {"JUMP/U:1", "ONE/Q:1"}}};
        EXPECT_EQ(PinsByName(network), want);
    }
}

} // namespace

namespace {

// Drawings of a project lie over one another: each joins its own wires and
// pins only, also beside a drawing without wires and one without pins.
TEST_F(WiringTest, ProjectDrawingsOverOneAnotherJoinTheirOwnElementsOnly) {
    torvik_test::ProjectBuilder p(TempPath("project"));
    for (const char* name : {"a.dxf", "b.dxf", "c.dxf", "d.dxf"}) p.drawing(name).noFile();
    p.write();
    auto save = [&](const std::string& name, const std::function<void(SymbolDrawingBuilder&)>& draw) {
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        draw(b);
        b.save(p.path(name));
    };
    save("a.dxf", [](SymbolDrawingBuilder& b) {
        One(b, "A", {0, 0});
        One(b, "B", {20, 0});
        b.wire({0, 0}, {20, 0});
    });
    save("b.dxf", [](SymbolDrawingBuilder& b) { // pins alone, where the others have wires
        One(b, "C", {0, 0});
        One(b, "D", {0, 0.005});
        One(b, "E", {20, 0});
    });
    save("c.dxf", [](SymbolDrawingBuilder& b) {
        One(b, "F", {0, 0});
        One(b, "G", {10, 0});
        b.wire({0, 0}, {20, 0});
    });
    save("d.dxf", [](SymbolDrawingBuilder& b) { b.wire({0, 0}, {20, 0}); }); // a wire alone
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(p.folder(), &error)) << error;
    WireNetwork* network = Keep(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
    ASSERT_NE(network, nullptr) << KARVONT_LastError();
    std::set<std::pair<Pins, std::size_t>> shapes;
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    for (const WireNetItem& net : nets) {
        const NetView view = ViewOf(net);
        shapes.insert({view.pins, view.wires});
    }
    const std::set<std::pair<Pins, std::size_t>> want = {
        {{"ONE/A:1", "ONE/B:1"}, 1},
        {{"ONE/C:1", "ONE/D:1"}, 0},
        {{"ONE/F:1", "ONE/G:1"}, 1},
        {{}, 1},
    };
    EXPECT_EQ(shapes, want);
}

} // namespace

// The walk's calls (WireNetWalk.h) give for every net, connection and node of
// a network of two sheets what the calls they stand for give one by one.
TEST_F(ExampleProject, WalkCallsAnswerAsTheCallsTheyStandFor) {
    OpenProject();
    WireNetwork* network = Keep(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
    ASSERT_NE(network, nullptr) << KARVONT_LastError();
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    std::set<std::uint32_t> wireDrawings;
    std::size_t connectionsAsked = 0, nodesAsked = 0, wiresAsked = 0;
    // The address the parts make, as KARVONT_AttachedSymbolAddress makes it.
    auto addressOfParts = [](const WireNetItem& item) {
        std::string_view path;
        char digits[16];
        if (!KARVONT_AttachedSymbolParts(item, path, digits)) return std::string("(none)");
        return std::string(path) + "|" + std::string(digits, sizeof digits);
    };
    auto address = [](const WireNetItem& item) {
        std::string text;
        return KARVONT_AttachedSymbolAddress(item, text) ? text : std::string("(none)");
    };
    // Filled anew for each net, not added to.
    std::vector<WireNetSegment> segments{{7, {}}};
    std::vector<WireNetConnection> facts{{WireNetItem(), 9, 0, {}}};
    std::vector<WireNetNode> numberedNodes{{WireNetItem(), 5}};
    // The symbol of each number met: its address, the same wherever met.
    const std::size_t symbols = KARVONT_SymbolCount(network);
    std::map<std::uint32_t, std::string> symbolOfNumber;
    auto noteSymbol = [&](std::uint32_t number, const std::string& text) {
        EXPECT_LT(number, symbols) << text;
        auto [it, added] = symbolOfNumber.emplace(number, text);
        EXPECT_EQ(it->second, text) << "symbol " << number;
    };
    // Read whole, once for every net, into lists filled anew, not added to.
    WireNetContents contents;
    contents.wires = {{7, {}}};
    contents.connections = {{WireNetItem(), 9, 0, {}}};
    contents.nodes = {5};
    std::set<std::uint32_t> netNumbers;
    // The parts of a symbol's address by its number, as its items give them.
    auto partsOfNumber = [&](std::uint32_t number) {
        std::string_view path;
        char digits[16];
        if (!KARVONT_SymbolParts(network, number, path, digits)) return std::string("(none)");
        return std::string(path) + "|" + std::string(digits, sizeof digits);
    };
    for (const WireNetItem& net : nets) {
        std::string name;
        ASSERT_TRUE(KARVONT_ItemNameText(net, name));
        SCOPED_TRACE(name);
        ASSERT_TRUE(KARVONT_ReadNet(net, 255, contents));
        EXPECT_EQ(contents.name, name);
        EXPECT_LT(contents.number, KARVONT_NetCount(network));
        EXPECT_TRUE(netNumbers.insert(contents.number).second) << "a number of two nets";
        WireNetList wires;
        ASSERT_EQ(KARVONT_ItemWires(net, wires), 1);
        ASSERT_TRUE(KARVONT_NetWireSegments(net, segments));
        ASSERT_EQ(segments.size(), wires.count());
        for (std::size_t i = 0; i < wires.count(); ++i) {
            XqGeLineSeg2d segment;
            ASSERT_TRUE(KARVONT_WireSegment(wires[i], segment));
            EXPECT_EQ(segments[i].drawing, wires[i].drawingIndex()) << i;
            EXPECT_EQ(segments[i].segment.start.x, segment.start.x) << i;
            EXPECT_EQ(segments[i].segment.start.y, segment.start.y) << i;
            EXPECT_EQ(segments[i].segment.end.x, segment.end.x) << i;
            EXPECT_EQ(segments[i].segment.end.y, segment.end.y) << i;
            wireDrawings.insert(segments[i].drawing);
            ++wiresAsked;
        }
        WireNetList connections;
        ASSERT_TRUE(KARVONT_ConnectionPoints(net, connections));
        ASSERT_TRUE(KARVONT_NetConnections(net, facts));
        ASSERT_EQ(facts.size(), connections.count());
        for (std::size_t i = 0; i < connections.count(); ++i) {
            const WireNetItem& c = connections[i];
            int pin = 0;
            XqGePoint2d point;
            ASSERT_TRUE(KARVONT_ItemPinOrSide(c, pin));
            ASSERT_TRUE(KARVONT_ConnectionPoint(c, point));
            EXPECT_EQ(facts[i].item, c) << ConnectionLabel(c);
            EXPECT_EQ(facts[i].item.placeHint(), c.placeHint()) << ConnectionLabel(c);
            EXPECT_EQ(facts[i].pin, pin) << ConnectionLabel(c);
            EXPECT_EQ(facts[i].point.x, point.x) << ConnectionLabel(c);
            EXPECT_EQ(facts[i].point.y, point.y) << ConnectionLabel(c);
            EXPECT_EQ(addressOfParts(c), address(c)) << ConnectionLabel(c);
            noteSymbol(facts[i].symbol, address(c));
            ++connectionsAsked;
        }
        WireNetList nodes;
        ASSERT_TRUE(KARVONT_MemberNodes(net, nodes));
        ASSERT_TRUE(KARVONT_NetNodes(net, numberedNodes));
        ASSERT_EQ(numberedNodes.size(), nodes.count());
        // The whole read lists what the separate calls list.
        ASSERT_EQ(contents.wires.size(), segments.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(contents.wires[i].drawing, segments[i].drawing) << i;
            EXPECT_EQ(contents.wires[i].segment.start.x, segments[i].segment.start.x) << i;
            EXPECT_EQ(contents.wires[i].segment.start.y, segments[i].segment.start.y) << i;
            EXPECT_EQ(contents.wires[i].segment.end.x, segments[i].segment.end.x) << i;
            EXPECT_EQ(contents.wires[i].segment.end.y, segments[i].segment.end.y) << i;
        }
        ASSERT_EQ(contents.connections.size(), facts.size());
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const WireNetConnection& got = contents.connections[i];
            EXPECT_EQ(got.item, facts[i].item) << i;
            EXPECT_EQ(got.item.placeHint(), facts[i].item.placeHint()) << i;
            EXPECT_EQ(got.pin, facts[i].pin) << i;
            EXPECT_EQ(got.symbol, facts[i].symbol) << i;
            EXPECT_EQ(got.point.x, facts[i].point.x) << i;
            EXPECT_EQ(got.point.y, facts[i].point.y) << i;
            EXPECT_EQ(partsOfNumber(got.symbol), address(got.item)) << i;
        }
        ASSERT_EQ(contents.nodes.size(), numberedNodes.size());
        for (std::size_t i = 0; i < numberedNodes.size(); ++i) {
            EXPECT_EQ(contents.nodes[i], numberedNodes[i].symbol) << i;
            EXPECT_EQ(partsOfNumber(contents.nodes[i]), address(numberedNodes[i].item)) << i;
        }
        for (std::size_t i = 0; i < nodes.count(); ++i) {
            const WireNetItem& node = nodes[i];
            EXPECT_EQ(numberedNodes[i].item, node);
            EXPECT_EQ(numberedNodes[i].item.placeHint(), node.placeHint());
            EXPECT_EQ(addressOfParts(node), address(node));
            noteSymbol(numberedNodes[i].symbol, address(node));
            ++nodesAsked;
        }
    }
    // One number a symbol: the numbers and the addresses go one to one.
    std::set<std::string> addresses;
    for (const auto& [number, text] : symbolOfNumber) addresses.insert(text);
    EXPECT_EQ(addresses.size(), symbolOfNumber.size());
    EXPECT_EQ(KARVONT_SymbolCount(nullptr), 0u);
    // Every net has a number of its own.
    EXPECT_EQ(netNumbers.size(), nets.count());
    EXPECT_EQ(KARVONT_NetCount(network), nets.count());
    EXPECT_EQ(KARVONT_NetCount(nullptr), 0u);
    // The symbols' numbers end at the count: there is none beyond it.
    std::string_view path = "kept";
    char digits[16] = {};
    EXPECT_FALSE(KARVONT_SymbolParts(network, static_cast<std::uint32_t>(symbols), path, digits));
    EXPECT_FALSE(KARVONT_SymbolParts(nullptr, 0, path, digits));
    EXPECT_EQ(path, "kept");
    // The nets of the groups in order are every net once.
    std::vector<WireNetItem> grouped{WireNetItem()};
    ASSERT_TRUE(KARVONT_GroupedNets(network, grouped));
    std::vector<WireNetItem> members;
    WireNetList groups, groupNets;
    ASSERT_TRUE(KARVONT_WireGroups(network, groups));
    for (const WireNetItem& group : groups) {
        ASSERT_TRUE(KARVONT_GroupMembers(group, groupNets));
        members.insert(members.end(), groupNets.begin(), groupNets.end());
    }
    ASSERT_EQ(grouped, members);
    for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(grouped[i].placeHint(), members[i].placeHint()) << i;
    EXPECT_EQ(std::set<WireNetItem>(grouped.begin(), grouped.end()), std::set<WireNetItem>(nets.begin(), nets.end()));
    EXPECT_FALSE(KARVONT_GroupedNets(nullptr, grouped));
    EXPECT_TRUE(grouped.empty());
    // Every wire lies on one net, every connection on one: the counts are
    // the nets' lists summed.
    EXPECT_EQ(KARVONT_WireCount(network), wiresAsked);
    EXPECT_EQ(KARVONT_ConnectionCount(network), connectionsAsked);
    EXPECT_EQ(KARVONT_WireCount(nullptr), 0u);
    EXPECT_EQ(KARVONT_ConnectionCount(nullptr), 0u);
    // The nets reach both sheets' wires, and the calls were asked of many.
    EXPECT_EQ(wireDrawings, (std::set<std::uint32_t>{0, 1}));
    EXPECT_GT(connectionsAsked, 20u);
    EXPECT_GT(nodesAsked, 10u);
}
