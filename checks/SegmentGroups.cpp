/*
 * Treats segments as nodes of a graph, joined where two of them intersect, and cuts a list along
 * its connected parts. Candidate pairs come from the box search and are confirmed by an exact
 * intersection test. Grouping merges positions in a disjoint-set structure, while the filter
 * builds neighbour lists and spreads out from the segments that carry a given point.
 */
#include "checks/SegmentGroups.h"

#include "checks/SegmentBoxes.h"
#include "platform/cad/core/XqGeometryOps.h"

#include <map>
#include <numeric>

namespace {

// Disjoint sets of segment positions; a set is named by its smallest member.
class Partition {
public:
    explicit Partition(std::size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    // Follows parents to the root, hooking each position to its grandparent on the way so that
    // later lookups are shorter.
    std::size_t find(std::size_t i) {
        while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    // The larger root goes under the smaller, which keeps the name the smallest member. Joining 4
    // with 7 and then 7 with 2 names all three 2.
    void join(std::size_t a, std::size_t b) {
        a = find(a), b = find(b);
        if (a == b) return;
        if (b < a) std::swap(a, b);
        m_parent[b] = a;
    }

private:
    std::vector<std::size_t> m_parent;
};

bool Meet(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b, const XqGeTol& tol) {
    XqGePoint2d at;
    return XQRX10_SegmentIntersection(a, b, tol, at);
}

} // namespace

// If 0 meets 4, 1 meets 3 and 2 meets nothing, the result is {2}, {0, 4}, {1, 3}.
std::vector<SegmentList> GroupIntersectingSegments(const SegmentList& segments) {
    const XqGeTol tol = PointTolerance();
    const std::size_t n = segments.size();
    Partition sets(n);
    std::vector<bool> met(n, false);
    ForEachNearSegmentPair(segments, [&](std::size_t i, std::size_t j) {
        if (!Meet(segments[i], segments[j], tol)) return;
        met[i] = met[j] = true;
        sets.join(i, j);
    });
    std::vector<SegmentList> out;
    for (std::size_t i = 0; i < n; ++i)
        if (!met[i]) out.push_back({segments[i]});
    // Groups in the order of their first segment (the set's name).
    std::map<std::size_t, std::size_t> slotOf;
    std::vector<SegmentList> groups;
    for (std::size_t i = 0; i < n; ++i) {
        if (!met[i]) continue;
        auto [it, fresh] = slotOf.try_emplace(sets.find(i), groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(segments[i]);
    }
    for (SegmentList& g : groups) out.push_back(std::move(g));
    return out;
}

void KeepSegmentsConnectedToPoints(SegmentList& segments, const PointList& points) {
    // Must come first, since the neighbour lists below hold positions in the reduced list.
    RemoveDuplicateSegments(segments);
    const XqGeTol tol = PointTolerance();
    const std::size_t n = segments.size();
    std::vector<std::vector<std::size_t>> neighbours(n);
    ForEachNearSegmentPair(segments, [&](std::size_t i, std::size_t j) {
        if (!Meet(segments[i], segments[j], tol)) return;
        neighbours[i].push_back(j);
        neighbours[j].push_back(i);
    });
    std::vector<bool> kept(n, false);
    std::vector<std::size_t> queue;
    // With no points nothing is kept and the list ends up empty.
    for (std::size_t i = 0; i < n; ++i)
        for (const XqGePoint2d& p : points)
            if (XQRX10_PointOnCurve(p, segments[i], tol)) {
                kept[i] = true;
                queue.push_back(i);
                break;
            }
    while (!queue.empty()) {
        const std::size_t i = queue.back();
        queue.pop_back();
        for (std::size_t j : neighbours[i])
            if (!kept[j]) {
                // Marked when queued, so a segment enters the queue once and loops of wiring come
                // to an end.
                kept[j] = true;
                queue.push_back(j);
            }
    }
    SegmentList out;
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) out.push_back(segments[i]);
    segments = std::move(out);
}
