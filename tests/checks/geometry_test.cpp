// Segment tests, list operations and the wire path search.

#include "checks/WirePath.h"
#include "checks/WireSegments.h"
#include "extraction/NetConnectivity.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/product/project/WelkoServices.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Tests the plane geometry under the wiring checks: comparing segments within a tolerance, finding
// where lists touch, editing lists, and searching a path along wires from one point to another.
// Most tests feed small hand-made lists and compare with written results. Near the tolerance the
// expected answer is instead asked of the platform's own point and intersection tests, and the
// reading of reached segments is held against the path search. The tolerance is the global
// g_pointTolerance, which the fixture sets before and after each test.
XqGeLineSeg2d Seg(double x1, double y1, double x2, double y2) { return XqGeLineSeg2d({x1, y1}, {x2, y2}); }

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override { g_pointTolerance = 0.0001; }
    void TearDown() override {
        g_pointTolerance = 0.0001;
        // One test changes the product's tolerance as well, so both values are put back and no
        // later test inherits them.
        WELKONTG_SetPointTolerance(0);
    }
};

// The margin of 1e-9 is far below the wiring tolerance of 0.0001, so a corner that is merely close
// enough to count as touching does not pass. The size is asserted first because the loop indexes
// both lists.
void ExpectPoints(const PointList& actual, const PointList& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

TEST_F(GeometryTest, ResetPointToleranceTakesTheProductsTolerance) {
    WELKONTG_SetPointTolerance(0.05);
    // Copies the product's tolerance into g_pointTolerance, from which PointTolerance then fills
    // both of its fields.
    ResetPointTolerance();
    EXPECT_DOUBLE_EQ(g_pointTolerance, 0.05);
    const XqGeTol tol = PointTolerance();
    EXPECT_DOUBLE_EQ(tol.equalPoint, 0.05);
    EXPECT_DOUBLE_EQ(tol.equalVector, 0.05);
}

struct SameCase {
    const char* name;
    XqGeLineSeg2d a, b;
    bool same;
};

TEST_F(GeometryTest, IsSameSegmentInEitherDirectionWithinTheTolerance) {
    // The tolerance is 0.0001, so a shift of 0.00005 still matches and one of 0.001 does not. In
    // the last row both ends of b lie on the start of a; each end needs a partner of its own, so
    // this is no match.
    const SameCase cases[] = {
        {"identical", Seg(0, 0, 10, 0), Seg(0, 0, 10, 0), true},
        {"reversed", Seg(0, 0, 10, 0), Seg(10, 0, 0, 0), true},
        {"within tolerance", Seg(0, 0, 10, 0), Seg(0.00005, 0, 10, 0.00005), true},
        {"beyond tolerance", Seg(0, 0, 10, 0), Seg(0.001, 0, 10, 0), false},
        {"one end shared", Seg(0, 0, 10, 0), Seg(0, 0, 10, 5), false},
        {"start on start, other end reversed", Seg(0, 0, 10, 0), Seg(0, 0, 0, 0), false},
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(IsSameSegment(c.a, c.b), c.same) << c.name;
        // An unrelated segment comes first, so the search has to go on past a miss.
        EXPECT_EQ(HasSegment(c.a, {Seg(50, 50, 60, 60), c.b}), c.same) << c.name;
    }
    EXPECT_FALSE(HasSegment(Seg(0, 0, 1, 1), {}));
}

TEST_F(GeometryTest, ContainsIntAndAppendSegments) {
    EXPECT_TRUE(ContainsInt(3, {1, 2, 3}));
    EXPECT_FALSE(ContainsInt(4, {1, 2, 3}));
    EXPECT_FALSE(ContainsInt(0, {}));
    SegmentList to{Seg(0, 0, 1, 0)};
    AppendSegments({Seg(1, 0, 2, 0), Seg(2, 0, 3, 0)}, to);
    ASSERT_EQ(to.size(), 3u);
    // Index 2 holds the second appended segment: the existing one stays in front and the new ones
    // keep their order.
    EXPECT_TRUE(IsSameSegment(to[2], Seg(2, 0, 3, 0)));
}

// Holds two answers because the tests differ: AnyEndOnSegments looks for ends of a on b and
// depends on the order of its arguments, while SegmentListsTouch also accepts ends of b on a and
// plain crossings.
struct TouchCase {
    const char* name;
    SegmentList a, b;
    bool endOn;  // AnyEndOnSegments(a, b)
    bool touch;  // SegmentListsTouch(a, b)
};

TEST_F(GeometryTest, EndsOnSegmentsAndTouchingLists) {
    // The two T-junction rows are the same figure with the lists swapped. The end (5,0) of the
    // upright lies on the bar, but neither end of the bar lies on the upright, so endOn turns
    // false while touch stays true. The crossing meets at (5,5), where no segment ends.
    const TouchCase cases[] = {
        {"end on end", {Seg(0, 0, 10, 0)}, {Seg(10, 0, 10, 10)}, true, true},
        {"T-junction: end of a inside b", {Seg(5, 0, 5, 10)}, {Seg(0, 0, 10, 0)}, true, true},
        {"T-junction seen from the bar", {Seg(0, 0, 10, 0)}, {Seg(5, 0, 5, 10)}, false, true},
        {"crossing", {Seg(0, 0, 10, 10)}, {Seg(0, 10, 10, 0)}, false, true},
        {"apart", {Seg(0, 0, 10, 0)}, {Seg(0, 5, 10, 5)}, false, false},
        {"second segment of the list touches", {Seg(0, 0, 1, 0), Seg(20, 0, 30, 0)}, {Seg(30, 0, 30, 5)}, true, true},
        {"empty list", {}, {Seg(0, 0, 1, 0)}, false, false},
    };
    for (const TouchCase& c : cases) {
        EXPECT_EQ(AnyEndOnSegments(c.a, c.b), c.endOn) << c.name;
        EXPECT_EQ(SegmentListsTouch(c.a, c.b), c.touch) << c.name;
    }
}

TEST_F(GeometryTest, IndexOfTouchingListGivesTheFirstTouchingList) {
    const SegmentList s{Seg(0, 0, 10, 0)};
    // Lists 1 and 2 both touch s, one at its end (10,0) and one across (5,0); the lower index
    // wins.
    const std::vector<SegmentList> lists{{Seg(0, 5, 10, 5)}, {Seg(10, 0, 10, 5)}, {Seg(5, -5, 5, 5)}};
    EXPECT_EQ(IndexOfTouchingList(s, lists), 1);
    EXPECT_EQ(IndexOfTouchingList(s, {lists[0]}), -1);
    EXPECT_EQ(IndexOfTouchingList(s, {}), -1);
}

TEST_F(GeometryTest, RemoveSegmentAtPointRemovesOnlyTheFirstHolder) {
    // The point (5,0) lies on the first two segments, so removing one must leave the other, which
    // then moves to index 0.
    SegmentList list{Seg(0, 0, 10, 0), Seg(5, -5, 5, 5), Seg(20, 0, 30, 0)};
    RemoveSegmentAtPoint(list, {5, 0});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(IsSameSegment(list[0], Seg(5, -5, 5, 5)));
    // A point that no segment holds leaves the list unchanged.
    RemoveSegmentAtPoint(list, {100, 100});
    EXPECT_EQ(list.size(), 2u);
}

struct DuplicateCase {
    const char* name;
    SegmentList in;
    std::size_t expected;
};

TEST_F(GeometryTest, RemoveDuplicateSegmentsKeepsTheFirstOfEach) {
    const XqGeLineSeg2d a = Seg(0, 0, 1, 0), b = Seg(1, 0, 2, 0), c = Seg(2, 0, 3, 0);
    // The segment a drawn the other way round, which counts as a duplicate of a.
    const XqGeLineSeg2d ar = Seg(1, 0, 0, 0);
    const DuplicateCase cases[] = {
        {"no duplicates", {a, b, c}, 3},
        {"reversed duplicate in the middle", {a, ar, b, c}, 3},
        {"runs of duplicates", {a, a, a, b, b, c}, 3},
        // The last segment is compared too.
        {"duplicate at the end", {a, b, c, a}, 3},
        {"two segments alike", {a, ar}, 1},
        {"empty", {}, 0},
    };
    for (const DuplicateCase& dc : cases) {
        SegmentList list = dc.in;
        RemoveDuplicateSegments(list);
        EXPECT_EQ(list.size(), dc.expected) << dc.name;
        // The size alone could be right with the wrong segments removed, so no two of the
        // remaining ones may be alike.
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) EXPECT_FALSE(IsSameSegment(list[i], list[j])) << dc.name;
    }
    // The third entry repeats b and the last is a reversed, so b, a, c remain in the order of
    // their first appearance.
    SegmentList order{b, a, b, c, ar};
    RemoveDuplicateSegments(order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(IsSameSegment(order[0], b));
    EXPECT_TRUE(IsSameSegment(order[1], a));
    EXPECT_TRUE(IsSameSegment(order[2], c));
}

// The points expected are a, then the joint between each two successive wires, then b.
struct PathCase {
    const char* name;
    SegmentList segments;
    XqGePoint2d a, b;
    PointList points; // empty: no path
};

TEST_F(GeometryTest, WirePathPointsTable) {
    // An L: (0,0)-(10,0)-(10,10); a T branch at (5,0) going up; a crossing
    // wire (0,5)-(20,5) over the L's upright.
    const SegmentList l{Seg(0, 0, 10, 0), Seg(10, 0, 10, 10)};
    // A joint may be a shared end, a T or a crossing: the path through the crossing turns at
    // (10,5), where no wire ends. In the loop, two wires by way of (0,0) beat the four wires the
    // other way round. Where a lies on two wires the search starts on the first listed, so
    // reaching b on the second makes a appear twice, once as the start and once as the joint.
    const PathCase cases[] = {
        {"first segment already holds b", l, {1, 0}, {9, 0}, {{1, 0}, {9, 0}}},
        {"corner", l, {0, 0}, {10, 10}, {{0, 0}, {10, 0}, {10, 10}}},
        {"segments listed backwards", {Seg(10, 10, 10, 0), Seg(10, 0, 0, 0)}, {0, 0}, {10, 10},
         {{0, 0}, {10, 0}, {10, 10}}},
        {"T-junction", {Seg(0, 0, 10, 0), Seg(5, 0, 5, 10)}, {0, 0}, {5, 10}, {{0, 0}, {5, 0}, {5, 10}}},
        {"through a crossing", {Seg(0, 0, 10, 0), Seg(10, 0, 10, 10), Seg(0, 5, 20, 5)}, {0, 0}, {20, 5},
         {{0, 0}, {10, 0}, {10, 5}, {20, 5}}},
        {"shortest of two ways",
         {Seg(0, 0, 0, 10), Seg(0, 10, 10, 10), Seg(10, 10, 10, 0), Seg(0, 0, 10, 0)}, {0, 5}, {5, 0},
         {{0, 5}, {0, 0}, {5, 0}}},
        {"b on a later segment through a, not the first", {Seg(0, 0, 10, 0), Seg(0, 0, 0, 10)}, {0, 0}, {0, 10},
         {{0, 0}, {0, 0}, {0, 10}}},
        {"a on no segment", l, {50, 50}, {10, 10}, {}},
        {"b unreachable", {Seg(0, 0, 10, 0), Seg(20, 0, 30, 0)}, {0, 0}, {30, 0}, {}},
        {"no segments", {}, {0, 0}, {1, 0}, {}},
    };
    // The list begins with the marker (-1,-1). A path found is appended behind it, and a failed
    // search must leave the list as it was.
    auto expect = [](const PathCase& c, bool found, const PointList& points) {
        EXPECT_EQ(found, !c.points.empty());
        if (c.points.empty()) {
            ExpectPoints(points, {{-1, -1}});
        } else {
            PointList expected{{-1, -1}};
            expected.insert(expected.end(), c.points.begin(), c.points.end());
            ExpectPoints(points, expected);
        }
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        PointList points{{-1, -1}};
        const bool found = BuildWirePathPoints(c.segments, c.a, c.b, points);
        EXPECT_EQ(FindWirePath(c.segments, c.a, c.b).empty(), c.points.empty());
        expect(c, found, points);
    }
    // One scratch for every search, the cases forwards and then backwards:
    // what a larger or a failed search left in it changes no later path.
    WirePathScratch scratch;
    const std::size_t count = std::size(cases);
    for (std::size_t k = 0; k < 2 * count; ++k) {
        // With ten cases, k from 0 to 9 goes forwards and k from 10 to 19 maps to 9 down to 0.
        // Each case thus follows different neighbours in the two passes.
        const PathCase& c = cases[k < count ? k : 2 * count - 1 - k];
        SCOPED_TRACE(std::string(c.name) + (k < count ? " (scratch, forwards)" : " (scratch, backwards)"));
        PointList points{{-1, -1}};
        // The points are passed by reference and the search is evaluated before the body of expect
        // runs, so expect sees the filled list.
        expect(c, BuildWirePathPoints(c.segments, c.a, c.b, points, scratch), points);
    }
}

// A wire that meets the path's last one only near it, its own start moved
// off the last one's end or middle by about the tolerance, one way or both,
// at the origin and far out: the search steps onto it exactly when an end of it
// lies on the last wire or the two intersect, as the host's tests say, and
// so does the reading of what a point reaches.
TEST_F(GeometryTest, WirePathStepsOntoAWireNearTheToleranceExactlyWhenItMeets) {
    const double tol = PointTolerance().equalPoint;
    // The diagonal pairs test distance and not single coordinates: 0.7 on both axes is about 0.99
    // of the tolerance away, 0.72 about 1.02. The entries with y -5 start the upright wire below
    // the last one, so that it passes the end at the given gap instead of starting there.
    const double offsets[][2] = {
        {0, 0},           {0.99 * tol, 0},   {-0.99 * tol, 0},  {1.01 * tol, 0},   {-1.01 * tol, 0},
        {0, 0.99 * tol},  {0, -1.01 * tol},  {0, 1.01 * tol},   {0.7 * tol, 0.7 * tol},
        {0.72 * tol, 0.72 * tol}, {-0.72 * tol, -0.72 * tol}, {1.0000001 * tol, 0}, {0.9999999 * tol, 0},
        {3 * tol, -5},    {0.5 * tol, -5},   {-3 * tol, -5},
    };
    // Far from the origin doubles are coarse: near 3e8 they lie about 6e-8 apart, so offsets that
    // differ by 1e-11 become the same point. This is why the expected answer is computed for each
    // case and not written in a table.
    const double bases[][2] = {{0, 0}, {1e6, -1e6}, {-3e8, 2e8}, {123.456789, 0.001}};
    int meeting = 0, apart = 0;
    for (int along = 0; along < 2; ++along)
    for (const auto& base : bases) {
        for (const auto& off : offsets) {
            // Upright from near the end, or along the last wire from near its
            // middle (overlapping it, so that only an end on it joins them).
            const double x = base[0] + (along ? 5 : 10) + off[0], y = base[1] + off[1];
            const XqGeLineSeg2d last = Seg(base[0], base[1], base[0] + 10, base[1]);
            const XqGeLineSeg2d next = along ? Seg(x, y, x + 10, y) : Seg(x, y, x, y + 10);
            const XqGeTol t = PointTolerance();
            XqGePoint2d at;
            // The expected answer: an end of the new wire on the last one, or an intersection of
            // the two. It uses the same coordinates that the search receives, rounding included.
            const bool meets = XQRX10_PointOnCurve(next.end, last, t) || XQRX10_PointOnCurve(next.start, last, t) ||
                               XQRX10_SegmentIntersection(last, next, t, at);
            (meets ? meeting : apart)++;
            const SegmentList segments{last, next};
            // a is the far end of the last wire and b the far end of the next, so a path needs
            // both wires: its length is 2 or there is none.
            const XqGePoint2d a{base[0], base[1]}, b = next.end;
            SCOPED_TRACE(testing::Message() << (along ? "along, " : "upright, ") << "base " << base[0] << ","
                                            << base[1] << " off " << off[0] << "," << off[1]);
            EXPECT_EQ(FindWirePath(segments, a, b).size(), meets ? 2u : 0u);
            PointList points;
            EXPECT_EQ(BuildWirePathPoints(segments, a, b, points), meets);
            EXPECT_EQ(ReachedSegmentsHold(segments, WireSegmentsReachedFrom(segments, a), b), meets);
        }
    }
    // Both answers are asked for.
    EXPECT_GT(meeting, 16);
    EXPECT_GT(apart, 16);
}

// The path's ends moved off an L of two wires by about the tolerance, at the
// origin and far out: the search starts on the first wire that holds a and
// ends on the first that holds b, each exactly as the host's point test
// says, whichever of the two wires that is.
TEST_F(GeometryTest, WirePathEndsLieOnAWireExactlyAsTheHostsPointTestSays) {
    const double tol = PointTolerance().equalPoint;
    // The loops below pick the offsets of b by position, entries 0, 3, 1 and 11: none, just
    // outside, just inside and barely inside the tolerance. An entry inserted among them would
    // change what b is tried with.
    const double offsets[][2] = {
        {0, 0},          {0.99 * tol, 0},          {-0.99 * tol, 0},  {1.01 * tol, 0},  {-1.01 * tol, 0},
        {0, 0.99 * tol}, {0, -1.01 * tol},         {0, 1.01 * tol},   {0.7 * tol, 0.7 * tol},
        {0.72 * tol, 0.72 * tol}, {1.0000001 * tol, 0}, {0.9999999 * tol, 0}, {3 * tol, -5}, {-5, 0.5 * tol},
    };
    const double bases[][2] = {{0, 0}, {1e6, -1e6}, {-3e8, 2e8}, {123.456789, 0.001}};
    const XqGeTol t = PointTolerance();
    // Counts paths over both wires, searches without a path, and paths on one wire.
    int found = 0, missed = 0, single = 0;
    for (const auto& base : bases) {
        const XqGeLineSeg2d flat = Seg(base[0], base[1], base[0] + 10, base[1]);
        const XqGeLineSeg2d upright = Seg(base[0] + 10, base[1], base[0] + 10, base[1] + 10);
        const SegmentList segments{flat, upright};
        // a near the flat wire's start or near the corner; b near the
        // upright's top or near the flat wire's middle.
        for (const XqGePoint2d& aAt : {flat.start, flat.end})
            for (const XqGePoint2d& bAt : {upright.end, XqGePoint2d(base[0] + 5, base[1])})
                for (const auto& offA : offsets)
                    for (const auto& offB : {offsets[0], offsets[3], offsets[1], offsets[11]}) {
                        const XqGePoint2d a(aAt.x + offA[0], aAt.y + offA[1]), b(bAt.x + offB[0], bAt.y + offB[1]);
                        SCOPED_TRACE(testing::Message() << "base " << base[0] << "," << base[1] << " a " << a.x
                                                        << "," << a.y << " b " << b.x << "," << b.y);
                        // The first wire holding a; the path's length to the first wire holding b.
                        std::size_t first = 2;
                        // The value 2 stands for no wire yet; the loop stops at the first holder
                        // because the search must start on the first listed wire that holds a.
                        for (std::size_t i = 0; i < 2 && first == 2; ++i)
                            if (XQRX10_PointOnCurve(a, segments[i], t)) first = i;
                        std::size_t want = 0;
                        if (first != 2) {
                            // The starting wire is asked first, so a point near the corner that
                            // both wires hold gives a path of one wire. Otherwise the other wire
                            // is one step away over the shared corner, from either side.
                            if (XQRX10_PointOnCurve(b, segments[first], t)) want = 1;
                            else if (XQRX10_PointOnCurve(b, segments[1 - first], t)) want = 2;
                        }
                        (want == 0 ? missed : want == 1 ? single : found)++;
                        const SegmentList path = FindWirePath(segments, a, b);
                        // An assertion, since path[0] is read next.
                        ASSERT_EQ(path.size(), want);
                        if (want > 0) {
                            // The two wires have different starts, so equal starts prove which one
                            // the path begins with.
                            EXPECT_TRUE(path[0].start.x == segments[first].start.x &&
                                        path[0].start.y == segments[first].start.y);
                        }
                        PointList points;
                        EXPECT_EQ(BuildWirePathPoints(segments, a, b, points), want > 0);
                        if (want > 0) {
                            // One wire gives a and b; two wires add the corner between them.
                            ASSERT_EQ(points.size(), want == 1 ? 2u : 3u);
                            // Compared exactly: the path must begin and end with the points given,
                            // even where they lie slightly off the wire.
                            EXPECT_TRUE(points.front().x == a.x && points.front().y == a.y);
                            EXPECT_TRUE(points.back().x == b.x && points.back().y == b.y);
                        }
                    }
    }
    // Every answer is asked for.
    EXPECT_GT(found, 16);
    EXPECT_GT(missed, 16);
    EXPECT_GT(single, 16);
}

TEST_F(GeometryTest, WirePathIsTheChainOfSegmentsInOrder) {
    // Listed against the direction of travel and with a stray segment at the end: the path must
    // come out as entries 2, 1, 0 and leave the stray one out.
    const SegmentList segments{Seg(20, 0, 30, 0), Seg(10, 0, 20, 0), Seg(0, 0, 10, 0), Seg(50, 50, 60, 60)};
    const SegmentList path = FindWirePath(segments, {0, 0}, {30, 0});
    ASSERT_EQ(path.size(), 3u);
    EXPECT_TRUE(IsSameSegment(path[0], segments[2]));
    EXPECT_TRUE(IsSameSegment(path[1], segments[1]));
    EXPECT_TRUE(IsSameSegment(path[2], segments[0]));
}

TEST_F(GeometryTest, LabelledPathKeepsLabels) {
    // The wires are listed in reverse, so the labels have to move with their segments when the
    // path is put in order.
    const LabelledSegmentList segments{{Seg(10, 0, 10, 10), "WIRE_B"}, {Seg(0, 0, 10, 0), "WIRE_A"}};
    const LabelledSegmentList path = FindLabelledWirePath(segments, {0, 0}, {10, 10});
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].label, "WIRE_A");
    EXPECT_EQ(path[1].label, "WIRE_B");
}

