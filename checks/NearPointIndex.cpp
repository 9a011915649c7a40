/*
 * Turns segments and points into boxes and files their indexes in grid cells, so that a query
 * reads one cell instead of the whole list. Both constructors only make the boxes; Build chooses
 * the grid and files each index either in the cells its grown box covers or in m_everywhere, never
 * in both. CellAt then picks the cell for a query point. The indexes are those of the list given
 * to the constructor, and nothing is refiled afterwards.
 */
#include "checks/NearPointIndex.h"

#include <algorithm>
#include <cmath>

namespace {

bool Finite(double v) { return std::isfinite(v); }

// Cells along one axis for n elements: about one element per cell, all of
// them along this axis when the other one is flat.
long long CellsAlong(std::size_t n, bool otherAxisFlat) {
    // For example, 100 elements spread both ways give 10 cells along each axis; 100 on one line
    // give 100 cells along it. 100000 spread elements would ask for 317 and are held to 256.
    const double target = otherAxisFlat ? static_cast<double>(n) : std::ceil(std::sqrt(static_cast<double>(n)));
    return static_cast<long long>(std::clamp(target, 1.0, otherAxisFlat ? 1024.0 : 256.0));
}

} // namespace

NearPointIndex::NearPointIndex(const std::vector<XqGeLineSeg2d>& segments, double tolerance) {
    std::vector<Box> boxes;
    boxes.reserve(segments.size());
    for (const XqGeLineSeg2d& s : segments)
        boxes.push_back({std::min(s.start.x, s.end.x), std::min(s.start.y, s.end.y), std::max(s.start.x, s.end.x),
                         std::max(s.start.y, s.end.y)});
    Build(boxes, tolerance);
}

NearPointIndex::NearPointIndex(const std::vector<XqGePoint2d>& points, double tolerance) {
    std::vector<Box> boxes;
    boxes.reserve(points.size());
    for (const XqGePoint2d& p : points) boxes.push_back({p.x, p.y, p.x, p.y});
    Build(boxes, tolerance);
}

void NearPointIndex::Build(const std::vector<Box>& boxes, double tolerance) {
    m_count = boxes.size();
    m_isEverywhere.assign(m_count, 0);
    auto finite = [](const Box& b) { return Finite(b.x0) && Finite(b.y0) && Finite(b.x1) && Finite(b.y1); };

    // The margin: the tolerance and room for the rounding of a distance
    // (far below a nanometre per metre of coordinate).
    double scale = 1.0;
    for (const Box& b : boxes)
        if (finite(b)) scale = std::max({scale, std::fabs(b.x0), std::fabs(b.y0), std::fabs(b.x1), std::fabs(b.y1)});
    // With coordinates up to 1000 and a tolerance of 0.01 the margin is 0.010001. A negative
    // tolerance counts as 0.
    const double margin = std::max(tolerance, 0.0) + 1e-9 * scale;
    // Without a finite margin no box can be placed, so m_cells stays empty and every index is
    // offered from m_everywhere.
    if (!Finite(margin)) {
        for (std::size_t i = 0; i < m_count; ++i) m_everywhere.push_back(i);
        m_isEverywhere.assign(m_count, 1);
        return;
    }

    std::vector<Box> grown;
    grown.reserve(m_count);
    GridArea area;
    for (std::size_t i = 0; i < m_count; ++i) {
        const Box& b = boxes[i];
        // Pushed before the finite test so that grown[i] stays the box of element i.
        grown.push_back({b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin});
        if (!finite(b)) continue;
        const Box& g = grown.back();
        area.Add(g.x0, g.y0, g.x1, g.y1);
    }
    if (!area.any) {
        for (std::size_t i = 0; i < m_count; ++i) m_everywhere.push_back(i);
        m_isEverywhere.assign(m_count, 1);
        return;
    }
    const double width = area.maxX - area.minX, height = area.maxY - area.minY;
    // The area includes the margin on both sides, so a width of two margins means that the
    // elements themselves have no extent in x.
    const bool flatX = !(width > 2.0 * margin), flatY = !(height > 2.0 * margin);
    m_grid.columns = flatX ? 1 : CellsAlong(m_count, flatY);
    m_grid.rows = flatY ? 1 : CellsAlong(m_count, flatX);
    m_grid.minX = area.minX;
    m_grid.minY = area.minY;
    m_grid.cellW = std::max(width / static_cast<double>(m_grid.columns), 1e-300);
    m_grid.cellH = std::max(height / static_cast<double>(m_grid.rows), 1e-300);
    m_cells.assign(m_grid.Count(), {});
    // A box over more cells than a row and a column (a long slanted wire)
    // is offered everywhere instead.
    const long long maxCells = 64 + m_grid.columns + m_grid.rows;
    for (std::size_t i = 0; i < m_count; ++i) {
        const Box& g = grown[i];
        if (!finite(boxes[i])) {
            m_everywhere.push_back(i);
            m_isEverywhere[i] = 1;
            continue;
        }
        const long long c0 = m_grid.Column(g.x0), c1 = m_grid.Column(g.x1);
        const long long r0 = m_grid.Row(g.y0), r1 = m_grid.Row(g.y1);
        // On a 10 by 10 grid the limit is 84: a box over 9 by 10 cells goes to m_everywhere, one
        // over a full row is filed in its 10 cells.
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > maxCells) {
            m_everywhere.push_back(i);
            m_isEverywhere[i] = 1;
            continue;
        }
        // Filed in every cell the grown box touches, which is why a query needs to read only one.
        for (long long r = r0; r <= r1; ++r)
            for (long long c = c0; c <= c1; ++c) m_cells[m_grid.Index(r, c)].push_back(i);
    }
}

const std::vector<std::size_t>* NearPointIndex::CellAt(const XqGePoint2d& p) const {
    if (m_cells.empty() || !Finite(p.x) || !Finite(p.y)) return nullptr;
    return &m_cells[m_grid.Index(m_grid.Row(p.y), m_grid.Column(p.x))];
}
