/*
 * Finds the pairs of wire segments that are worth an exact geometry test. The box of each segment
 * is entered into the cells of a uniform grid, and a search walks the cells under one segment's
 * box to reach its candidates, handing a pair to the caller's function once. The search between
 * two lists stops at the first pair that passes, while the search within one list runs to the end.
 * Both read the global point tolerance when called, and a file-wide switch can replace the grid
 * with plain double loops.
 */
#include "checks/SegmentBoxes.h"

#include "extraction/NetConnectivity.h"
#include "platform/cad/core/XqGeometryOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Read at the start of each pair search, so a change takes effect for all callers from their next
// search on.
bool g_prefilter = true;

// Cells per axis for n segments: about one segment per cell, at most 256.
int CellsFor(std::size_t n) {
    // 10 segments give ceil(3.16) = 4 cells per axis, 16 in all. Zero segments still give one
    // cell, and above 65536 the count stays at 256 per axis, so that the grid's memory is bounded.
    const int cells = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return std::clamp(cells, 1, 256);
}

// A grid of cells over an area; a box covers the cells of its range.
class SegmentGrid {
public:
    SegmentGrid(const SegmentBox& area, std::size_t count) : m_area(area) {
        m_cells = CellsFor(count);
        // The lower limit keeps cell() from dividing by zero when the area has no width or height,
        // as with boxes that only just come within reach of each other.
        m_cellW = std::max((area.maxX - area.minX) / m_cells, 1e-9);
        m_cellH = std::max((area.maxY - area.minY) / m_cells, 1e-9);
        m_slots.resize(static_cast<std::size_t>(m_cells) * static_cast<std::size_t>(m_cells));
    }
    struct Range {
        int x0, y0, x1, y1;
    };
    // The cells a box grown by margin covers, clamped to the grid.
    Range range(const SegmentBox& box, double margin) const {
        // With an origin of 0 and cells 10 wide, a box from 12 to 19 and a margin of 2 reaches
        // from 10 to 21 and so covers cells 1 to 2. Both sides of a search must use the same
        // margin, or near boxes could miss a common cell.
        return {cell(box.minX - margin, m_area.minX, m_cellW), cell(box.minY - margin, m_area.minY, m_cellH),
                cell(box.maxX + margin, m_area.minX, m_cellW), cell(box.maxY + margin, m_area.minY, m_cellH)};
    }
    // A long segment is listed in many cells, so a walk over cells can meet it repeatedly;
    // FirstCommonCell sorts out the repeats.
    void insert(std::size_t index, const Range& r) {
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) m_slots[slot(x, y)].push_back(index);
    }
    const std::vector<std::size_t>& at(int x, int y) const { return m_slots[slot(x, y)]; }

private:
    int cell(double v, double origin, double size) const {
        const double c = std::floor((v - origin) / size);
        // Written as a negation so that NaN also lands in cell 0. The range is checked before the
        // cast because a huge double does not fit an int. Clamping keeps the order of values, so
        // ranges that overlap outside the grid still share an edge cell.
        if (!(c > 0)) return 0;
        return c >= m_cells - 1 ? m_cells - 1 : static_cast<int>(c);
    }
    std::size_t slot(int x, int y) const {
        // Row by row: with 4 cells per axis, x = 1 and y = 2 give slot 9.
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_cells) + static_cast<std::size_t>(x);
    }
    SegmentBox m_area;
    int m_cells = 1;
    double m_cellW = 1.0, m_cellH = 1.0;
    std::vector<std::vector<std::size_t>> m_slots;
};

// A pair of boxes is met in every cell both cover; it is taken in the
// first of them only.
bool FirstCommonCell(const SegmentGrid::Range& a, const SegmentGrid::Range& b, int x, int y) {
    // For x ranges 1..3 and 2..5 and y ranges 0..1 and 1..1, the pair is taken in cell (2, 1) and
    // skipped in (3, 1).
    return x == std::max(a.x0, b.x0) && y == std::max(a.y0, b.y0);
}

} // namespace

void SegmentBox::add(const XqGeLineSeg2d& s) {
    const double x0 = std::min(s.start.x, s.end.x), x1 = std::max(s.start.x, s.end.x);
    const double y0 = std::min(s.start.y, s.end.y), y1 = std::max(s.start.y, s.end.y);
    // The zero coordinates of an empty box are no real point; merging them would stretch the box
    // to the origin.
    if (empty) {
        minX = x0, maxX = x1, minY = y0, maxY = y1;
        empty = false;
        return;
    }
    minX = std::min(minX, x0), maxX = std::max(maxX, x1);
    minY = std::min(minY, y0), maxY = std::max(maxY, y1);
}

void SegmentBox::add(const SegmentBox& box) {
    if (box.empty) return;
    if (empty) {
        *this = box;
        return;
    }
    minX = std::min(minX, box.minX), maxX = std::max(maxX, box.maxX);
    minY = std::min(minY, box.minY), maxY = std::max(maxY, box.maxY);
}

bool SegmentBox::overlaps(const SegmentBox& other, double margin) const {
    if (empty || other.empty) return false;
    // Both boxes grow, so a gap of up to twice the margin still counts: with a margin of 0.5, a
    // box ending at 10 meets one starting at 11.
    const double m = 2.0 * margin;
    return minX <= other.maxX + m && other.minX <= maxX + m && minY <= other.maxY + m && other.minY <= maxY + m;
}

