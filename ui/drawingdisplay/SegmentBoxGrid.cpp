/*
 * Finds candidate segments for a touch or point query by filing each segment's grown box in every
 * grid cell it covers. The constructor picks one of three states: few segments keep only their
 * boxes, no finite segment keeps nothing, and otherwise the cell lists are built. An empty
 * m_cellStart marks the first two, and the queries then offer every segment. In the third, a query
 * reads the cells under its box or point and adds the segments held in m_everywhere. Candidates
 * may be too many but should not miss a touching segment, so the caller still tests them exactly.
 */
#include "ui/drawingdisplay/SegmentBoxGrid.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace {

bool Finite(double v) { return std::isfinite(v); }

// Caps the number of cells aimed at, and so the columns and the rows, however many segments there
// are.
constexpr double kMostAlong = 65536.0;

// Cells across the area for n segments: about one segment per cell, the
// cells about square, all of them along one axis when the other is flat.
void CellsFor(std::size_t n, double width, double height, bool flatX, bool flatY, long long& columns,
              long long& rows) {
    const double count = std::clamp(static_cast<double>(n), 1.0, kMostAlong);
    double c = 1.0, r = 1.0;
    if (flatX && !flatY) r = count;
    else if (flatY && !flatX) c = count;
    else if (!flatX && !flatY) {
        double ratio = width / height;
        if (std::isnan(ratio)) ratio = 1.0; // both beyond the largest double
        // For 100 segments in an area 400 by 100 the ratio is 4, so c is 20 and r is 5: cells of
        // 20 by 20. The clamps also catch a ratio that is infinite or rounds to zero.
        c = std::clamp(std::ceil(std::sqrt(count * ratio)), 1.0, count);
        r = std::clamp(std::ceil(count / c), 1.0, count);
    }
    columns = static_cast<long long>(c);
    rows = static_cast<long long>(r);
}

} // namespace

SegmentBoxGrid::SegmentBoxGrid(std::span<const XqGeLineSeg2d> segments, double tolerance)
    : m_count(segments.size()) {
    // A few segments are quicker tested all against all than filed.
    if (m_count <= kFewSegments) {
        KeepFewBoxes(segments, tolerance);
        return;
    }
    m_isEverywhere.assign(m_count, 0);
    m_seen.assign(m_count, 0);
    std::vector<char> finite(m_count, 0);
    const double margin = MarginOf(segments, tolerance);

    GridArea area;
    m_grown.resize(m_count);
    for (std::size_t i = 0; i < m_count; ++i) {
        finite[i] = GrowBox(segments[i], margin, m_grown[i]);
        if (!finite[i]) continue;
        const Box& g = m_grown[i];
        area.Add(g.x0, g.y0, g.x1, g.y1);
    }
    if (!area.any) { // nothing to file: every segment is a candidate everywhere
        m_isEverywhere.clear();
        m_seen.clear();
        m_grown.clear();
        return;
    }
    const double width = area.maxX - area.minX, height = area.maxY - area.minY;
    // Each grown box is about two margins wide even for a single point, so an axis no wider than
    // that has no spread worth dividing.
    const bool flatX = !(width > 2.0 * margin), flatY = !(height > 2.0 * margin);
    CellsFor(m_count, width, height, flatX, flatY, m_grid.columns, m_grid.rows);
    m_grid.minX = area.minX;
    m_grid.minY = area.minY;
    m_grid.cellW = std::max(width / static_cast<double>(m_grid.columns), 1e-300);
    m_grid.cellH = std::max(height / static_cast<double>(m_grid.rows), 1e-300);
    const std::size_t cells = m_grid.Count();
    // A long slanting segment has a box over very many cells, and filing it in all of them would
    // swell the lists. On a grid of 20 columns and 5 rows the limit is 89: a box over 20 by 4
    // cells is filed, one over all 100 goes everywhere.
    const long long maxCells = 64 + m_grid.columns + m_grid.rows;
    for (std::size_t i = 0; i < m_count; ++i) {
        if (!finite[i]) {
            m_isEverywhere[i] = 1;
            continue;
        }
        const Box& g = m_grown[i];
        const long long across = m_grid.Column(g.x1) - m_grid.Column(g.x0) + 1;
        const long long down = m_grid.Row(g.y1) - m_grid.Row(g.y0) + 1;
        if (across * down > maxCells) m_isEverywhere[i] = 1;
    }
    // The cells' lists side by side, each in index order: counted, then
    // filled.
    m_cellStart.assign(cells + 1, 0);
    // Both passes walk the cells through this one function, so the fill writes exactly as many
    // entries as were counted.
    auto eachCell = [&](std::size_t i, auto&& f) {
        const Box& g = m_grown[i];
        const long long c0 = m_grid.Column(g.x0), c1 = m_grid.Column(g.x1);
        const long long r0 = m_grid.Row(g.y0), r1 = m_grid.Row(g.y1);
        for (long long r = r0; r <= r1; ++r)
            for (long long c = c0; c <= c1; ++c) f(m_grid.Index(r, c));
    };
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_isEverywhere[i]) {
            m_everywhere.push_back(i);
            continue;
        }
        // Counted one slot ahead, so that the running sum turns counts into starts: counts 2, 0, 3
        // are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
        eachCell(i, [&](std::size_t cell) { ++m_cellStart[cell + 1]; });
    }
    for (std::size_t k = 0; k < cells; ++k) m_cellStart[k + 1] += m_cellStart[k];
    m_cellItems.resize(m_cellStart[cells]);
    // A write position for each cell, apart from m_cellStart, which must keep the starts. Going
    // through i upwards leaves each cell sorted, as NearPoint needs.
    std::vector<std::size_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < m_count; ++i)
        if (!m_isEverywhere[i]) eachCell(i, [&](std::size_t cell) { m_cellItems[fill[cell]++] = i; });
}

