// Automatic links between equally named wires over the drawings of a
// project.

#include "route_search_fixture.h"

#include "checks/AutoSheetLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using chktest::CheckTest;

// Table test of OrderWireEnds. A row gives a net's segments and the points where something is
// connected; the ends left over must come back as records in a fixed order, or as an empty list
// where the net is not usable.
TEST(WireEndsTest, FreeEndsOfANet) {
    using S = XqGeLineSeg2d;
    using Pt = XqGePoint2d;
    // Expected record. In the rows with one free end, forward is true when that end lies to the
    // right of or below the connected one, and false when it lies to the left or above.
    struct End {
        double x, y;
        bool forward;
    };
    struct Case {
        const char* what;
        std::vector<S> segments;
        std::vector<Pt> connections;
        std::vector<End> ends;
    };
    // In the row with two equal flags, (100, 0) is a right end and (50, -50) a lower end, so by
    // the rows before it both would be forward. The first is expected turned to false, so that one
    // end enters the net and the other leaves it. In the T-junction row, (50, 0) ends one segment
    // inside another; that leaves (50, -60) as the single free end.
    const Case cases[] = {
        {"rightwards", {S(Pt(0, 0), Pt(100, 0))}, {Pt(0, 0)}, {{100, 0, true}}},
        {"leftwards", {S(Pt(0, 0), Pt(100, 0))}, {Pt(100, 0)}, {{0, 0, false}}},
        {"downwards", {S(Pt(0, 0), Pt(0, -50))}, {Pt(0, 0)}, {{0, -50, true}}},
        {"upwards", {S(Pt(0, 0), Pt(0, -50))}, {Pt(0, -50)}, {{0, 0, false}}},
        {"two equal flags: the first comes, the second leads on",
         {S(Pt(0, 0), Pt(100, 0)), S(Pt(50, 0), Pt(50, -50))},
         {Pt(0, 0)},
         {{100, 0, false}, {50, -50, true}}},
        {"a T-junction drawn without a connection point is no free end",
         {S(Pt(0, 0), Pt(100, 0)), S(Pt(100, 0), Pt(100, -50)), S(Pt(50, -60), Pt(50, 0))},
         {Pt(0, 0), Pt(100, -50)},
         {{50, -60, true}}},
        {"three free ends: none", {S(Pt(0, 0), Pt(100, 0)), S(Pt(50, 0), Pt(50, -50))}, {}, {}},
        {"symbols on both sides: none", {S(Pt(0, 0), Pt(100, 0))}, {Pt(0, 0), Pt(100, 0)}, {}},
    };
    for (const Case& c : cases) {
        WireEndList ends;
        OrderWireEnds(c.segments, c.connections, "d.dxf", WireNetItem(), ends);
        // The sizes must agree before the loop indexes both lists. A mismatch ends the whole test,
        // so later rows are then not run; the row's text in the message tells which one failed.
        ASSERT_EQ(ends.size(), c.ends.size()) << c.what;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            EXPECT_NEAR(ends[i].point.x, c.ends[i].x, 1e-9) << c.what;
            EXPECT_NEAR(ends[i].point.y, c.ends[i].y, 1e-9) << c.what;
            EXPECT_EQ(ends[i].forward, c.ends[i].forward) << c.what;
            EXPECT_EQ(ends[i].drawingPath, "d.dxf");
        }
    }
}

// Fixture for the whole path from drawn sheets to links: helpers draw named wires, OpenAndLink
// runs the pass, and the tests read forwardLinks, backwardLinks and freeEnds from the context.
class AutoSheetLinksTest : public chktest::RouteSearchTest {
protected:
    void SetUp() override {
        RouteSearchTest::SetUp();
        // The version decides whether links are built at all: with "9.5" and no flag set, the pass
        // leaves the link tables empty.
        project->version("21.0");
    }
    // The drawings in project order, scanned, the links built.
    void OpenAndLink(const std::vector<std::pair<std::string, SymbolDrawingBuilder*>>& sheets) {
        // The order of `sheets` matters: it is the project order, and it decides which of two nets
        // becomes the start of a link.
        Open(sheets);
        PrepareAutoFromTo(context);
    }
    // A coil at `at` and a wire from its first pin to `to`, named.
    static void NamedWire(SymbolDrawingBuilder& b, XqGePoint2d at, XqGePoint2d to, const std::string& name) {
        // The coil occupies the end at `at`, which leaves `to` as the free end. Swapping the two
        // points therefore moves the free end to the other side of the same wire.
        b.symbol("COIL", at, {{"IDENT", "SQ"}, {"RELAY", "COIL"}});
        b.wire(at, to);
        // The name sits one unit above the middle of the wire, at (50, 1) for a wire from (0, 0)
        // to (100, 0). The tests look the net up at the middle itself.
        b.wireName(XqGePoint2d((at.x + to.x) / 2, (at.y + to.y) / 2 + 1), name);
    }
};

