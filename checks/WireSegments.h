#pragma once
// Wiring as geometry: the point tolerance of the drawing checks, and tests
// and small operations on lists of wire segments.

#include "platform/cad/core/XqGeometry.h"

#include <string>
#include <vector>

using SegmentList = std::vector<XqGeLineSeg2d>;
using PointList = std::vector<XqGePoint2d>;

// A wire segment with a text label (the layer name of its wire).
struct LabelledSegment {
    XqGeLineSeg2d segment;
    std::string label;
};
using LabelledSegmentList = std::vector<LabelledSegment>;

// Sets g_pointTolerance from the product's point tolerance; the check
// gatherings call it before they start.
void ResetPointTolerance();
// A host tolerance with both parts (equal point, equal vector) set to
// g_pointTolerance as it is now.
XqGeTol PointTolerance();

// Starts equal and ends equal, or each start equal to the other's end.
bool IsSameSegment(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b);
// Some segment of the list is the same segment, in either direction.
bool HasSegment(const XqGeLineSeg2d& segment, const SegmentList& list);
bool ContainsInt(int value, const std::vector<int>& list);
// An end or the start of some segment of a lies on some segment of b.
bool AnyEndOnSegments(const SegmentList& a, const SegmentList& b);
// Some segment of a and some segment of b have a common point.
bool SegmentListsTouch(const SegmentList& a, const SegmentList& b);
// The index of the first list that touches the segments; -1 when none does.
int IndexOfTouchingList(const SegmentList& segments, const std::vector<SegmentList>& lists);
// Appends the segments of from to to, in order.
void AppendSegments(const SegmentList& from, SegmentList& to);
// Removes the first segment on which the point lies, if any.
void RemoveSegmentAtPoint(SegmentList& list, const XqGePoint2d& point);
// Keeps the first of every group of segments that are the same segment
// (in either direction), in list order.
void RemoveDuplicateSegments(SegmentList& list);
