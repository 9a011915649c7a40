/*
 * Finds an already listed segment by hashing the cell of its start point and comparing only the
 * segments that start in the surrounding cells. The index stores positions in the caller's list,
 * so list and index must grow together.
 */
#include "checks/SegmentIndex.h"

#include "extraction/NetConnectivity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int64_t CellNumber(double v, double size) {
    // Rounds down, so -0.5 falls in cell -1 and not in 0. The limits avoid an overflowing cast,
    // and halving the extremes leaves room for the neighbour steps of -1 and +1.
    const double c = std::floor(v / size);
    constexpr double kLimit = 4.0e18;
    if (!(c > -kLimit)) return std::numeric_limits<std::int64_t>::min() / 2;
    if (!(c < kLimit)) return std::numeric_limits<std::int64_t>::max() / 2;
    return static_cast<std::int64_t>(c);
}

} // namespace

std::size_t SegmentIndex::CellHash::operator()(const Cell& c) const {
    return std::hash<std::int64_t>()(c.x) * 31u + std::hash<std::int64_t>()(c.y);
}

// A cell is at least four tolerances wide, so a start within tolerance is at most one cell away.
SegmentIndex::SegmentIndex(SegmentList& list) : m_list(list), m_cell(std::max(1.0, 4.0 * g_pointTolerance)) {
    for (std::size_t i = 0; i < list.size(); ++i) m_byStart[cellOf(list[i].start)].push_back(i);
}

SegmentIndex::Cell SegmentIndex::cellOf(const XqGePoint2d& p) const {
    return Cell{CellNumber(p.x, m_cell), CellNumber(p.y, m_cell)};
}

// Whether a listed segment starting in a cell next to p is the segment.
bool SegmentIndex::near(const XqGePoint2d& p, const XqGeLineSeg2d& segment) const {
    const Cell c = cellOf(p);
    for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            auto it = m_byStart.find(Cell{c.x + dx, c.y + dy});
            if (it == m_byStart.end()) continue;
            for (std::size_t i : it->second)
                if (IsSameSegment(m_list[i], segment)) return true;
        }
    return false;
}

bool SegmentIndex::contains(const XqGeLineSeg2d& segment) const {
    // The same segment starts near this one's start, or, reversed, near its end.
    return near(segment.start, segment) || near(segment.end, segment);
}

void SegmentIndex::add(const XqGeLineSeg2d& segment) {
    // The position is the size before the append, so this line must come first.
    m_byStart[cellOf(segment.start)].push_back(m_list.size());
    m_list.push_back(segment);
}
