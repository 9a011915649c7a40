// The cell grid of a built network: the point test's and the build's way to
// the wires and pins near a point.

#include "platform/product/wiring/WireNetModel.h"

namespace wirenet {
namespace {

std::size_t CellHash(long long x, long long y) {
    return static_cast<std::size_t>(
        SpreadBits(static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(y)));
}

} // namespace

std::size_t Grid::SlotOf(long long x, long long y) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = CellHash(x, y) & mask;
    while (m_slots[slot].cell >= 0 && (m_slots[slot].x != x || m_slots[slot].y != y)) slot = (slot + 1) & mask;
    return slot;
}

int Grid::CellAt(long long x, long long y) {
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_cellCount + 1) > m_slots.size()) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.cell >= 0) m_slots[SlotOf(s.x, s.y)] = s;
    }
    Slot& slot = m_slots[SlotOf(x, y)];
    if (slot.cell < 0) {
        slot = Slot{x, y, static_cast<int>(m_cellCount++)};
        m_lastOfCell.push_back(-1);
    }
    return slot.cell;
}

void Grid::addBox(int element, double x0, double y0, double x1, double y1) {
    for (long long ix = index(x0); ix <= index(x1); ++ix)
        for (long long iy = index(y0); iy <= index(y1); ++iy) {
            const int cell = CellAt(ix, iy);
            int& last = m_lastOfCell[static_cast<std::size_t>(cell)];
            if (last == element) continue;
            last = element;
            m_added.emplace_back(cell, element);
        }
}

void Grid::addSegment(int element, const XqGeLineSeg2d& s, double tol) {
    double x0 = std::min(s.start.x, s.end.x) - tol, x1 = std::max(s.start.x, s.end.x) + tol;
    double y0 = std::min(s.start.y, s.end.y) - tol, y1 = std::max(s.start.y, s.end.y) + tol;
    long long nx = index(x1) - index(x0) + 1, ny = index(y1) - index(y0) + 1;
    if (nx * ny <= 64) {
        addBox(element, x0, y0, x1, y1);
        return;
    }
    // A long slanted segment: the cells along it. Samples lie a quarter
    // cell apart at most from every point of the segment.
    double length = s.length();
    double step = m_cell * 0.5;
    long long n = static_cast<long long>(std::ceil(length / step));
    double reach = m_cell * 0.25 + tol;
    for (long long i = 0; i <= n; ++i) {
        double t = n == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(n);
        double x = s.start.x + (s.end.x - s.start.x) * t, y = s.start.y + (s.end.y - s.start.y) * t;
        addBox(element, x - reach, y - reach, x + reach, y + reach);
    }
}

void Grid::finish() {
    // A counting sort by cell keeps each cell's elements in the order added.
    m_start.assign(m_cellCount + 1, 0);
    for (const auto& [cell, element] : m_added) ++m_start[static_cast<std::size_t>(cell) + 1];
    for (std::size_t c = 0; c < m_cellCount; ++c) m_start[c + 1] += m_start[c];
    m_elements.resize(m_added.size());
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    for (const auto& [cell, element] : m_added) m_elements[static_cast<std::size_t>(next[cell]++)] = element;
    std::vector<std::pair<int, int>>().swap(m_added);
    std::vector<int>().swap(m_lastOfCell);
}

std::span<const int> Grid::Elements(int cell) const {
    if (cell < 0 || static_cast<std::size_t>(cell) + 1 >= m_start.size()) return {};
    const auto begin = static_cast<std::size_t>(m_start[cell]);
    const auto end = static_cast<std::size_t>(m_start[cell + 1]);
    return std::span<const int>(m_elements.data() + begin, end - begin);
}

std::span<const int> Grid::at(const XqGePoint2d& p) const {
    if (m_slots.empty()) return {};
    return Elements(m_slots[SlotOf(index(p.x), index(p.y))].cell);
}

bool Grid::inBox(double x0, double y0, double x1, double y1, std::vector<int>& out) const {
    long long nx = index(x1) - index(x0) + 1, ny = index(y1) - index(y0) + 1;
    if (nx * ny > 4096) return false;
    if (m_slots.empty()) return true;
    for (long long ix = index(x0); ix <= index(x1); ++ix)
        for (long long iy = index(y0); iy <= index(y1); ++iy) {
            const std::span<const int> elements = Elements(m_slots[SlotOf(ix, iy)].cell);
            out.insert(out.end(), elements.begin(), elements.end());
        }
    return true;
}

} // namespace wirenet
