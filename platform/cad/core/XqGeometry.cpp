/*
 * Computes distances, tolerant comparisons, segment intersections and bounding boxes. Point
 * equality and the segment tests come down to a distance compared with equalPoint, while
 * equalVector decides whether two directions count as parallel. Segment members forward to the
 * free functions, so both routes give the same answer. Calls without a tolerance read a shared
 * default at the time of the call, so changing it affects later results.
 */
#include "platform/cad/core/XqGeometry.h"

#include "platform/cad/core/XqGeometryOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const XqGeTol kBuiltInTolerance{1e-10, 1e-12};
XqGeTol g_defaultTolerance = kBuiltInTolerance;

double cross(const XqGeVector2d& a, const XqGeVector2d& b) { return a.x * b.y - a.y * b.x; }
double dot(const XqGeVector2d& a, const XqGeVector2d& b) { return a.x * b.x + a.y * b.y; }

// A zero vector stays zero rather than being divided by its length.
XqGeVector2d unit(const XqGeVector2d& v) {
    const double len = v.length();
    return len > 0.0 ? XqGeVector2d{v.x / len, v.y / len} : XqGeVector2d{};
}

bool isDegenerate(const XqGeLineSeg2d& s, const XqGeTol& tol) { return s.length() <= tol.equalPoint; }

// Directions parallel (same or opposite) within tol.equalVector, measured as
// the difference of the unit vectors.
bool parallel(const XqGeVector2d& a, const XqGeVector2d& b, const XqGeTol& tol) {
    // Unit vectors make the test independent of segment length; for small angles the difference is
    // about the angle in radians. The sum catches opposite directions: (1,0) and (-3,0) add up to
    // zero.
    const XqGeVector2d ua = unit(a), ub = unit(b);
    const XqGeVector2d diff{ua.x - ub.x, ua.y - ub.y};
    const XqGeVector2d sum{ua.x + ub.x, ua.y + ub.y};
    return diff.length() <= tol.equalVector || sum.length() <= tol.equalVector;
}

// An end of one segment that lies on the other, if any.
bool endOnOther(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b, const XqGeTol& tol, XqGePoint2d& at) {
    // The order decides which point is reported when several ends qualify: those of a come first.
    // The pointer comparison picks the segment that the end does not belong to.
    for (const XqGePoint2d* p : {&a.start, &a.end, &b.start, &b.end}) {
        const XqGeLineSeg2d& other = (p == &a.start || p == &a.end) ? b : a;
        if (XQRX10_PointOnCurve(*p, other, tol)) {
            at = *p;
            return true;
        }
    }
    return false;
}

} // namespace

// ---- members ----------------------------------------------------------------
const XqGeVector3d XqGeVector3d::kZAxis{0.0, 0.0, 1.0};

double XqGeVector2d::length() const { return std::hypot(x, y); }

double XqGeVector2d::angle() const {
    if (x == 0.0 && y == 0.0) return 0.0;
    double a = std::atan2(y, x);
    // atan2 gives -pi to pi; negative angles move up one turn, so (0,-1) becomes 3*pi/2 and
    // results stay from 0 to below 2*pi.
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    if (a >= 2.0 * std::numbers::pi) a = 0.0; // -0.0 rounding up to 2*pi
    return a;
}

double XqGeVector3d::length() const { return std::sqrt(x * x + y * y + z * z); }

double XqGePoint2d::distanceTo(const XqGePoint2d& o) const { return (*this - o).length(); }
bool XqGePoint2d::isEqualTo(const XqGePoint2d& o) const { return isEqualTo(o, g_defaultTolerance); }
bool XqGePoint2d::isEqualTo(const XqGePoint2d& o, const XqGeTol& tol) const {
    // The limit itself counts as equal. Equality within a tolerance is not transitive: a may equal
    // b and b equal c while a and c differ.
    return distanceTo(o) <= tol.equalPoint;
}

double XqGePoint3d::distanceTo(const XqGePoint3d& o) const { return (*this - o).length(); }
bool XqGePoint3d::isEqualTo(const XqGePoint3d& o) const { return isEqualTo(o, g_defaultTolerance); }
bool XqGePoint3d::isEqualTo(const XqGePoint3d& o, const XqGeTol& tol) const {
    return distanceTo(o) <= tol.equalPoint;
}