// Segments that are not finite are passed over, or one of them would make the margin useless for
// the rest. A negative tolerance counts as zero. With tolerance 0.5 and a largest coordinate of
// 2000 the margin is 0.500002.
double SegmentBoxGrid::MarginOf(std::span<const XqGeLineSeg2d> segments, double tolerance) {
    // The tolerance and room for the rounding of a distance (far below a
    // nanometre per metre of coordinate).
    double scale = 1.0;
    for (const XqGeLineSeg2d& s : segments)
        if (Finite(s.start.x) && Finite(s.start.y) && Finite(s.end.x) && Finite(s.end.y))
            scale = std::max({scale, std::fabs(s.start.x), std::fabs(s.start.y), std::fabs(s.end.x), std::fabs(s.end.y)});
    return std::max(tolerance, 0.0) + 1e-9 * scale;
}

bool SegmentBoxGrid::GrowBox(const XqGeLineSeg2d& s, double margin, Box& grown) {
    grown = Box{std::min(s.start.x, s.end.x) - margin, std::min(s.start.y, s.end.y) - margin,
                std::max(s.start.x, s.end.x) + margin, std::max(s.start.y, s.end.y) + margin};
    // The ends are tested as well as the box because std::min and std::max can lose a NaN:
    // std::min(1.0, NaN) gives 1.0. The box is tested because adding the margin may overflow.
    return Finite(s.start.x) && Finite(s.start.y) && Finite(s.end.x) && Finite(s.end.y) && Finite(grown.x0) &&
           Finite(grown.y0) && Finite(grown.x1) && Finite(grown.y1);
}

void SegmentBoxGrid::KeepFewBoxes(std::span<const XqGeLineSeg2d> segments, double tolerance) {
    // The boxes grown by the margin of a grid over the same segments.
    const double margin = MarginOf(segments, tolerance);
    for (std::size_t i = 0; i < m_count; ++i)
        if (GrowBox(segments[i], margin, m_fewBoxes[i])) m_fewBoxed |= 1u << i;
}

bool SegmentBoxGrid::MayTouch(std::size_t i, std::size_t j) const {
    if (i >= m_count || j >= m_count || m_count > kFewSegments) return true;
    // Both bits must be set for the boxes to count: with m_fewBoxed at binary 101, segments 0 and
    // 2 are compared, while 0 and 1 give true.
    if (!((m_fewBoxed >> i) & (m_fewBoxed >> j) & 1u)) return true;
    const Box& a = m_fewBoxes[i];
    const Box& b = m_fewBoxes[j];
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Passing m_count as except leaves no segment out, as NearPoint does.
void SegmentBoxGrid::AddAll(std::size_t except, std::vector<std::size_t>& out) const {
    for (std::size_t j = 0; j < m_count; ++j)
        if (j != except) out.push_back(j);
}

void SegmentBoxGrid::AddCell(long long r, long long c, std::size_t except, std::vector<std::size_t>& out) {
    const std::size_t cell = m_grid.Index(r, c);
    for (std::size_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        const std::size_t j = m_cellItems[k];
        if (j == except || m_seen[j] == m_query) continue;
        m_seen[j] = m_query;
        out.push_back(j);
    }
}

void SegmentBoxGrid::NearSegment(std::size_t i, std::vector<std::size_t>& out) {
    out.clear();
    if (i >= m_count) return;
    // The empty test must come first: for few segments m_isEverywhere has no entries to read.
    if (m_cellStart.empty() || m_isEverywhere[i]) {
        AddAll(i, out);
        return;
    }
    if (++m_query == 0) { // the stamps wrapped round: start them afresh
        std::fill(m_seen.begin(), m_seen.end(), 0u);
        // Zero is kept for segments not yet offered, so a query never uses it as its stamp.
        m_query = 1;
    }
    // Segment i cannot be among these, as it would have returned above, so no test against it is
    // needed.
    for (std::size_t j : m_everywhere) {
        m_seen[j] = m_query;
        out.push_back(j);
    }
    const Box& g = m_grown[i];
    const long long c0 = m_grid.Column(g.x0), c1 = m_grid.Column(g.x1);
    const long long r0 = m_grid.Row(g.y0), r1 = m_grid.Row(g.y1);
    for (long long r = r0; r <= r1; ++r)
        for (long long c = c0; c <= c1; ++c) AddCell(r, c, i, out);
}

void SegmentBoxGrid::NearPoint(const XqGePoint2d& p, std::vector<std::size_t>& out) {
    out.clear();
    if (m_cellStart.empty() || !Finite(p.x) || !Finite(p.y)) {
        AddAll(m_count, out);
        return;
    }
    // a cell holds each segment once, and no everywhere segment is in a cell
    const std::size_t cell = m_grid.Index(m_grid.Row(p.y), m_grid.Column(p.x));
    const auto first = m_cellItems.begin() + static_cast<std::ptrdiff_t>(m_cellStart[cell]);
    const auto last = m_cellItems.begin() + static_cast<std::ptrdiff_t>(m_cellStart[cell + 1]);
    // Both ranges are sorted and share no segment, so merging gives index order without stamps: a
    // cell of 2 and 7 with 4 everywhere gives 2, 4, 7.
    std::merge(first, last, m_everywhere.begin(), m_everywhere.end(), std::back_inserter(out));
}