struct NamedCase {
    const char* name;
    std::vector<std::string> labels; // of the three segments of a U
    // The runs of points left after the cut, in path order; empty when every wire is excluded.
    std::vector<PointList> pieces;
};

TEST_F(GeometryTest, NamedPathIsCutAtExcludedLayers) {
    // A U from (0,10) down to (0,0), across to (10,0), up to (10,10).
    const PointList corners{{0, 10}, {0, 0}, {10, 0}, {10, 10}};
    // Each excluded segment ends the current piece and the next kept one starts a new piece at its
    // own corner, so excluding the middle gives (0,10)-(0,0) and (10,0)-(10,10). The lower-case
    // "wire_plc" is cut by "*_PLC" too, so the pattern ignores case.
    const NamedCase cases[] = {
        {"nothing excluded", {"WIRE", "WIRE", "WIRE"}, {{{0, 10}, {0, 0}, {10, 0}, {10, 10}}}},
        {"middle excluded: one piece on each side", {"WIRE", "WIRE_PLC", "WIRE"},
         {{{0, 10}, {0, 0}}, {{10, 0}, {10, 10}}}},
        {"first excluded", {"WIRE_PLC", "WIRE", "WIRE"}, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"last excluded", {"WIRE", "WIRE", "wire_plc"}, {{{0, 10}, {0, 0}, {10, 0}}}},
        {"all excluded", {"WIRE_PLC", "WIRE_PLC", "WIRE_PLC"}, {}},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LabelledSegmentList segments;
        for (std::size_t i = 0; i < 3; ++i) segments.push_back({XqGeLineSeg2d(corners[i], corners[i + 1]), c.labels[i]});
        std::vector<PointList> pieces;
        // The result tells whether a path exists, not whether any of it is kept: with all three
        // segments excluded it is still true and the pieces are empty.
        ASSERT_TRUE(BuildNamedWirePathPoints(segments, {0, 10}, {10, 10}, pieces, {"*_PLC"}));
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) ExpectPoints(pieces[i], c.pieces[i]);
    }
    std::vector<PointList> pieces;
    // The start (5,5) lies on no segment, so there is no path and the result is false.
    EXPECT_FALSE(BuildNamedWirePathPoints({{Seg(0, 0, 1, 0), "WIRE"}}, {5, 5}, {1, 0}, pieces, {}));
    EXPECT_TRUE(pieces.empty());
}

} // namespace

