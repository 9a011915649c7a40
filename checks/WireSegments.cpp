/*
 * Compares and edits lists of wire segments by position, within a shared tolerance held in
 * g_pointTolerance. ResetPointTolerance has to run before the tests, which read the value through
 * PointTolerance() on each call. Most tests compare every pair of segments, so their cost grows
 * with the product of the list lengths.
 */
#include "checks/WireSegments.h"

#include "checks/SegmentIndex.h"
#include "extraction/NetConnectivity.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/product/project/WelkoServices.h"

#include <algorithm>
#include <utility>

void ResetPointTolerance() { g_pointTolerance = WELKONTG_PointTolerance(); }

// Built anew from the global each time, so a reset takes effect at the next call.
XqGeTol PointTolerance() { return XqGeTol(g_pointTolerance, g_pointTolerance); }

bool IsSameSegment(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b) {
    const XqGeTol tol = PointTolerance();
    if (XQRX10_PointsEqual(a.start, b.start, tol) && XQRX10_PointsEqual(a.end, b.end, tol)) return true;
    return XQRX10_PointsEqual(a.start, b.end, tol) && XQRX10_PointsEqual(a.end, b.start, tol);
}

bool HasSegment(const XqGeLineSeg2d& segment, const SegmentList& list) {
    return std::any_of(list.begin(), list.end(), [&](const XqGeLineSeg2d& s) { return IsSameSegment(segment, s); });
}

bool ContainsInt(int value, const std::vector<int>& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The order of the arguments matters: with a holding (5,0)-(5,5) and b holding (0,0)-(10,0) the
// result is true, but swapped it is false.
bool AnyEndOnSegments(const SegmentList& a, const SegmentList& b) {
    const XqGeTol tol = PointTolerance();
    for (const XqGeLineSeg2d& onto : b)
        for (const XqGeLineSeg2d& s : a)
            if (XQRX10_PointOnCurve(s.end, onto, tol) || XQRX10_PointOnCurve(s.start, onto, tol)) return true;
    return false;
}

// Unlike AnyEndOnSegments this also finds segments that cross between their ends.
bool SegmentListsTouch(const SegmentList& a, const SegmentList& b) {
    const XqGeTol tol = PointTolerance();
    for (const XqGeLineSeg2d& s : a)
        for (const XqGeLineSeg2d& t : b)
            if (XQRX10_SegmentPairTest(s, t, tol)) return true;
    return false;
}

int IndexOfTouchingList(const SegmentList& segments, const std::vector<SegmentList>& lists) {
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (SegmentListsTouch(segments, lists[i])) return static_cast<int>(i);
    return -1;
}

// from and to must be different lists, as a vector cannot insert a range of itself.
void AppendSegments(const SegmentList& from, SegmentList& to) { to.insert(to.end(), from.begin(), from.end()); }

void RemoveSegmentAtPoint(SegmentList& list, const XqGePoint2d& point) {
    const XqGeTol tol = PointTolerance();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const XqGeLineSeg2d& s) { return XQRX10_PointOnCurve(point, s, tol); });
    // Only the first hit goes; where two segments meet at the point, the later one stays.
    if (it != list.end()) list.erase(it);
}

void RemoveDuplicateSegments(SegmentList& list) {
    // A segment stays when it is not the same as any segment kept before it
    // (every pair is compared, the last segment included).
    SegmentList kept;
    // The index works on kept, so kept is declared first and moved out only after the last add.
    SegmentIndex index(kept);
    for (const XqGeLineSeg2d& s : list)
        if (!index.contains(s)) index.add(s);
    list = std::move(kept);
}
