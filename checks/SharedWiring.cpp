/*
 * Collects the wires at the end symbols of two sources, separates what both sides share, and
 * traces pin-through routes from A's symbols to B's wires. The outer points of those routes then
 * choose which of the collected wires remain. The steps depend on their order: splitting changes
 * A's wire lists for each B end in turn, so A's side is gathered only after the last B end.
 */
#include "checks/SharedWiring.h"

#include "checks/SegmentGroups.h"
#include "checks/WireNetQueries.h"
#include "foundation/IncludedDrawings.h"
#include "platform/cad/core/XqGeometryOps.h"

#include <utility>

namespace {

// The wires at an end symbol and the network mode of the query that gave
// them (1: its own connections, 0: its net).
struct EndWires {
    SegmentList wires;
    // Passed on to TraceConnectedWires later, so that the trace uses the same mode that supplied
    // the wires.
    int symbolConnections = 1;
    SymbolPosition position;
};

EndWires WiresOfEnd(const WelkoProjectDrawing* drawing, const std::string& handle) {
    EndWires end;
    // Anything gathered by the failed first query is cleared before the second one. The second
    // result is not checked, so the wires may stay empty.
    if (!CollectConnectedWires(drawing, handle, end.wires, 1)) {
        end.wires.clear();
        end.symbolConnections = 0;
        CollectConnectedWires(drawing, handle, end.wires, 0);
    }
    XqGePoint3d at;
    // If the position cannot be read, known stays false, and splitting and removal then leave the
    // wires alone.
    if (GetSymbolPosition(drawing, handle, at)) end.position = {true, XqGePoint2d(at.x, at.y)};
    return end;
}

void RemoveAt(SegmentList& wires, const SymbolPosition& position) {
    if (position.known) RemoveSegmentAtPoint(wires, position.point);
}

bool AnyEndOn(const SegmentList& group, const XqGeLineSeg2d& onto, const XqGeTol& tol) {
    for (const XqGeLineSeg2d& s : group)
        if (XQRX10_PointOnCurve(s.start, onto, tol) || XQRX10_PointOnCurve(s.end, onto, tol)) return true;
    return false;
}

void AddPointOnce(PointList& points, const XqGePoint2d& p) {
    if (!XQRX10_PointArrayContains(points, p, PointTolerance())) points.push_back(p);
}

} // namespace

void SplitWiresBetweenSymbols(SegmentList& wiresA, SegmentList& wiresB, const SymbolPosition& pointA,
                              const SymbolPosition& pointB, SegmentList& meeting) {
    if (wiresA.empty() || wiresB.empty() || !HasSegment(wiresA.front(), wiresB)) return;
    if (!pointA.known || !pointB.known) return;
    const XqGeTol tol = PointTolerance();
    SegmentList rest;
    const XqGeLineSeg2d* symbolA = nullptr;
    const XqGeLineSeg2d* symbolB = nullptr;
    for (const XqGeLineSeg2d& s : wiresA) {
        // A segment that carries both points counts as A's. If no other segment carries B's point,
        // symbolB stays null and the lists are left as they were.
        if (XQRX10_PointOnCurve(pointA.point, s, tol)) symbolA = &s;
        else if (XQRX10_PointOnCurve(pointB.point, s, tol)) symbolB = &s;
        else rest.push_back(s);
    }
    // A symbol that stands on none of the wires gives no side to split by.
    if (!symbolA || !symbolB) return;
    // Copied because the pointers refer to elements of wiresA, which is cleared below.
    const XqGeLineSeg2d segmentA = *symbolA, segmentB = *symbolB;
    const std::vector<SegmentList> groups = GroupIntersectingSegments(rest);
    wiresA.clear();
    wiresB.clear();
    for (const SegmentList& group : groups) {
        // The tests run in order: a piece with no end on A's segment goes to B even if it touches
        // neither symbol. Only the ends of the piece count, so one that merely crosses A's segment
        // is B's too.
        SegmentList& to = !AnyEndOn(group, segmentA, tol) ? wiresB : AnyEndOn(group, segmentB, tol) ? meeting : wiresA;
        AppendSegments(group, to);
    }
}

std::vector<PinThruRoute> PinThruRoutesForGroup(const WelkoProjectDrawing* drawing, const SegmentList& wiring,
                                                const SegmentList& targetWires,
                                                const std::vector<PinThruRouteRecord>& startRecords) {
    return BuildPinThruRoutes(drawing, wiring, targetWires, startRecords);
}

SegmentList BuildSharedWiringSegments(const std::string& drawingPath, const std::vector<std::string>& endHandlesA,
                                      const std::vector<std::string>& endHandlesB) {
    const WelkoProjectDrawing* drawing = IncludedProjectDrawing(drawingPath);
    if (!drawing) return {};
    std::vector<EndWires> ends;
    for (const std::string& handle : endHandlesA) ends.push_back(WiresOfEnd(drawing, handle));

    SegmentList result, meeting;
    std::vector<SegmentList> wiresOfB;
    for (const std::string& handle : endHandlesB) {
        EndWires b = WiresOfEnd(drawing, handle);
        // Works on the stored lists of A, so each B end sees what the earlier ones left. Pieces
        // that touch both sides pile up in meeting across all pairs.
        for (EndWires& a : ends) SplitWiresBetweenSymbols(a.wires, b.wires, a.position, b.position, meeting);
        // Only after the split, which needs the segments at the symbols to find the two sides.
        RemoveAt(b.wires, b.position);
        AppendSegments(b.wires, result);
        wiresOfB.push_back(std::move(b.wires));
    }

    PointList splitPoints;
    // When the sides meet directly no split points are gathered, and the final filter, given no
    // points, empties the result.
    if (meeting.empty()) {
        SegmentList wiringA;
        for (EndWires& a : ends) {
            RemoveAt(a.wires, a.position);
            AppendSegments(a.wires, wiringA);
        }
        AppendSegments(wiringA, result);
        std::vector<PinThruRouteRecord> starts;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            EntityRefArray symbols;
            PointList points;
            std::vector<std::vector<int>> pins;
            TraceConnectedWires(drawing, endHandlesA[i], symbols, points, pins, ends[i].symbolConnections);
            // Stops at the shortest of the three parallel lists, so no index runs past an end.
            for (std::size_t k = 0; k < symbols.size() && k < points.size() && k < pins.size(); ++k) {
                PinThruRouteRecord record;
                record.symbols.append(symbols[k]);
                record.pointLists.push_back({points[k]});
                record.allowedPins = pins[k];
                starts.push_back(std::move(record));
            }
        }
        for (std::size_t j = 0; j < wiresOfB.size(); ++j) {
            // The source side for one B end is A's wiring plus the wires of all other B ends; with
            // three B ends, the second is searched with those of the first and third.
            SegmentList wiring = wiringA;
            for (std::size_t k = 0; k < wiresOfB.size(); ++k)
                if (k != j) AppendSegments(wiresOfB[k], wiring);
            for (const PinThruRoute& route : PinThruRoutesForGroup(drawing, wiring, wiresOfB[j], starts)) {
                // A route needs two stretches, and points in the first and last, to supply both of
                // its outer points.
                if (route.size() < 2 || route.front().empty() || route.back().empty()) continue;
                AddPointOnce(splitPoints, route.front().front());
                AddPointOnce(splitPoints, route.back().back());
            }
        }
    }
    RemoveDuplicateSegments(result);
    // Duplicates are removed again inside this call; what remains is the wiring connected to a
    // route's first or last point.
    KeepSegmentsConnectedToPoints(result, splitPoints);
    return result;
}
