#include "checks/WirePath.h"

#include "extraction/SymbolAttributes.h"
#include "platform/cad/core/XqGeometryOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

const XqGeLineSeg2d& SegmentOf(const XqGeLineSeg2d& s) { return s; }
const XqGeLineSeg2d& SegmentOf(const LabelledSegment& s) { return s.segment; }

// XQRX10_PointOnCurve, a point that lies farther off the segment's box in x
// or in y alone than the tolerance (and room for the rounding of a
// distance, far below a nanometre per metre of coordinate) passed over
// without its distance, which is at least that far. A coordinate that is not
// finite is never passed over here: the distance decides.
bool OnSegment(const XqGePoint2d& p, const XqGeLineSeg2d& s, const XqGeTol& tol) {
    const double reachX = tol.equalPoint + 1e-9 * (1.0 + std::fabs(p.x));
    if (p.x < std::min(s.start.x, s.end.x) - reachX || p.x > std::max(s.start.x, s.end.x) + reachX) return false;
    const double reachY = tol.equalPoint + 1e-9 * (1.0 + std::fabs(p.y));
    if (p.y < std::min(s.start.y, s.end.y) - reachY || p.y > std::max(s.start.y, s.end.y) + reachY) return false;
    return XQRX10_PointOnCurve(p, s, tol);
}

// Whether the pool segment can follow the path's last segment.
bool Meets(const XqGeLineSeg2d& last, const XqGeLineSeg2d& next, const XqGeTol& tol) {
    if (OnSegment(next.end, last, tol) || OnSegment(next.start, last, tol)) return true;
    XqGePoint2d at;
    return XQRX10_SegmentIntersection(last, next, tol, at);
}

// Breadth-first search, level by level. Paths are kept as nodes with the
// index of their parent node, so that extending a path costs one node. The
// number of the path's last node, -1 when there is no path.
template <class Segment>
std::ptrdiff_t SearchPath(std::span<const Segment> segments, const XqGePoint2d& a, const XqGePoint2d& b,
                          WirePathScratch& s) {
    const XqGeTol tol = PointTolerance();
    const std::size_t n = segments.size();
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i)
        if (XQRX10_PointOnCurve(a, SegmentOf(segments[i]), tol)) {
            first = i;
            break;
        }
    if (first == n) return -1;
    s.nodes.clear();
    s.nodes.push_back({first, -1});
    // Both points on the first segment holding a: that segment alone.
    if (XQRX10_PointOnCurve(b, SegmentOf(segments[first]), tol)) return 0;
    s.inPool.assign(n, 1);
    s.inPool[first] = 0;

    // No node of a level holds b: a node that does ends the search as it is made.
    s.level.assign(1, 0);
    while (!s.level.empty()) {
        s.next.clear();
        s.used.clear();
        for (const std::size_t node : s.level) {
            const XqGeLineSeg2d& last = SegmentOf(segments[s.nodes[node].segment]);
            for (std::size_t j = 0; j < n; ++j) {
                if (!s.inPool[j] || !Meets(last, SegmentOf(segments[j]), tol)) continue;
                s.nodes.push_back({j, static_cast<std::ptrdiff_t>(node)});
                const std::size_t added = s.nodes.size() - 1;
                s.used.push_back(j);
                if (XQRX10_PointOnCurve(b, SegmentOf(segments[j]), tol)) return static_cast<std::ptrdiff_t>(added);
                s.next.push_back(added);
            }
        }
        for (const std::size_t j : s.used) s.inPool[j] = 0;
        s.level.swap(s.next);
    }
    return -1;
}

// The segments of the path ending at the node, first to last, in chain.
void ChainOf(const WirePathScratch& s, std::ptrdiff_t last, std::vector<std::size_t>& chain) {
    chain.clear();
    for (std::ptrdiff_t k = last; k >= 0; k = s.nodes[static_cast<std::size_t>(k)].parent)
        chain.push_back(s.nodes[static_cast<std::size_t>(k)].segment);
    std::reverse(chain.begin(), chain.end());
}