bool XqGeLineSeg2d::isOn(const XqGePoint2d& p, const XqGeTol& tol) const {
    return XQRX10_PointOnCurve(p, *this, tol);
}

bool XqGeLineSeg2d::intersectWith(const XqGeLineSeg2d& other, XqGePoint2d& at, const XqGeTol& tol) const {
    return XQRX10_SegmentIntersection(*this, other, tol, at);
}

void XqDbExtents::addPoint(const XqGePoint3d& p) {
    minPoint = {std::min(minPoint.x, p.x), std::min(minPoint.y, p.y), std::min(minPoint.z, p.z)};
    maxPoint = {std::max(maxPoint.x, p.x), std::max(maxPoint.y, p.y), std::max(maxPoint.z, p.z)};
}

void XqDbExtents::addExtents(const XqDbExtents& e) {
    // The corners of an empty box are not points to be enclosed, so they must not be merged.
    if (e.isEmpty()) return;
    addPoint(e.minPoint);
    addPoint(e.maxPoint);
}

// Moves both sides outwards, so the size grows by twice v: with v.x = 1, the range 0 to 10 becomes
// -1 to 11. Negative components shrink the box.
void XqDbExtents::expandBy(const XqGeVector3d& v) {
    if (isEmpty()) return;
    minPoint = {minPoint.x - v.x, minPoint.y - v.y, minPoint.z - v.z};
    maxPoint = {maxPoint.x + v.x, maxPoint.y + v.y, maxPoint.z + v.z};
}

// ---- tolerance ---------------------------------------------------------------
XqGeTol XQRX10_DefaultTolerance() { return g_defaultTolerance; }
void XqSetDefaultTolerance(const XqGeTol& tol) { g_defaultTolerance = tol; }
void XqResetDefaultTolerance() { g_defaultTolerance = kBuiltInTolerance; }

// ---- points ----------------------------------------------------------------
bool XQRX10_PointsEqual(const XqGePoint2d& a, const XqGePoint2d& b) { return a.isEqualTo(b); }
bool XQRX10_PointsEqual(const XqGePoint2d& a, const XqGePoint2d& b, const XqGeTol& tol) {
    return a.isEqualTo(b, tol);
}
bool XQRX10_PointsEqual(const XqGePoint3d& a, const XqGePoint3d& b) { return a.isEqualTo(b); }
bool XQRX10_PointsEqual(const XqGePoint3d& a, const XqGePoint3d& b, const XqGeTol& tol) {
    return a.isEqualTo(b, tol);
}

double XQRX10_PointDistance(const XqGePoint2d& a, const XqGePoint2d& b) { return a.distanceTo(b); }
double XQRX10_PointDistance(const XqGePoint3d& a, const XqGePoint3d& b) { return a.distanceTo(b); }

bool XQRX10_PointArrayContains(std::span<const XqGePoint2d> points, const XqGePoint2d& p) {
    return XQRX10_PointArrayContains(points, p, g_defaultTolerance);
}
bool XQRX10_PointArrayContains(std::span<const XqGePoint2d> points, const XqGePoint2d& p, const XqGeTol& tol) {
    return std::any_of(points.begin(), points.end(),
                       [&](const XqGePoint2d& q) { return q.isEqualTo(p, tol); });
}

// ---- segments ------------------------------------------------------------------
XqGePoint2d XQRX10_CurveStartPoint(const XqGeLineSeg2d& segment) { return segment.start; }
XqGePoint2d XQRX10_CurveEndPoint(const XqGeLineSeg2d& segment) { return segment.end; }

double XqSegmentDistance(const XqGeLineSeg2d& segment, const XqGePoint2d& p) {
    const XqGeVector2d d = segment.end - segment.start;
    const double len2 = dot(d, d);
    // Without a length there is no direction to project on, and the division below would be by
    // zero.
    if (len2 == 0.0) return p.distanceTo(segment.start);
    // t is the position of the foot of the perpendicular as a fraction of the segment, clamped to
    // its ends. For (0,0)-(10,0) and the point (13,4) it is 1.3, clamped to 1, so the distance is
    // measured from (10,0) and is 5.
    const double t = std::clamp(dot(p - segment.start, d) / len2, 0.0, 1.0);
    return p.distanceTo(segment.start + XqGeVector2d{d.x * t, d.y * t});
}