SegmentBox BoxOfSegment(const XqGeLineSeg2d& segment) {
    SegmentBox box;
    box.add(segment);
    return box;
}

SegmentBox BoxOfSegments(const SegmentList& segments) {
    SegmentBox box;
    for (const XqGeLineSeg2d& s : segments) box.add(s);
    return box;
}

void UseSegmentBoxPrefilter(bool on) { g_prefilter = on; }
bool SegmentBoxPrefilterUsed() { return g_prefilter; }

// Test gets positions in a and b, in that order. With the grid on, pairs come in cell order rather
// than list order, so test must not depend on the sequence of calls.
bool AnyNearSegmentPair(const SegmentList& a, const SegmentList& b,
                        const std::function<bool(std::size_t, std::size_t)>& test) {
    if (!g_prefilter) {
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j)
                if (test(i, j)) return true;
        return false;
    }
    if (a.empty() || b.empty()) return false;
    const double margin = g_pointTolerance;
    const SegmentBox boxA = BoxOfSegments(a), boxB = BoxOfSegments(b);
    if (!boxA.overlaps(boxB, margin)) return false;
    // Only segments within the common part of the two boxes can meet.
    SegmentBox area;
    // If the boxes are apart by exactly twice the margin, this area shrinks to zero width: an end
    // at 10, a start at 11 and a margin of 0.5 give 10.5 on both sides.
    area.minX = std::max(boxA.minX, boxB.minX) - margin;
    area.minY = std::max(boxA.minY, boxB.minY) - margin;
    area.maxX = std::min(boxA.maxX, boxB.maxX) + margin;
    area.maxY = std::min(boxA.maxY, boxB.maxY) + margin;
    area.empty = false;

    std::vector<SegmentBox> boxesB(b.size());
    std::vector<SegmentGrid::Range> rangesB(b.size());
    std::vector<std::size_t> inB;
    for (std::size_t j = 0; j < b.size(); ++j) {
        boxesB[j] = BoxOfSegment(b[j]);
        // The area has already grown by one margin and overlaps() doubles its argument, so half a
        // margin here adds the second one. Segments up to two margins from the common part stay,
        // which is the reach of the pair test below.
        if (boxesB[j].overlaps(area, margin / 2)) inB.push_back(j);
    }
    if (inB.empty()) return false;
    SegmentGrid grid(area, inB.size());
    for (std::size_t j : inB) {
        // Entries of rangesB for segments left out of inB stay unset; they are not read, since the
        // grid holds only the positions in inB.
        rangesB[j] = grid.range(boxesB[j], margin);
        grid.insert(j, rangesB[j]);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const SegmentBox box = BoxOfSegment(a[i]);
        if (!box.overlaps(area, margin / 2)) continue;
        const SegmentGrid::Range r = grid.range(box, margin);
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                for (std::size_t j : grid.at(x, y)) {
                    // Sharing a cell does not mean being near, so the boxes are compared as well
                    // before the exact test is called.
                    if (!FirstCommonCell(r, rangesB[j], x, y) || !box.overlaps(boxesB[j], margin)) continue;
                    if (test(i, j)) return true;
                }
    }
    return false;
}

bool SegmentListsTouchBoxed(const SegmentList& a, const SegmentList& b) {
    const XqGeTol tol = PointTolerance();
    return AnyNearSegmentPair(a, b, [&](std::size_t i, std::size_t j) { return XQRX10_SegmentPairTest(a[i], b[j], tol); });
}

bool AnyEndOnSegmentsBoxed(const SegmentList& a, const SegmentList& b) {
    const XqGeTol tol = PointTolerance();
    // Only the ends of a are tried against b. An end of b in the middle of a segment of a is not
    // found, so swapping the lists can change the answer.
    return AnyNearSegmentPair(a, b, [&](std::size_t i, std::size_t j) {
        return XQRX10_PointOnCurve(a[i].end, b[j], tol) || XQRX10_PointOnCurve(a[i].start, b[j], tol);
    });
}

void ForEachNearSegmentPair(const SegmentList& segments,
                            const std::function<void(std::size_t, std::size_t)>& visit) {
    const std::size_t n = segments.size();
    if (!g_prefilter) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) visit(i, j);
        return;
    }
    if (n < 2) return;
    const double margin = g_pointTolerance;
    std::vector<SegmentBox> boxes(n);
    // Boxes and ranges are taken before the first visit, so visit must leave the list unchanged.
    for (std::size_t i = 0; i < n; ++i) boxes[i] = BoxOfSegment(segments[i]);
    SegmentBox area = BoxOfSegments(segments);
    area.minX -= margin, area.minY -= margin, area.maxX += margin, area.maxY += margin;
    SegmentGrid grid(area, n);
    std::vector<SegmentGrid::Range> ranges(n);
    for (std::size_t i = 0; i < n; ++i) {
        ranges[i] = grid.range(boxes[i], margin);
        grid.insert(i, ranges[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SegmentGrid::Range& r = ranges[i];
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                for (std::size_t j : grid.at(x, y)) {
                    // A segment finds itself and earlier positions in its own cells; j <= i drops
                    // both, which leaves each pair with the smaller position first.
                    if (j <= i || !FirstCommonCell(r, ranges[j], x, y)) continue;
                    if (boxes[i].overlaps(boxes[j], margin)) visit(i, j);
                }
    }
}