template <class Segment>
std::vector<Segment> FindPath(std::span<const Segment> segments, const XqGePoint2d& a, const XqGePoint2d& b) {
    WirePathScratch s;
    const std::ptrdiff_t last = SearchPath(segments, a, b, s);
    if (last < 0) return {};
    ChainOf(s, last, s.chain);
    std::vector<Segment> path;
    path.reserve(s.chain.size());
    for (const std::size_t i : s.chain) path.push_back(segments[i]);
    return path;
}

// The meeting point of two consecutive path segments, when they meet.
bool MeetingPoint(const XqGeLineSeg2d& s, const XqGeLineSeg2d& t, XqGePoint2d& at) {
    return XQRX10_SegmentIntersection(s, t, PointTolerance(), at);
}

} // namespace

SegmentList FindWirePath(std::span<const XqGeLineSeg2d> segments, const XqGePoint2d& a, const XqGePoint2d& b) {
    return FindPath<XqGeLineSeg2d>(segments, a, b);
}

std::vector<bool> WireSegmentsReachedFrom(const SegmentList& segments, const XqGePoint2d& a) {
    const XqGeTol tol = PointTolerance();
    const std::size_t n = segments.size();
    std::vector<bool> reached(n, false);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < n; ++i)
        if (XQRX10_PointOnCurve(a, segments[i], tol)) {
            reached[i] = true;
            open.push_back(i);
            break;
        }
    while (!open.empty()) {
        const XqGeLineSeg2d last = segments[open.back()];
        open.pop_back();
        for (std::size_t j = 0; j < n; ++j) {
            if (reached[j] || !Meets(last, segments[j], tol)) continue;
            reached[j] = true;
            open.push_back(j);
        }
    }
    return reached;
}

bool ReachedSegmentsHold(const SegmentList& segments, const std::vector<bool>& reached, const XqGePoint2d& b) {
    const XqGeTol tol = PointTolerance();
    for (std::size_t i = 0; i < segments.size() && i < reached.size(); ++i)
        if (reached[i] && XQRX10_PointOnCurve(b, segments[i], tol)) return true;
    return false;
}

bool BuildWirePathPoints(std::span<const XqGeLineSeg2d> segments, const XqGePoint2d& a, const XqGePoint2d& b,
                         PointList& points) {
    WirePathScratch scratch;
    return BuildWirePathPoints(segments, a, b, points, scratch);
}

bool BuildWirePathPoints(std::span<const XqGeLineSeg2d> segments, const XqGePoint2d& a, const XqGePoint2d& b,
                         PointList& points, WirePathScratch& scratch) {
    const std::ptrdiff_t last = SearchPath(segments, a, b, scratch);
    if (last < 0) return false;
    std::vector<std::size_t>& path = scratch.chain;
    ChainOf(scratch, last, path);
    points.push_back(a);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        XqGePoint2d at;
        if (MeetingPoint(segments[path[i]], segments[path[i + 1]], at)) points.push_back(at);
    }
    points.push_back(b);
    return true;
}

LabelledSegmentList FindLabelledWirePath(const LabelledSegmentList& segments, const XqGePoint2d& a,
                                         const XqGePoint2d& b) {
    return FindPath<LabelledSegment>(segments, a, b);
}

bool BuildNamedWirePathPoints(const LabelledSegmentList& segments, const XqGePoint2d& a, const XqGePoint2d& b,
                              std::vector<PointList>& pieces, const std::vector<std::string>& excludedPatterns) {
    const LabelledSegmentList path = FindLabelledWirePath(segments, a, b);
    if (path.empty()) return false;
    auto excluded = [&](std::size_t i) { return MatchesAnyPattern(path[i].label, excludedPatterns); };

    PointList piece;
    if (!excluded(0)) piece.push_back(a);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (excluded(i)) {
            if (piece.size() > 1) pieces.push_back(piece);
            piece.clear();
        }
        XqGePoint2d at;
        if (MeetingPoint(path[i].segment, path[i + 1].segment, at)) piece.push_back(at);
    }
    if (!excluded(path.size() - 1)) {
        piece.push_back(b);
        pieces.push_back(piece);
    } else if (piece.size() >= 2) {
        pieces.push_back(piece);
    }
    return true;
}
