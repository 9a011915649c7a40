/*
 * Exercises the geometry helpers from vector angles up to bounding boxes, mostly by walking tables
 * of inputs that lie just inside and just outside a limit. Tolerant functions take an explicit
 * tolerance, here usually kTol, or fall back on a default shared by the whole process. Tests that
 * change that default run under a fixture that restores it, so the order of tests does not matter.
 * Free functions and the matching member functions are held to the same expected results.
 */
#include "platform/cad/core/XqGeometryOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const XqGeTol kTol{0.0002, 0.0002}; // the simulator's point tolerance in both parts

XqGeLineSeg2d seg(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

// The default tolerance outlives a single test. Resetting it in TearDown also covers a test that
// ends with a changed value, as PointArrayContains does with 0.001.
class DefaultToleranceGuard : public ::testing::Test {
protected:
    void TearDown() override { XqResetDefaultTolerance(); }
};

TEST(XqGeometry, VectorAngleCoversTheFullTurn) {
    struct Case { double x, y, angle; };
    // Angles run counter-clockwise from the positive x axis, so (0, -1) is 3*pi/2 and not -pi/2.
    // The zero vector has no direction and gives 0.
    const Case cases[] = {
        {1, 0, 0.0},         {1, 1, kPi / 4},   {0, 1, kPi / 2},  {-1, 0, kPi},
        {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4}, {0, 0, 0.0},   {1, -0.0, 0.0},
        {1, -1e-300, 0.0},   // rounds up to 2*pi: must come back into range as 0
    };
    for (const Case& c : cases) {
        const double a = XQRX10_Vector2dAngle({c.x, c.y});
        EXPECT_NEAR(a, c.angle, 1e-12) << c.x << "," << c.y;
        // The near check alone would accept a tiny negative angle such as -1e-300 as 0, so the
        // half-open range [0, 2*pi) is checked separately.
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * kPi);
    }
}

TEST(XqGeometry, LengthsAndDistances) {
    EXPECT_DOUBLE_EQ(XqGeVector2d(3, 4).length(), 5.0);
    // 4 + 9 + 36 = 49, so the root is a whole number and no rounding blurs the comparison.
    EXPECT_DOUBLE_EQ(XqGeVector3d(2, 3, 6).length(), 7.0);
    EXPECT_DOUBLE_EQ(XQRX10_PointDistance(XqGePoint2d(1, 1), XqGePoint2d(4, 5)), 5.0);
    EXPECT_DOUBLE_EQ(XQRX10_PointDistance(XqGePoint3d(0, 0, 0), XqGePoint3d(2, 3, 6)), 7.0);
    EXPECT_DOUBLE_EQ(seg(0, 0, 3, 4).length(), 5.0);
    EXPECT_DOUBLE_EQ(XqGeVector3d::kZAxis.z, 1.0);
}

TEST_F(DefaultToleranceGuard, PointsEqualUsesGivenOrDefaultTolerance) {
    struct Case { XqGePoint2d a, b; bool withTol, withDefault; };
    // The diagonal cases separate distance from a per-coordinate check: 0.00014 on both axes is
    // about 0.000198 away and equal, while 0.00015 on both is about 0.000212 away and not equal,
    // though each coordinate alone is below 0.0002.
    const Case cases[] = {
        {{0, 0}, {0, 0}, true, true},
        {{0, 0}, {0.0002, 0}, true, false},        // exactly at the tolerance: equal
        {{0, 0}, {0.00021, 0}, false, false},
        {{0, 0}, {0.00014, 0.00014}, true, false}, // distance, not per coordinate
        {{0, 0}, {0.00015, 0.00015}, false, false},
        {{5, 5}, {5 + 5e-11, 5}, true, true},      // within 1e-10
        {{5, 5}, {5 + 1e-9, 5}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XQRX10_PointsEqual(c.a, c.b, kTol), c.withTol) << c.b.x << "," << c.b.y;
        EXPECT_EQ(XQRX10_PointsEqual(c.a, c.b), c.withDefault) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.a.isEqualTo(c.b), c.withDefault);
    }
    EXPECT_TRUE(XQRX10_PointsEqual(XqGePoint3d(1, 2, 3), XqGePoint3d(1, 2, 3.0001), kTol));
    EXPECT_FALSE(XQRX10_PointsEqual(XqGePoint3d(1, 2, 3), XqGePoint3d(1, 2, 3.0001)));

    // The built-in values are read before the default is changed. The distance 0.005 then tells
    // the two states apart: it is under 0.01 but far above 1e-10.
    EXPECT_DOUBLE_EQ(XQRX10_DefaultTolerance().equalPoint, 1e-10);
    EXPECT_DOUBLE_EQ(XQRX10_DefaultTolerance().equalVector, 1e-12);
    XqSetDefaultTolerance({0.01, 0.01});
    EXPECT_TRUE(XQRX10_PointsEqual(XqGePoint2d(0, 0), XqGePoint2d(0.005, 0)));
    XqResetDefaultTolerance();
    EXPECT_FALSE(XQRX10_PointsEqual(XqGePoint2d(0, 0), XqGePoint2d(0.005, 0)));
}

