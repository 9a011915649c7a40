#pragma once
// Bounding boxes of wire segments, and the pair searches over segment lists
// that use them: two segments whose boxes (grown by the point tolerance) are
// apart cannot have a common point, so only segments of nearby cells of a
// grid are tested. The answers are those of testing every pair.

#include "checks/WireSegments.h"

#include <cstddef>
#include <functional>

// An axis-parallel box; empty when it holds nothing.
struct SegmentBox {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool empty = true;

    void add(const XqGeLineSeg2d& segment);
    void add(const SegmentBox& box);
    // Whether the two boxes, each grown by margin, have a common point.
    bool overlaps(const SegmentBox& other, double margin) const;
};

SegmentBox BoxOfSegment(const XqGeLineSeg2d& segment);
SegmentBox BoxOfSegments(const SegmentList& segments);

// Whether the searches below skip the pairs whose boxes are apart (on by
// default). Off, they test every pair; the answers are the same. For
// measurements of what the prefilter saves.
void UseSegmentBoxPrefilter(bool on);
bool SegmentBoxPrefilterUsed();

// SegmentListsTouch, testing only pairs whose boxes meet.
bool SegmentListsTouchBoxed(const SegmentList& a, const SegmentList& b);
// AnyEndOnSegments, testing only pairs whose boxes meet.
bool AnyEndOnSegmentsBoxed(const SegmentList& a, const SegmentList& b);

// Whether test(i, j) holds for some segment i of a and j of b whose boxes
// (grown by the point tolerance) meet; every pair is offered with the
// prefilter off.
bool AnyNearSegmentPair(const SegmentList& a, const SegmentList& b,
                        const std::function<bool(std::size_t, std::size_t)>& test);

// Calls visit(i, j) with i < j for every pair of segments of the list whose
// boxes (grown by the point tolerance) meet, each pair once, in no set
// order. With the prefilter off, every pair in ascending order.
void ForEachNearSegmentPair(const SegmentList& segments, const std::function<void(std::size_t, std::size_t)>& visit);
