#pragma once
// An index of wire segments by the cells of their end points, so that
// "is this segment (in either direction) already listed?" costs about the
// same whatever the length of the list. Same segment means IsSameSegment:
// ends equal within the point tolerance as it is when the index is made.

#include "checks/WireSegments.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class SegmentIndex {
public:
    // Indexes the segments of the list (the list must outlive the index and
    // grow only through add).
    explicit SegmentIndex(SegmentList& list);
    // Whether the list holds the segment, in either direction.
    bool contains(const XqGeLineSeg2d& segment) const;
    // Appends the segment to the list and indexes it.
    void add(const XqGeLineSeg2d& segment);

private:
    struct Cell {
        std::int64_t x, y;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    Cell cellOf(const XqGePoint2d& p) const;
    bool near(const XqGePoint2d& p, const XqGeLineSeg2d& segment) const;

    SegmentList& m_list;
    double m_cell;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> m_byStart;
};