// The names differ in case, "L1" and "l1", so a link here also shows that names are matched
// without regard to case. The second pass swaps the sheets and expects the link to turn round with
// them.
TEST_F(AutoSheetLinksTest, FreeEndsOfEquallyNamedWiresOnTwoSheetsAreLinkedInProjectOrder) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "second sheet first" : "first sheet first");
        SymbolDrawingBuilder s1, s2;
        DefineBlocks(s1);
        DefineBlocks(s2);
        NamedWire(s1, {0, 0}, {100, 0}, "L1");   // free at the right edge
        NamedWire(s2, {100, 0}, {0, 0}, "l1");   // free at the left edge
        if (reversed) OpenAndLink({{"s2.dxf", &s2}, {"s1.dxf", &s1}});
        else OpenAndLink({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
        const WireNetItem first = NetAt("s1.dxf", {50, 0});
        const WireNetItem second = NetAt("s2.dxf", {50, 0});
        ASSERT_TRUE(first && second);
        // The head is the net on the sheet that comes first in the project, whichever side its
        // free end is on.
        const WireNetItem head = reversed ? second : first;
        const WireNetItem tail = reversed ? first : second;
        // The sizes are checked before the lookups below, because operator[] on a map adds an
        // entry for a key it does not find.
        ASSERT_EQ(context.forwardLinks.size(), 1u);
        ASSERT_EQ(context.backwardLinks.size(), 1u);
        EXPECT_EQ(context.forwardLinks[head].net, tail);
        EXPECT_EQ(context.backwardLinks[tail].net, head);
        // A link holds the point where it arrives, not where it leaves. In the first pass the tail
        // is the net of s2, free at x = 0; in the second it is the net of s1, free at x = 100.
        EXPECT_NEAR(context.forwardLinks[head].point.x, reversed ? 100 : 0, 1e-9);
        EXPECT_EQ(context.freeEnds[first].size(), 1u);
        EXPECT_EQ(context.freeEnds[second].size(), 1u);
        // The next pass needs a project of its own, and the version must be set again because
        // SetUp runs once per test, not once per pass.
        NewProject(reversed ? "projB" : "projA");
        project->version("21.0");
    }
}

// One contact with a sheet jump takes the name out of linking on all sheets, not just on the sheet
// with the jump.
TEST_F(AutoSheetLinksTest, NameTouchingASheetJumpIsNeverLinked) {
    SymbolDrawingBuilder s1, s2, s3;
    DefineBlocks(s1);
    DefineBlocks(s2);
    DefineBlocks(s3);
    NamedWire(s1, {0, 0}, {100, 0}, "L1");
    NamedWire(s2, {100, 0}, {0, 0}, "L1");
    // On a third sheet L1 runs into a sheet jump: without the jump it would
    // continue the chain there.
    s3.symbol("NXFR", {0, -50}, {{"IDENT", "NXTO"}});
    // The wire starts at the insertion point of the jump symbol, which is what brings the net into
    // contact with it.
    s3.wire({0, -50}, {60, -50});
    s3.wireName({30, -49}, "L1");
    // L2 is the control pair on the same two sheets: its link shows that the pass ran and that L1
    // alone was left out.
    NamedWire(s1, {0, -100}, {100, -100}, "L2");
    NamedWire(s2, {100, -100}, {0, -100}, "L2");
    OpenAndLink({{"s1.dxf", &s1}, {"s2.dxf", &s2}, {"s3.dxf", &s3}});
    // count() is used for the absent keys since it does not insert them, which would spoil the
    // size checked at the end.
    EXPECT_FALSE(context.forwardLinks.count(NetAt("s1.dxf", {50, 0})));
    EXPECT_FALSE(context.freeEnds.count(NetAt("s1.dxf", {50, 0})));
    EXPECT_EQ(context.forwardLinks[NetAt("s1.dxf", {50, -100})].net, NetAt("s2.dxf", {50, -100}));
    EXPECT_EQ(context.forwardLinks.size(), 1u);
}

