// The wiring of a power source followed from its poles: over its rungs,
// through pin-through symbols, across sheets through its jumps, and the
// ends of a gathering (joined poles, a drawing that is no included project
// drawing, no project).

#include "source_wiring_fixture.h"

#include "checks/SourceWiring.h"
#include "platform/cad/db/XqSelection.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using chktest::SourceWiringTest;

bool Holds(const SegmentList& list, double x1, double y1, double x2, double y2) {
    return HasSegment(XqGeLineSeg2d({x1, y1}, {x2, y2}), list);
}

bool Lists(const EntityRefArray& symbols, const std::string& path, const std::string& handle) {
    return symbols.contains(KARVOACS_EntityRefFromPathHandle(path, KARVOACS_HandleFromText(handle)));
}

class GatherTest : public SourceWiringTest {};

TEST_F(GatherTest, OneSheetSourceIsFollowedOverItsRung) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const Rung r = RungSource(b, 0, 1);
    Open({{"s1.dxf", &b}});
    const std::string s1 = Path("s1.dxf");

    SourceWiringMap map;
    EntityRefArray symbols;
    GatherSourceWiring2(Terminal(s1, r.s, "P1"), Terminal(s1, r.d, "N1"), map, symbols);
    ASSERT_EQ(map.size(), 3u);
    for (const auto& [key, records] : map) {
        ASSERT_EQ(records.size(), 1u) << key;
        EXPECT_EQ(records[0].drawingPath, s1);
    }
    // The wires at each pole, without the pole's own segment.
    EXPECT_EQ(map[0][0].segments.size(), 1u);
    EXPECT_TRUE(Holds(map[0][0].segments, 0, -10, 0, -20));
    EXPECT_TRUE(map[1][0].segments.empty());
    // The followed wiring: past the contact and the coil up to the D pole.
    const WireGroupRecord& followed = map[2][0];
    EXPECT_EQ(followed.segments.size(), 2u);
    EXPECT_TRUE(Holds(followed.segments, 0, -30, 0, -50));
    EXPECT_TRUE(Holds(followed.segments, 0, -60, 0, -100));
    EXPECT_EQ(followed.endHandles, (std::vector<std::string>{r.s, r.d}));
    EXPECT_TRUE(Lists(symbols, s1, r.contact));
    EXPECT_TRUE(Lists(symbols, s1, r.coil));
    EXPECT_TRUE(Lists(symbols, s1, r.d));
    EXPECT_EQ(symbols.size(), 3u);
}

// A three-pin symbol without a partner for the pin it is entered by stops
// the follow, and is listed; a changeover contact is passed from its
// common pin to both others.
TEST_F(GatherTest, PinThruDataDecidesWhereTheFollowGoes) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const std::string s = HandleOf(b.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1")));
    b.wire({0, 0}, {0, -20});
    const std::string relay =
        HandleOf(b.symbol("RELAY3P", {0, -20}, {{"IDENT", "SQ"}, {"NAME", "R3"}, {"RELAY", "-1"}, {"PIN3", "3"}}));
    b.wire({0, -30}, {0, -60}); // behind the relay: not followed
    const std::string d = HandleOf(b.symbol("NXFR", {0, -100}, Pole("PS2", "D1", "N1")));
    b.wire({0, -100}, {50, -100});
    b.wire({50, -100}, {50, 0});
    // The changeover contact: common pin 2 at (50, 0), pins 1 and 3 below.
    const std::string change =
        HandleOf(b.symbol("CONT_C", {50, 0}, {{"IDENT", "SQ"}, {"NAME", "KC"}, {"RELAY", "-3"}, {"PIN3", "3"}}));
    b.wire({45, -10}, {45, -30});
    b.wire({55, -10}, {55, -30});
    Open({{"s1.dxf", &b}});
    const std::string s1 = Path("s1.dxf");

    SourceWiringMap map;
    EntityRefArray symbols;
    GatherSourceWiring2(Terminal(s1, s, "P1"), Terminal(s1, d, "N1"), map, symbols);
    ASSERT_EQ(map[2].size(), 1u);
    EXPECT_TRUE(Lists(symbols, s1, relay));
    EXPECT_FALSE(Holds(map[2][0].segments, 0, -30, 0, -60)) << "followed past a three-pin symbol";

    // From the D side the changeover contact is entered by its common pin.
    SourceWiringMap back;
    EntityRefArray reached;
    GatherSourceWiring2(Terminal(s1, d, "N1"), Terminal(s1, s, "P1"), back, reached);
    ASSERT_EQ(back[2].size(), 1u);
    EXPECT_TRUE(Lists(reached, s1, change));
    EXPECT_TRUE(Holds(back[2][0].segments, 45, -10, 45, -30));
    EXPECT_TRUE(Holds(back[2][0].segments, 55, -10, 55, -30));
}

