#pragma once
// Segment lists cut into the pieces of wiring they hold: the groups of
// segments that meet one another, and the segments connected to given
// points.

#include "checks/WireSegments.h"

#include <vector>

// The segments in groups of wiring that meets: two segments with a common
// point (point tolerance) are in one group, and so is every segment that
// meets any segment of a group, whatever the order of the list. Out: every
// segment that meets none as a list of its own, in list order, then each
// group with its segments in list order, the groups in the order of their
// first segment.
std::vector<SegmentList> GroupIntersectingSegments(const SegmentList& segments);

// The segments (duplicates removed) on which one of the points lies, and
// every segment connected to those through segments that meet; the others
// are dropped. The kept segments stay in list order.
void KeepSegmentsConnectedToPoints(SegmentList& segments, const PointList& points);