TEST_F(DefaultToleranceGuard, PointArrayContains) {
    const XqGePoint2dArray points{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_TRUE(XQRX10_PointArrayContains(points, {10, 0}));
    // The nearest point, (10, 0), is 0.0001 away: too far for the default 1e-10, near enough for
    // kTol's 0.0002.
    EXPECT_FALSE(XQRX10_PointArrayContains(points, {10.0001, 0}));
    EXPECT_TRUE(XQRX10_PointArrayContains(points, {10.0001, 0}, kTol));
    EXPECT_FALSE(XQRX10_PointArrayContains(points, {5, 5}, kTol));
    EXPECT_FALSE(XQRX10_PointArrayContains({}, {0, 0}));
    XqSetDefaultTolerance({0.001, 0.001});
    EXPECT_TRUE(XQRX10_PointArrayContains(points, {10.0001, 0})); // follows the default
}

TEST(XqGeometry, PointOnCurve) {
    const XqGeLineSeg2d s = seg(0, 0, 10, 0);
    struct Case { XqGePoint2d p; bool on; const char* what; };
    // Points past an end are measured to that end, not to the endless line, which is why (20, 0)
    // is off. The last case is 0.00015 too far along and 0.00015 aside, together about 0.000212
    // from (10, 0), so it is off as well.
    const Case cases[] = {
        {{5, 0}, true, "inside"},
        {{0, 0}, true, "start"},
        {{10, 0}, true, "end"},
        {{5, 0.0002}, true, "at tolerance beside"},
        {{5, 0.0003}, false, "beyond tolerance beside"},
        {{10.0001, 0}, true, "just past the end"},
        {{10.001, 0}, false, "past the end on the line"},
        {{-0.001, 0}, false, "before the start on the line"},
        {{20, 0}, false, "far along the line"},
        {{10.00015, 0.00015}, false, "diagonal past the corner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XQRX10_PointOnCurve(c.p, s, kTol), c.on) << c.what;
        EXPECT_EQ(s.isOn(c.p, kTol), c.on) << c.what;
    }
    // A degenerate segment is its start point.
    EXPECT_TRUE(XQRX10_PointOnCurve({1, 1.0001}, seg(1, 1, 1, 1), kTol));
    EXPECT_FALSE(XQRX10_PointOnCurve({1, 1.001}, seg(1, 1, 1, 1), kTol));
    // Slanted segment.
    EXPECT_TRUE(XQRX10_PointOnCurve({2, 2}, seg(0, 0, 4, 4), kTol));
    // The distance counts at right angles to the segment: 0.001 in y is about 0.0007 from the
    // diagonal, still more than 0.0002.
    EXPECT_FALSE(XQRX10_PointOnCurve({2, 2.001}, seg(0, 0, 4, 4), kTol));
}

TEST(XqGeometry, CurveStartAndEndPoints) {
    // Four different coordinates make a swap of ends or of axes show up.
    const XqGeLineSeg2d s = seg(1, 2, 3, 4);
    EXPECT_DOUBLE_EQ(XQRX10_CurveStartPoint(s).x, 1);
    EXPECT_DOUBLE_EQ(XQRX10_CurveStartPoint(s).y, 2);
    EXPECT_DOUBLE_EQ(XQRX10_CurveEndPoint(s).x, 3);
    EXPECT_DOUBLE_EQ(XQRX10_CurveEndPoint(s).y, 4);
}

// One pair of segments with the answers of both functions. An intersection needs a single common
// point, whereas the pair test also holds for segments that overlap along a stretch, so intersects
// implies meet but not the reverse.
struct SegCase {
    const char* what;
    XqGeLineSeg2d a, b;
    bool intersects;       // XQRX10_SegmentIntersection
    XqGePoint2d at;        // expected point when it does
    bool meet;             // XQRX10_SegmentPairTest
};

TEST(XqGeometry, SegmentIntersectionAndPairTest) {
    // Collinear segments that share just an end have one common point and intersect; once they
    // overlap there is no single point and only the pair test holds. Gaps follow the tolerance:
    // 0.0001 still touches, 0.001 does not. The shallow tips are about 0.00014 apart and so touch.
    const SegCase cases[] = {
        {"proper cross", seg(0, 0, 10, 10), seg(0, 10, 10, 0), true, {5, 5}, true},
        {"perpendicular cross", seg(0, 5, 10, 5), seg(3, 0, 3, 10), true, {3, 5}, true},
        {"T junction", seg(0, 0, 10, 0), seg(4, 0, 4, 5), true, {4, 0}, true},
        {"T junction short by tolerance", seg(0, 0, 10, 0), seg(4, 0.0001, 4, 5), true, {4, 0}, true},
        {"T junction gap", seg(0, 0, 10, 0), seg(4, 0.001, 4, 5), false, {}, false},
        {"end to end at a corner", seg(0, 0, 10, 0), seg(10, 0, 10, 10), true, {10, 0}, true},
        {"end to end within tolerance", seg(0, 0, 10, 0), seg(10.0001, 0, 10.0001, 10), true, {10, 0}, true},
        {"crossing of the lines outside", seg(0, 0, 1, 0), seg(5, -1, 5, 1), false, {}, false},
        {"parallel apart", seg(0, 0, 10, 0), seg(0, 1, 10, 1), false, {}, false},
        {"parallel within tolerance overlap", seg(0, 0, 10, 0), seg(2, 0.0001, 8, 0.0001), false, {}, true},
        {"collinear overlap", seg(0, 0, 10, 0), seg(5, 0, 15, 0), false, {}, true},
        {"collinear inside", seg(0, 0, 10, 0), seg(2, 0, 3, 0), false, {}, true},
        {"collinear end to end", seg(0, 0, 10, 0), seg(10, 0, 20, 0), true, {10, 0}, true},
        {"collinear end to end reversed", seg(0, 0, 10, 0), seg(20, 0, 10, 0), true, {10, 0}, true},
        {"collinear gap", seg(0, 0, 10, 0), seg(10.01, 0, 20, 0), false, {}, false},
        {"shallow angle touching tips", seg(0, 0, 10, 0), seg(10.0001, 0.0001, 20, 1), true, {10.0001, 0.0001}, true},
        {"degenerate on segment", seg(0, 0, 10, 0), seg(3, 0, 3, 0), true, {3, 0}, true},
        {"degenerate off segment", seg(0, 0, 10, 0), seg(3, 1, 3, 1), false, {}, false},
        {"degenerate first", seg(3, 0, 3, 0), seg(0, 0, 10, 0), true, {3, 0}, true},
    };
    for (const SegCase& c : cases) {
        // No case has its intersection here, so a write to the output shows up when the function
        // returns false.
        XqGePoint2d at{-999, -999};
        EXPECT_EQ(XQRX10_SegmentIntersection(c.a, c.b, kTol, at), c.intersects) << c.what;
        if (c.intersects) {
            // Where two ends touch within tolerance, either may be reported, for example x = 10 or
            // 10.0001. The slack of 0.0003 admits both.
            EXPECT_NEAR(at.x, c.at.x, 0.0003) << c.what;
            EXPECT_NEAR(at.y, c.at.y, 0.0003) << c.what;
        } else {
            EXPECT_EQ(at.x, -999) << c.what << ": point written without an intersection";
        }
        // Symmetric in its two segments.
        EXPECT_EQ(XQRX10_SegmentIntersection(c.b, c.a, kTol, at), c.intersects) << c.what << " (swapped)";
        EXPECT_EQ(XQRX10_SegmentPairTest(c.a, c.b, kTol), c.meet) << c.what;
        EXPECT_EQ(XQRX10_SegmentPairTest(c.b, c.a, kTol), c.meet) << c.what << " (swapped)";
        XqGePoint2d viaMember;
        // The member takes the output point before the tolerance, the reverse of the free
        // function's order.
        EXPECT_EQ(c.a.intersectWith(c.b, viaMember, kTol), c.intersects) << c.what;
    }
}

TEST(XqGeometry, IntersectionPointIsExactForProperCrossings) {
    XqGePoint2d at;
    // The lines y = x/2 and y = 2 - x/2 meet at (2, 1). The bound of 1e-12 is far tighter than in
    // the table test, so a point merely within tolerance would not pass.
    ASSERT_TRUE(XQRX10_SegmentIntersection(seg(0, 0, 4, 2), seg(0, 2, 4, 0), XqGeTol(), at));
    EXPECT_NEAR(at.x, 2.0, 1e-12);
    EXPECT_NEAR(at.y, 1.0, 1e-12);
}

TEST(XqGeometry, Extents) {
    XqDbExtents e;
    EXPECT_TRUE(e.isEmpty());
    e.expandBy({48, 48, 0}); // an empty box stays empty
    EXPECT_TRUE(e.isEmpty());
    e.addPoint({1, 2, 0});
    EXPECT_FALSE(e.isEmpty());
    // The corners are kept per coordinate: (1, 2) and (-1, 5) give a minimum of (-1, 2), which is
    // neither of the added points.
    e.addPoint({-1, 5, 0});
    EXPECT_DOUBLE_EQ(e.minPoint.x, -1);
    EXPECT_DOUBLE_EQ(e.minPoint.y, 2);
    EXPECT_DOUBLE_EQ(e.maxPoint.x, 1);
    EXPECT_DOUBLE_EQ(e.maxPoint.y, 5);
    // Each side moves out by the full amount, so x starts at -1 - 48 = -49 and y ends at 5 + 48 =
    // 53.
    e.expandBy({48, 48, 0});
    EXPECT_DOUBLE_EQ(e.minPoint.x, -49);
    EXPECT_DOUBLE_EQ(e.maxPoint.y, 53);

    XqDbExtents other;
    e.addExtents(other); // empty adds nothing
    EXPECT_DOUBLE_EQ(e.minPoint.x, -49);
    other.addPoint({100, -100, 3});
    e.addExtents(other);
    EXPECT_DOUBLE_EQ(e.maxPoint.x, 100);
    EXPECT_DOUBLE_EQ(e.minPoint.y, -100);
    EXPECT_DOUBLE_EQ(e.maxPoint.z, 3);

    XqDbExtents set;
    XQRX10_ExtentsSet(set, XqGePoint3d(10, 0, 5), XqGePoint3d(0, 20, -5)); // corners in any order
    EXPECT_DOUBLE_EQ(set.minPoint.x, 0);
    EXPECT_DOUBLE_EQ(set.minPoint.y, 0);
    EXPECT_DOUBLE_EQ(set.minPoint.z, -5);
    EXPECT_DOUBLE_EQ(set.maxPoint.x, 10);
    EXPECT_DOUBLE_EQ(set.maxPoint.y, 20);
    EXPECT_DOUBLE_EQ(set.maxPoint.z, 5);
    // Setting replaces the old box instead of growing it. The 2D form puts z at 0, so the earlier
    // range of -5 to 5 must not remain.
    XQRX10_ExtentsSet(set, XqGePoint2d(3, 4), XqGePoint2d(1, 2));
    EXPECT_DOUBLE_EQ(set.minPoint.x, 1);
    EXPECT_DOUBLE_EQ(set.maxPoint.y, 4);
    EXPECT_DOUBLE_EQ(set.maxPoint.z, 0);
}

} // namespace