// The source's poles on sheet 1 jump to sheet 2, where its rung lies: the
// second pass examines sheet 2 between the two jump partners.
class CarriedSourceTest : public SourceWiringTest {
protected:
    void Build(const std::vector<std::string>& excluded = {}) {
        DefineBlocks(sheet1);
        DefineBlocks(sheet2);
        t1 = HandleOf(sheet2.symbol("NXFR", {0, 0}, {{"IDENT", "NXTO"}}));
        sheet2.wire({0, 0}, {0, -20});
        coil = HandleOf(sheet2.symbol("COIL", {0, -20}, Device("K1", "COIL")));
        sheet2.wire({0, -30}, {50, -30});
        sheet2.wire({50, -30}, {50, 0});
        t2 = HandleOf(sheet2.symbol("NXFR", {50, 0}, {{"IDENT", "NXTO"}}));

        s = HandleOf(sheet1.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1")));
        sheet1.wire({0, 0}, {0, -20});
        j1 = HandleOf(sheet1.symbol("NXFR", {0, -20}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s2:" + t1}}));
        d = HandleOf(sheet1.symbol("NXFR", {50, 0}, Pole("PS2", "D1", "N1")));
        sheet1.wire({50, 0}, {50, -20});
        j2 = HandleOf(sheet1.symbol("NXFR", {50, -20}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s2:" + t2}}));
        Open({{"s1.dxf", &sheet1}, {"s2.dxf", &sheet2}}, excluded);
    }
    void Gather() {
        XqResetRefreshAfterScanCount();
        GatherSourceWiring2(Terminal(Path("s1.dxf"), s, "P1"), Terminal(Path("s1.dxf"), d, "N1"), map, symbols);
    }
    SymbolDrawingBuilder sheet1, sheet2;
    std::string s, d, j1, j2, t1, t2, coil;
    SourceWiringMap map;
    EntityRefArray symbols;
};

TEST_F(CarriedSourceTest, JumpsCarryTheFollowToTheNextSheet) {
    Build();
    Gather();
    const std::string s1 = Path("s1.dxf"), s2 = Path("s2.dxf");
    ASSERT_EQ(map[2].size(), 2u);
    ASSERT_EQ(map[0].size(), 2u);
    ASSERT_EQ(map[1].size(), 2u);
    EXPECT_EQ(map[2][0].drawingPath, s1);
    EXPECT_EQ(map[2][0].endHandles, (std::vector<std::string>{s, d}));
    // Sheet 2 between the partners: the coil's wiring up to the exit jump.
    const WireGroupRecord& second = map[2][1];
    EXPECT_EQ(second.drawingPath, s2);
    EXPECT_EQ(second.endHandles, (std::vector<std::string>{t1, t2}));
    EXPECT_TRUE(Holds(second.segments, 0, -30, 50, -30));
    EXPECT_TRUE(Holds(second.segments, 50, -30, 50, 0));
    EXPECT_EQ(map[1][1].drawingPath, s2);
    EXPECT_TRUE(Holds(map[1][1].segments, 0, -30, 50, -30)) << "the exit jump's wires without its own segment";
    EXPECT_TRUE(Lists(symbols, s2, coil));
    EXPECT_EQ(XqRefreshAfterScanCount(), 1);
}

// A drawing to examine that the project does not include ends the source's
// gathering there, keeping what the earlier passes stored.
TEST_F(CarriedSourceTest, ExcludedSheetEndsTheGatheringWithWhatWasStored) {
    Build({"s2.dxf"});
    Gather();
    ASSERT_EQ(map[2].size(), 1u);
    EXPECT_EQ(map[2][0].drawingPath, Path("s1.dxf"));
    EXPECT_FALSE(Lists(symbols, Path("s2.dxf"), coil));
    EXPECT_EQ(XqRefreshAfterScanCount(), 1);
}

// Without a project no drawing is an included project drawing: nothing is
// gathered, and the gathering ends.
TEST_F(GatherTest, WithoutAProjectNothingIsGathered) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const Rung r = RungSource(b, 0, 1);
    QBPRJ_CloseProject();
    const std::string path = OpenAsCurrent(b, "alone.dxf");
    SourceWiringMap map;
    EntityRefArray symbols;
    GatherSourceWiring2(Terminal(path, r.s, "P1"), Terminal(path, r.d, "N1"), map, symbols);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(symbols.empty());
    GatherSourceWiring3(Terminal(path, r.s, "L1"), Terminal(path, r.d, "L2"), Terminal(path, r.coil, "L3"), map,
                        symbols);
    EXPECT_TRUE(map.empty());
}

// Two poles on one net: message 7904 in a box, and the gathering ends with
// nothing stored.
TEST_F(GatherTest, DirectlyJoinedPolesEndTheGatheringWithTheMessage) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const std::string s = HandleOf(b.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1")));
    b.wire({0, 0}, {0, -10});
    b.wire({0, -10}, {0, -50});
    const std::string d = HandleOf(b.symbol("NXFR", {0, -50}, Pole("PS2", "D1", "N1")));
    Open({{"s1.dxf", &b}});
    std::string text;
    user.expect(xq::UserRequestKind::MessageBox, "", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
                    text = r.prompt;
                    xq::UserAnswer a;
                    a.code = IDOK;
                    return a;
                }));
    SourceWiringMap map;
    EntityRefArray symbols;
    GatherSourceWiring2(Terminal(Path("s1.dxf"), s, "P1"), Terminal(Path("s1.dxf"), d, "N1"), map, symbols);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(text, "Two poles of a power source are joined directly.");
    EXPECT_TRUE(map.empty());
}

TEST_F(GatherTest, ThreePoleSourceIsFollowedFromEachPole) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    std::string poles[3];
    const char* labels[] = {"R1", "S1", "T1"};
    for (int i = 0; i < 3; ++i) {
        const double x = 20.0 * i;
        poles[i] = HandleOf(b.symbol("NXFR", {x, 0}, Pole("PS3", labels[i], "L" + std::to_string(i + 1))));
        b.wire({x, 0}, {x, -20});
    }
    const std::string motor = HandleOf(b.symbol("COIL", {0, -20}, Device("M1", "COIL")));
    b.wire({0, -30}, {0, -40});
    Open({{"s1.dxf", &b}});
    const std::string s1 = Path("s1.dxf");
    SourceWiringMap map;
    EntityRefArray symbols;
    GatherSourceWiring3(Terminal(s1, poles[0], "L1"), Terminal(s1, poles[1], "L2"), Terminal(s1, poles[2], "L3"),
                        map, symbols);
    ASSERT_EQ(map.size(), 4u);
    // The wires of each pole's net, its own segment kept.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Holds(map[i][0].segments, 20.0 * i, 0, 20.0 * i, -20));
    EXPECT_TRUE(Holds(map[3][0].segments, 0, -30, 0, -40));
    EXPECT_EQ(map[3][0].endHandles, (std::vector<std::string>{poles[0], poles[1], poles[2]}));
    EXPECT_TRUE(Lists(symbols, s1, motor));
}

TEST(VisitedSymbolsTest, EmptyTextsAreNeverVisited) {
    VisitedSymbolSet visited;
    EXPECT_FALSE(FindSymbolInRefMap(visited, "/p/s1.dxf", ""));
    EXPECT_FALSE(FindSymbolInRefMap(visited, "", "2A"));
    EXPECT_TRUE(visited.empty());
    EXPECT_FALSE(FindSymbolInRefMap(visited, "/p/s1.dxf", "2A"));
    EXPECT_TRUE(FindSymbolInRefMap(visited, "/P/S1.DXF", "2a"));
}

} // namespace