bool XQRX10_PointOnCurve(const XqGePoint2d& p, const XqGeLineSeg2d& segment, const XqGeTol& tol) {
    return XqSegmentDistance(segment, p) <= tol.equalPoint;
}

bool XQRX10_SegmentIntersection(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b, const XqGeTol& tol,
                                XqGePoint2d& at) {
    // Segments no longer than the tolerance are treated as points. This comes first because their
    // direction means little in the parallel test.
    if (isDegenerate(a, tol)) {
        if (!XQRX10_PointOnCurve(a.start, b, tol)) return false;
        at = a.start;
        return true;
    }
    if (isDegenerate(b, tol)) {
        if (!XQRX10_PointOnCurve(b.start, a, tol)) return false;
        at = b.start;
        return true;
    }
    const XqGeVector2d da = a.end - a.start, db = b.end - b.start;
    if (parallel(da, db, tol)) {
        // Parallel: only segments on one line can meet, and only a shared end
        // point gives a single intersection point.
        const XqGeVector2d u = unit(da);
        // u has length one, so the cross product is the distance of b's start from the line
        // through a.
        if (std::abs(cross(u, b.start - a.start)) > tol.equalPoint) return false;
        const double lenA = a.length();
        const double t0 = dot(b.start - a.start, u), t1 = dot(b.end - a.start, u);
        // Length shared along a, negative for a gap. With a from 0 to 10, b from 10 to 15 gives 0,
        // a touch; 5 to 15 gives 5, a shared stretch without a single point; 12 to 15 gives -2, a
        // gap.
        const double overlap = std::min(lenA, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1));
        if (overlap > tol.equalPoint || overlap < -tol.equalPoint) return false;
        return endOnOther(a, b, tol, at);
    }
    // Crossing lines: the crossing point must lie on both segments; near
    // misses at a shallow angle are caught by the end-point test.
    const XqGeVector2d w = b.start - a.start;
    // Solves for the fraction along a where the two lines meet; near-parallel directions, with a
    // divisor close to zero, have left above. For (0,0)-(4,4) and (0,4)-(4,0) it is -16 / -32 =
    // 0.5, the point (2,2).
    const double t = cross(w, db) / cross(da, db);
    const XqGePoint2d p = a.start + XqGeVector2d{da.x * t, da.y * t};
    // t itself has no range check: the distance tests reject points beyond the ends and apply the
    // tolerance as a length, not as a fraction.
    if (XQRX10_PointOnCurve(p, a, tol) && XQRX10_PointOnCurve(p, b, tol)) {
        at = p;
        return true;
    }
    return endOnOther(a, b, tol, at);
}

// Also true for a shared stretch, which the intersection refuses for lack of a single point: 0 to
// 10 and 5 to 15 on one line pass here. The second call is for segments that cross away from their
// ends.
bool XQRX10_SegmentPairTest(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b, const XqGeTol& tol) {
    XqGePoint2d at;
    if (endOnOther(a, b, tol, at)) return true; // touching, or overlapping on one line
    return XQRX10_SegmentIntersection(a, b, tol, at);
}

// ---- vectors, extents -------------------------------------------------------------
double XQRX10_Vector2dAngle(const XqGeVector2d& v) { return v.angle(); }

// Replaces the old contents; a and b may be any two opposite corners, since each axis is sorted by
// itself.
void XQRX10_ExtentsSet(XqDbExtents& extents, const XqGePoint3d& a, const XqGePoint3d& b) {
    extents.minPoint = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    extents.maxPoint = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Plane points give a flat box at z = 0.
void XQRX10_ExtentsSet(XqDbExtents& extents, const XqGePoint2d& a, const XqGePoint2d& b) {
    XQRX10_ExtentsSet(extents, XqGePoint3d{a.x, a.y, 0.0}, XqGePoint3d{b.x, b.y, 0.0});
}