namespace {

// One reading of what a point reaches answers as the path search does, for
// every end point: an L with a T on it, a separate piece, a crossing.
TEST_F(GeometryTest, ReachedSegmentsAgreeWithThePathSearch) {
    // Three groups that do not meet: entries 0 to 2 are the L with its T, 3 and 4 cross at
    // (50,-10), and 5 lies alone, 10 below the end of the L's upright.
    const SegmentList segments{{{0, 0}, {0, -20}},   {{0, -20}, {30, -20}}, {{15, -20}, {15, -40}},
                               {{50, 0}, {50, -20}}, {{40, -10}, {60, -10}}, {{-5, -30}, {5, -30}}};
    const XqGePoint2d starts[] = {{0, 0}, {15, -40}, {50, -20}, {0, -30}, {100, 100}};
    const XqGePoint2d ends[] = {{0, 0},    {30, -20},  {15, -30}, {60, -10}, {40, -10},
                                {-5, -30}, {100, 100}, {0, -10},  {50, 0}};
    for (const XqGePoint2d& a : starts) {
        // Read once for each start and then used for all nine ends, whereas the path search runs
        // anew for every pair.
        const std::vector<bool> reached = WireSegmentsReachedFrom(segments, a);
        for (const XqGePoint2d& b : ends) {
            PointList points;
            EXPECT_EQ(ReachedSegmentsHold(segments, reached, b), BuildWirePathPoints(segments, a, b, points))
                << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
        }
    }
    const std::vector<bool> fromL = WireSegmentsReachedFrom(segments, {0, 0});
    // The flags stand in the order of the segments, and the T branch counts as reached although it
    // is not on the way along the L.
    EXPECT_EQ(fromL, (std::vector<bool>{true, true, true, false, false, false}));
}

} // namespace
