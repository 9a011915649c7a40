#pragma once
// The chain of wire segments between two points and the vertex list of
// that chain, for plain and for labelled segments.

#include "checks/WireSegments.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// The shortest run of touching segments (fewest segments) that leads from
// the first segment holding a to a segment holding b; empty when a lies on
// no segment or b cannot be reached.
SegmentList FindWirePath(std::span<const XqGeLineSeg2d> segments, const XqGePoint2d& a, const XqGePoint2d& b);
// The vertex list of that path: a, the meeting point of every two
// consecutive path segments, b. False (points untouched) when there is no
// path.
bool BuildWirePathPoints(std::span<const XqGeLineSeg2d> segments, const XqGePoint2d& a, const XqGePoint2d& b,
                         PointList& points);

// The working lists of the path search, kept by a caller that builds many
// paths one after another so that, once grown, a search allocates nothing.
// What one search leaves in them means nothing to the next.
class WirePathScratch {
public:
    struct Node {
        std::size_t segment;
        std::ptrdiff_t parent; // the node the path came from; -1 at the first segment
    };
    std::vector<unsigned char> inPool; // by segment: not yet taken by a path
    std::vector<Node> nodes;
    std::vector<std::size_t> level, next, used, chain;
};
// BuildWirePathPoints with the scratch's lists.
bool BuildWirePathPoints(std::span<const XqGeLineSeg2d> segments, const XqGePoint2d& a, const XqGePoint2d& b,
                         PointList& points, WirePathScratch& scratch);

// The segments that a path from a may use: the first segment holding a and
// every segment reached from it over touching segments, as FindWirePath
// follows them (flags in list order; none set when a lies on no segment).
// A path from a to b exists exactly when b lies on a flagged segment, so
// one reading answers for every b.
std::vector<bool> WireSegmentsReachedFrom(const SegmentList& segments, const XqGePoint2d& a);
bool ReachedSegmentsHold(const SegmentList& segments, const std::vector<bool>& reached, const XqGePoint2d& b);

// The same search over labelled segments; each segment keeps its label.
LabelledSegmentList FindLabelledWirePath(const LabelledSegmentList& segments, const XqGePoint2d& a,
                                         const XqGePoint2d& b);
// The vertex list of the labelled path cut into pieces at the segments
// whose label matches one of the patterns (host wildcard, ignoring case):
// such a segment is left out of the drawing and ends the piece before it.
// Each piece of at least two points is appended. False when there is no
// path.
bool BuildNamedWirePathPoints(const LabelledSegmentList& segments, const XqGePoint2d& a, const XqGePoint2d& b,
                              std::vector<PointList>& pieces, const std::vector<std::string>& excludedPatterns);
