#pragma once
// From the wire pieces of short routes to the segment groups shown as check
// items: each wire list loses the straight runs at its two ends (the pieces
// at the poles and at the crossed symbols), lists that share a point form
// one group, and a group's segments are its members' segments.

#include "checks/WireSegments.h"

#include <vector>

// Cuts the leading and trailing runs that go on in the direction of the
// first segment. False, list unchanged, for fewer than four points or when
// nothing would remain; true when at least two points remain.
bool TrimWirePolyline(PointList& points);
// The segment groups of the lists (see the check's documentation).
std::vector<SegmentList> BuildShortRouteSegments(const std::vector<PointList>& lists);
// Whether the segment is already in the list (same ends, or one common end
// and collinear); a segment that lies on the listed one from their common
// end replaces it (the shorter end segment is kept).
bool MergeEndSegment(const XqGeLineSeg2d& segment, SegmentList& list);
// The box of the segments, z 0; false (output untouched) for no segment.
bool CheckItemExtents(SegmentList segments, double extMin[3], double extMax[3]);