// Two nets of a name on one sheet can pair up as start and end; with three there is no clear
// pairing, so the name gets no link at all.
TEST_F(AutoSheetLinksTest, OneSheetLinksTwoNetsOfANameButNotThree) {
    SymbolDrawingBuilder two, three;
    DefineBlocks(two);
    DefineBlocks(three);
    NamedWire(two, {0, 0}, {100, 0}, "A");
    // The coil is at x = 300, so the free end is at x = 200 and faces the free end at x = 100 of
    // the first wire: one end leads out, the other leads in.
    NamedWire(two, {300, 0}, {200, 0}, "A");
    // The three wires are all free at x = 100, so none of them offers an end that leads in.
    for (double y : {0.0, -50.0, -100.0}) NamedWire(three, {0, y}, {100, y}, "B");
    OpenAndLink({{"two.dxf", &two}, {"three.dxf", &three}});
    const WireNetItem a1 = NetAt("two.dxf", {50, 0});
    const WireNetItem a2 = NetAt("two.dxf", {250, 0});
    ASSERT_EQ(context.forwardLinks.size(), 1u);
    EXPECT_EQ(context.forwardLinks[a1].net, a2);
    EXPECT_EQ(context.backwardLinks[a2].net, a1);
}

// On s1 the coil holds (0, 0), and the two branches add (50, -40) and (30, 40) to the free end at
// (100, 0). That makes three, so the net is dropped.
TEST_F(AutoSheetLinksTest, NetWithThreeFreeEndsTakesNoPart) {
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    NamedWire(s1, {0, 0}, {100, 0}, "L1");
    s1.wire({50, 0}, {50, -40});
    s1.wire({30, 0}, {30, 40});
    NamedWire(s2, {100, 0}, {0, 0}, "L1");
    NamedWire(s1, {0, -100}, {100, -100}, "L2");
    NamedWire(s2, {100, -100}, {0, -100}, "L2");
    OpenAndLink({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
    EXPECT_FALSE(context.freeEnds.count(NetAt("s1.dxf", {10, 0})));
    // The net on s2 is sound by itself, but without a partner of its name it is not entered in
    // freeEnds either.
    EXPECT_FALSE(context.freeEnds.count(NetAt("s2.dxf", {50, 0})));
    ASSERT_EQ(context.forwardLinks.size(), 1u) << "only L2";
    EXPECT_EQ(context.forwardLinks.begin()->first, NetAt("s1.dxf", {50, -100}));
}

TEST_F(AutoSheetLinksTest, BuiltOnlyFromVersion21OrWithTheFlag) {
    // Replaces the "21.0" set by SetUp before the first pass runs.
    project->version("9.5");
    SymbolDrawingBuilder s1, s2;
    DefineBlocks(s1);
    DefineBlocks(s2);
    NamedWire(s1, {0, 0}, {100, 0}, "L1");
    NamedWire(s2, {100, 0}, {0, 0}, "L1");
    OpenAndLink({{"s1.dxf", &s1}, {"s2.dxf", &s2}});
    EXPECT_TRUE(context.forwardLinks.empty());
    ASSERT_TRUE(os::SetMachineDword("SOFTWARE\\Tervane\\Parameters\\BypassVerChk", "TvkAutoFromTo", 1));
    // The pass is repeated on the same context without opening the sheets again, so the flag is
    // the one thing that differs from the run that gave no links.
    PrepareAutoFromTo(context);
    EXPECT_EQ(context.forwardLinks.size(), 1u);
    // Turned off again so that the setting does not stay on after the test.
    ASSERT_TRUE(os::SetMachineDword("SOFTWARE\\Tervane\\Parameters\\BypassVerChk", "TvkAutoFromTo", 0));
}

} // namespace

namespace {

// The merge of one drawing's chains into the project's, as a table: each end
// list is one free end, named by its x and drawing.
TEST(WireEndsTest, MergeOfOneDrawingIntoTheProject) {
    // One free end in short form. Its x doubles as its identity, so the rows can show which ends
    // survived and in what order.
    struct E {
        double x;
        bool forward;
        const char* path;
    };
    // Wraps each end in a list of its own, as a net with a single free end would give. The net
    // items stay empty because the comparison below does not look at them.
    auto Lists = [](const std::vector<E>& ends) {
        std::vector<WireEndList> lists;
        for (const E& e : ends) lists.push_back({WireEndRecord{e.forward, XqGePoint2d(e.x, 0), WireNetItem(), e.path}});
        return lists;
    };
    struct Case {
        const char* what;
        std::vector<E> project;  // empty: the name is new
        std::vector<E> drawing;
        std::vector<E> expected;
    };
    // In the row where the drawing's one end comes in, end 2 of "b" is forward like end 1 already
    // stored, yet it is expected as false: the stored end leads out, so the new one has to lead
    // in. Rows that skip a drawing expect the project's lists unchanged, which for a new name
    // means none.
    const Case cases[] = {
        {"new: exit end first, entry end last", {}, {{1, true, "a"}, {2, false, "a"}}, {{1, true, "a"}, {2, false, "a"}}},
        {"new: the ends are put in order", {}, {{1, false, "a"}, {2, true, "a"}}, {{2, true, "a"}, {1, false, "a"}}},
        {"new: two exit ends skip the drawing", {}, {{1, true, "a"}, {2, true, "a"}, {3, true, "a"}}, {}},
        {"known: the drawing's one end comes in", {{1, true, "a"}}, {{2, true, "b"}}, {{1, true, "a"}, {2, false, "b"}}},
        {"known: entry and exit end skip the drawing",
         {{1, true, "a"}},
         {{2, false, "b"}, {3, true, "b"}},
         {{1, true, "a"}}},
        {"known, closed over two drawings: skipped",
         {{1, true, "a"}, {2, false, "b"}},
         {{3, true, "c"}},
         {{1, true, "a"}, {2, false, "b"}}},
        {"new: a third single end after an exit and an entry end skips the drawing",
         {},
         {{1, true, "a"}, {30, false, "a"}, {40, false, "a"}},
         {}},
    };
    for (const Case& c : cases) {
        WireNameTable project;
        // The key is left out for an empty project column, so that the merge meets a name it does
        // not know rather than a known name without ends.
        if (!c.project.empty()) project["N"] = Lists(c.project);
        WireNameTable drawing;
        drawing["N"] = Lists(c.drawing);
        MergeWireEndsByName(drawing, project);
        // The paths in `got` point into the strings held by `project`, so `project` must stay
        // unchanged until the comparison is done. Reading project["N"] after a skipped drawing
        // gives an empty list, which matches an empty `expected`.
        std::vector<E> got;
        for (const WireEndList& list : project["N"])
            got.push_back({list[0].point.x, list[0].forward, list[0].drawingPath.c_str()});
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.what << " #" << i;
            EXPECT_EQ(got[i].forward, c.expected[i].forward) << c.what << " #" << i;
            EXPECT_STREQ(got[i].path, c.expected[i].path) << c.what << " #" << i;
        }
    }
}

// Lists of two free ends sit between the first and the last position, left
// to right by their first end.
TEST(WireEndsTest, MiddleListsOfAChainInReadingOrder) {
    // A list with one end takes an outer place: first when its end leads out, last when it leads
    // in.
    auto One = [](double x, double y, bool forward) {
        return WireEndList{WireEndRecord{forward, XqGePoint2d(x, y), WireNetItem(), "a"}};
    };
    // The two ends lie 5 apart in x; the first one, at x, is the one that counts for the order.
    auto Two = [](double x, double y) {
        return WireEndList{WireEndRecord{false, XqGePoint2d(x, y), WireNetItem(), "a"},
                           WireEndRecord{true, XqGePoint2d(x + 5, y), WireNetItem(), "a"}};
    };
    WireNameTable drawing;
    // The input is out of order on purpose: the rightmost end must go to the front and the
    // leftmost to the back, against the left-to-right order of the lists between them.
    drawing["N"] = {Two(50, 0), One(0, 0, false), Two(20, 0), Two(20, 10), One(90, 0, true)};
    WireNameTable project;
    MergeWireEndsByName(drawing, project);
    std::vector<std::pair<double, double>> firsts;
    for (const WireEndList& list : project["N"]) firsts.emplace_back(list[0].point.x, list[0].point.y);
    // The lists starting at x = 20 tie, and the higher one, at y = 10, comes before the one at y =
    // 0; x = 50 follows. The outer places go to 90, which leads out, and 0, which leads in.
    const std::vector<std::pair<double, double>> expected{{90, 0}, {20, 10}, {20, 0}, {50, 0}, {0, 0}};
    EXPECT_EQ(firsts, expected);
}

} // namespace
