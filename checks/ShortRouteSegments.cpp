/*
 * Works on wire polylines given as point lists. It gathers lists that share a point into groups
 * and turns them into segment lists, cuts a polyline down to its middle part, and measures the
 * extents of segments. Points are compared with the same tolerance throughout, so grouping and the
 * merging of end segments agree on what touches.
 */
#include "checks/ShortRouteSegments.h"

#include "platform/cad/core/XqGeometryOps.h"

#include <algorithm>
#include <cmath>

namespace {

bool Equal(const XqGePoint2d& a, const XqGePoint2d& b) { return XQRX10_PointsEqual(a, b, PointTolerance()); }

bool RunsIn(const XqGePoint2d& from, const XqGePoint2d& to, double direction) {
    return std::fabs(XQRX10_Vector2dAngle(to - from) - direction) <= 0.01;
}

// Only the listed points are compared: a list whose end lies in the middle of another's segment
// does not touch it.
bool ListsTouch(const PointList& a, const PointList& b) {
    for (const XqGePoint2d& p : a)
        for (const XqGePoint2d& q : b)
            if (Equal(p, q)) return true;
    return false;
}

void AppendPairs(const PointList& points, SegmentList& out) {
    for (std::size_t i = 1; i < points.size(); ++i) out.emplace_back(points[i - 1], points[i]);
}

// Tests both ends of b against the endless line through a. The cross product divided by the length
// is the distance: for a from (0,0) to (10,0) and the point (3,2) it is 20 / 10 = 2. A segment of
// no length has no direction, so only its own point counts.
bool Collinear(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b) {
    const XqGeTol tol = PointTolerance();
    auto onLine = [&](const XqGeLineSeg2d& line, const XqGePoint2d& p) {
        const XqGeVector2d d = line.end - line.start;
        const double length = d.length();
        if (length <= tol.equalPoint) return Equal(line.start, p);
        const XqGeVector2d v = p - line.start;
        return std::fabs(d.x * v.y - d.y * v.x) / length <= tol.equalPoint;
    };
    return onLine(a, b.start) && onLine(a, b.end);
}

} // namespace

// Drops the first straight run and the end of the polyline: (0,0), (5,0), (5,3), (9,3) becomes
// (5,0), (5,3). Fewer than four points are left alone.
bool TrimWirePolyline(PointList& points) {
    const std::size_t n = points.size();
    if (n < 4) return false;
    const double a0 = XQRX10_Vector2dAngle(points[1] - points[0]);
    std::size_t i = 1;
    for (std::size_t j = 1; j <= n - 2; ++j) {
        if (!RunsIn(points[j], points[j + 1], a0)) break;
        i = j + 1;
    }
    // The last segment goes whatever its direction; segments before it go as long as they run in
    // the first one's direction.
    std::size_t g = n - 1;
    for (std::size_t k = n - 2; k >= 1; --k) {
        if (!RunsIn(points[k - 1], points[k], a0)) break;
        g = k;
    }
    // A polyline that is straight throughout leaves here unchanged. A false from the last line
    // instead comes after the cut, with one point left.
    if (i >= g) return false;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(g), points.end());
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(i));
    return points.size() >= 2;
}

// True means the segment is already represented in the list; on false the caller adds it.
bool MergeEndSegment(const XqGeLineSeg2d& segment, SegmentList& list) {
    const XqGeTol tol = PointTolerance();
    for (XqGeLineSeg2d& e : list) {
        const bool starts = Equal(segment.start, e.start);
        const bool ends = Equal(segment.end, e.end);
        if (starts && ends) return true;
        if ((starts || ends) && Collinear(e, segment)) {
            const XqGePoint2d& other = starts ? segment.end : segment.start;
            // Of two overlapping segments the shorter stays: (0,0)-(5,0) replaces (0,0)-(10,0).
            if (XQRX10_PointOnCurve(other, e, tol)) e = segment;
            return true;
        }
    }
    return false;
}

std::vector<SegmentList> BuildShortRouteSegments(const std::vector<PointList>& lists) {
    const std::size_t m = lists.size();
    std::vector<int> groupOf(m, -1);
    std::vector<std::vector<std::size_t>> groups;
    std::vector<bool> dropped;
    for (std::size_t a = 0; a < m; ++a) {
        for (std::size_t b = a + 1; b < m; ++b) {
            if (groupOf[a] >= 0 && groupOf[a] == groupOf[b]) continue;
            if (!ListsTouch(lists[a], lists[b])) continue;
            const int ga = groupOf[a], gb = groupOf[b];
            if (ga < 0 && gb < 0) {
                groupOf[a] = groupOf[b] = static_cast<int>(groups.size());
                groups.push_back({a, b});
                dropped.push_back(false);
            } else if (ga < 0) {
                groupOf[a] = gb;
                groups[static_cast<std::size_t>(gb)].push_back(a);
            } else if (gb < 0) {
                groupOf[b] = ga;
                groups[static_cast<std::size_t>(ga)].push_back(b);
            } else {
                // Two groups joined by this pair become one. The emptied group keeps its place,
                // since groupOf holds indices into groups.
                for (std::size_t member : groups[static_cast<std::size_t>(gb)]) {
                    groups[static_cast<std::size_t>(ga)].push_back(member);
                    groupOf[member] = ga;
                }
                groups[static_cast<std::size_t>(gb)].clear();
                dropped[static_cast<std::size_t>(gb)] = true;
            }
        }
    }
    std::vector<SegmentList> out;
    for (std::size_t a = 0; a < m; ++a) {
        if (groupOf[a] >= 0) continue;
        SegmentList segments;
        AppendPairs(lists[a], segments);
        out.push_back(std::move(segments));
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (dropped[g]) continue;
        SegmentList segments, firsts, lasts;
        for (std::size_t member : groups[g]) {
            const PointList& points = lists[member];
            AppendPairs(points, segments);
            if (points.size() < 2) continue;
            const XqGeLineSeg2d first(points[0], points[1]);
            const XqGeLineSeg2d last(points[points.size() - 2], points.back());
            if (!MergeEndSegment(first, firsts)) firsts.push_back(first);
            if (!MergeEndSegment(last, lasts)) lasts.push_back(last);
        }
        // The group's full segment list is given once for each distinct first or last segment,
        // whichever are fewer. Two lists that share their first segment and part later have one
        // first and two lasts, so they give one result.
        const std::size_t k = std::min(firsts.size(), lasts.size());
        for (std::size_t i = 0; i < k; ++i) out.push_back(segments);
    }
    return out;
}

// Leaves the outputs untouched for an empty list. The third coordinate is set to 0, as the
// segments are flat.
bool CheckItemExtents(SegmentList segments, double extMin[3], double extMax[3]) {
    if (segments.empty()) return false;
    double lo[3] = {1e20, 1e20, 0}, hi[3] = {-1e20, -1e20, 0};
    for (const XqGeLineSeg2d& s : segments) {
        for (const XqGePoint2d& p : {s.start, s.end}) {
            lo[0] = std::min(lo[0], p.x);
            lo[1] = std::min(lo[1], p.y);
            hi[0] = std::max(hi[0], p.x);
            hi[1] = std::max(hi[1], p.y);
        }
    }
    for (int i = 0; i < 3; ++i) {
        extMin[i] = lo[i];
        extMax[i] = hi[i];
    }
    return true;
}
