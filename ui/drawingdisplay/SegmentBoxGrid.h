#pragma once
// Wire segments filed in the cells of a grid by their boxes grown by a
// margin a little over the tolerance, to find the few segments that can
// touch a segment or hold a point without testing every one. Segments within
// the tolerance of each other have grown boxes that overlap, and so share a
// cell; the caller tests the candidates exactly, and its answers are those of
// testing every segment. A few segments are not filed at all: only their
// grown boxes are kept, for MayTouch. Segments with coordinates that are not finite and
// boxes over more cells than a row and a column are candidates everywhere;
// a point that is not finite has every segment as candidate.

#include "foundation/GridCells.h"
#include "platform/cad/core/XqGeometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class SegmentBoxGrid {
public:
    static constexpr std::size_t kFewSegments = 16;

    SegmentBoxGrid(std::span<const XqGeLineSeg2d> segments, double tolerance);

    // Every segment is a candidate for every query (few segments, or none
    // finite): the caller may walk the indices itself.
    bool AllCandidates() const { return m_cellStart.empty(); }
    // The segments other than i that may touch segment i, each once, in no
    // particular order.
    void NearSegment(std::size_t i, std::vector<std::size_t>& out);
    // The segments that may hold the point, in index order.
    void NearPoint(const XqGePoint2d& p, std::vector<std::size_t>& out);
    // For few segments: whether segments i and j may touch, false only when
    // both are finite and their grown boxes lie apart. True for more
    // segments (NearSegment tells those apart).
    bool MayTouch(std::size_t i, std::size_t j) const;

private:
    struct Box {
        double x0, y0, x1, y1;
    };
    // The margin the segments' boxes are grown by.
    static double MarginOf(std::span<const XqGeLineSeg2d> segments, double tolerance);
    // The segment's box grown by the margin; false when the segment or the
    // grown box is not finite.
    static bool GrowBox(const XqGeLineSeg2d& s, double margin, Box& grown);
    void KeepFewBoxes(std::span<const XqGeLineSeg2d> segments, double tolerance);
    void AddAll(std::size_t except, std::vector<std::size_t>& out) const;
    void AddCell(long long r, long long c, std::size_t except, std::vector<std::size_t>& out);

    std::size_t m_count = 0;
    GridCells m_grid;
    std::vector<Box> m_grown;
    // a cell's segments are m_cellItems[m_cellStart[cell], m_cellStart[cell + 1]);
    // no cells when the segments are few or none is finite
    std::vector<std::size_t> m_cellStart, m_cellItems;
    std::vector<std::size_t> m_everywhere;
    std::vector<char> m_isEverywhere;
    // stamp per segment of the query that last offered it, so that a
    // segment filed in several cells is offered once
    std::vector<unsigned> m_seen;
    unsigned m_query = 0;
    // For few segments: each one's grown box, and a bit for each one that
    // has a finite box.
    Box m_fewBoxes[kFewSegments];
    std::uint32_t m_fewBoxed = 0;
    static_assert(kFewSegments <= 32, "a bit of m_fewBoxed for each of few segments");
};
