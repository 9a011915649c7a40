#pragma once
// Segments and points filed in the cells of a grid by their boxes, to find
// the few that can lie within a tolerance of a given point without testing
// all of them. A box is grown by a margin a little over the tolerance, so
// that no element whose distance from the point is within the tolerance is
// missed; the caller tests the candidates exactly, and its answers are those
// of testing every element. Elements with coordinates that are not finite,
// boxes over more cells than a row and a column (a long slanted wire), and
// queries at points that are not finite fall back to offering every element.

#include "foundation/GridCells.h"
#include "platform/cad/core/XqGeometry.h"

#include <cstddef>
#include <vector>

class NearPointIndex {
public:
    // The elements, by their index in the list given, within reach of the
    // tolerance.
    NearPointIndex(const std::vector<XqGeLineSeg2d>& segments, double tolerance);
    NearPointIndex(const std::vector<XqGePoint2d>& points, double tolerance);

    // Calls test(i) for candidates i that may lie within the tolerance of p,
    // each at most once, until test returns true; true when one did. Every
    // element whose distance from p is within the tolerance is offered.
    template <class Test>
    bool Any(const XqGePoint2d& p, Test&& test) const {
        for (std::size_t i : m_everywhere)
            if (test(i)) return true;
        if (const std::vector<std::size_t>* cell = CellAt(p)) {
            for (std::size_t i : *cell)
                if (test(i)) return true;
            return false;
        }
        for (std::size_t i = 0; i < m_count; ++i) // p is not finite
            if (!m_isEverywhere[i] && test(i)) return true;
        return false;
    }

private:
    struct Box {
        double x0, y0, x1, y1;
    };
    void Build(const std::vector<Box>& boxes, double tolerance);
    // The cell of p (the nearest one for a point outside the area); null
    // when p is not finite or nothing is filed in cells.
    const std::vector<std::size_t>* CellAt(const XqGePoint2d& p) const;

    std::size_t m_count = 0;
    GridCells m_grid;
    std::vector<std::vector<std::size_t>> m_cells;
    std::vector<std::size_t> m_everywhere; // offered for every point
    std::vector<char> m_isEverywhere;
};
