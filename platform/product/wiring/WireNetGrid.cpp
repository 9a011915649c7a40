// The cell grid of a built network: the point test's and the build's way to
// the wires and pins near a point.

#include "platform/product/wiring/WireNetModel.h"

namespace wirenet {
namespace {

std::size_t CellHash(long long x, long long y, std::uint32_t sheet) {
    return static_cast<std::size_t>(SpreadBits(static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ULL +
                                               static_cast<std::uint64_t>(y) +
                                               (static_cast<std::uint64_t>(sheet) << 48)));
}

} // namespace

std::size_t Grid::SlotOf(long long x, long long y, std::uint32_t sheet) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = CellHash(x, y, sheet) & mask;
    while (m_slots[slot].cell >= 0 &&
           (m_slots[slot].x != x || m_slots[slot].y != y || m_slots[slot].sheet != sheet))
        slot = (slot + 1) & mask;
    return slot;
}

int Grid::CellAt(long long x, long long y, std::uint32_t sheet) {
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_cellCount + 1) > m_slots.size()) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.cell >= 0) m_slots[SlotOf(s.x, s.y, s.sheet)] = s;
    }
    Slot& slot = m_slots[SlotOf(x, y, sheet)];
    if (slot.cell < 0) slot = Slot{x, y, sheet, static_cast<int>(m_cellCount++)};
    return slot.cell;
}

int Grid::CellNumber(long long x, long long y, std::uint32_t sheet) const {
    if (m_dense) return static_cast<int>(DenseCell(x, y, sheet));
    if (m_slots.empty()) return -1;
    return m_slots[SlotOf(x, y, sheet)].cell;
}

// The list pass's inner loop, forced inline into addBox and addSegment: a
// call from one of the library's members to another goes through its table
// of calls.
[[gnu::always_inline]] inline void Grid::ListCells(int element, long long ix0, long long iy0, long long ix1,
                                                   long long iy1, std::uint32_t sheet) {
    if (ix0 > ix1 || iy0 > iy1) return; // no cell
    if (ix0 < m_x0 || iy0 < m_y0 || ix1 - m_x0 >= m_columns || iy1 - m_y0 >= m_rows || sheet >= m_sheets) {
        // Outside the bound (at a coordinate that is not a number, say): the
        // grid is made by the adding instead.
        m_outside = true;
        return;
    }
    // As finish() lists the registrations: an element listed in a cell
    // right before is left out.
    for (long long ix = ix0; ix <= ix1; ++ix)
        for (long long iy = iy0; iy <= iy1; ++iy) {
            const long long cell = (static_cast<long long>(sheet) * m_rows + (iy - m_y0)) * m_columns + (ix - m_x0);
            int& previous = m_last[static_cast<std::size_t>(cell)];
            if (previous == element) continue;
            previous = element;
            m_listings.push_back({static_cast<int>(cell), element});
            ++m_start[static_cast<std::size_t>(cell) + 1];
        }
}

void Grid::addBox(int element, double x0, double y0, double x1, double y1, std::uint32_t sheet) {
    if (m_pass == Pass::List)
        ListCells(element, index(x0), index(y0), index(x1), index(y1), sheet);
    else
        addCells(element, index(x0), index(y0), index(x1), index(y1), sheet);
}

void Grid::addCells(int element, long long ix0, long long iy0, long long ix1, long long iy1, std::uint32_t sheet) {
    if (ix0 > ix1 || iy0 > iy1) return; // no cell
    // The extent of what is added, kept as it grows.
    if (m_added.empty()) {
        m_addedX0 = ix0;
        m_addedX1 = ix1;
        m_addedY0 = iy0;
        m_addedY1 = iy1;
    } else {
        m_addedX0 = std::min(m_addedX0, ix0);
        m_addedX1 = std::max(m_addedX1, ix1);
        m_addedY0 = std::min(m_addedY0, iy0);
        m_addedY1 = std::max(m_addedY1, iy1);
    }
    m_addedSheets = std::max(m_addedSheets, sheet + 1);
    for (long long ix = ix0; ix <= ix1; ++ix)
        for (long long iy = iy0; iy <= iy1; ++iy) m_added.push_back({ix, iy, element, sheet});
}

void Grid::addSegment(int element, const XqGeLineSeg2d& s, double tol, std::uint32_t sheet) {
    double x0 = std::min(s.start.x, s.end.x) - tol, x1 = std::max(s.start.x, s.end.x) + tol;
    double y0 = std::min(s.start.y, s.end.y) - tol, y1 = std::max(s.start.y, s.end.y) + tol;
    // The box's columns and rows, found once for the test and the cells.
    const long long ix0 = index(x0), ix1 = index(x1), iy0 = index(y0), iy1 = index(y1);
    long long nx = ix1 - ix0 + 1, ny = iy1 - iy0 + 1;
    if (nx <= 64 && ny <= 64 && nx * ny <= 64) {
        if (m_pass == Pass::List)
            ListCells(element, ix0, iy0, ix1, iy1, sheet);
        else
            addCells(element, ix0, iy0, ix1, iy1, sheet);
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
        addBox(element, x - reach, y - reach, x + reach, y + reach, sheet);
    }
}

void Grid::finish() {
    if (m_added.empty()) return;
    const long long x0 = m_addedX0, y0 = m_addedY0;
    std::vector<int> cellOf(m_added.size());
    if (!DenseExtent(m_added.size())) {
        for (std::size_t i = 0; i < m_added.size(); ++i)
            cellOf[i] = CellAt(m_added[i].x, m_added[i].y, m_added[i].sheet);
    }
    // A counting sort by cell keeps each cell's elements in the order added;
    // an element registered again in a cell right after itself is listed once
    // (-1 in cellOf). Dense, a registration's cell is numbered here (every
    // registration lies in the extent).
    std::vector<int> last(m_cellCount, -1);
    m_start.assign(m_cellCount + 1, 0);
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        const Registration& r = m_added[i];
        const int cell = m_dense ? static_cast<int>((static_cast<long long>(r.sheet) * m_rows + (r.y - y0)) * m_columns +
                                                    (r.x - x0))
                                 : cellOf[i];
        int& previous = last[static_cast<std::size_t>(cell)];
        if (previous == r.element) {
            cellOf[i] = -1;
            continue;
        }
        cellOf[i] = cell;
        previous = r.element;
        ++m_start[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 0; c < m_cellCount; ++c) m_start[c + 1] += m_start[c];
    m_elements.resize(static_cast<std::size_t>(m_start[m_cellCount]));
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    for (std::size_t i = 0; i < m_added.size(); ++i)
        if (cellOf[i] >= 0) m_elements[static_cast<std::size_t>(next[static_cast<std::size_t>(cellOf[i])]++)] = m_added[i].element;
    std::vector<Registration>().swap(m_added);
}

bool Grid::DenseExtent(unsigned long long registrations) {
    const long long x0 = m_addedX0, x1 = m_addedX1, y0 = m_addedY0, y1 = m_addedY1;
    // Dense when the extent, once for every sheet, holds no more than a few
    // cells per registration (and its numbers fit an int); far-flung cells go
    // through the table.
    const unsigned long long limit = 4 * registrations + 4096;
    const auto columns = static_cast<unsigned long long>(x1) - static_cast<unsigned long long>(x0) + 1;
    const auto rows = static_cast<unsigned long long>(y1) - static_cast<unsigned long long>(y0) + 1;
    const auto sheets = static_cast<unsigned long long>(m_addedSheets);
    if (!(columns <= limit && rows <= limit && columns * rows <= limit && sheets <= limit &&
          columns * rows * sheets <= limit))
        return false;
    m_dense = true;
    m_x0 = x0;
    m_y0 = y0;
    m_columns = static_cast<long long>(columns);
    m_rows = static_cast<long long>(rows);
    m_sheets = m_addedSheets;
    m_cellCount = static_cast<std::size_t>(columns * rows * sheets);
    return true;
}

bool Grid::LayOut(const Bound& bound, std::size_t expected) {
    if (bound.sheets == 0) return false;
    // The columns keep the order of the coordinates: the bound's hold every
    // box's. The boxes along a long segment reach a quarter cell beyond it
    // and its tolerance: a column and a row more on every side hold them
    // (the list pass makes sure).
    m_addedX0 = index(bound.x0) - 1;
    m_addedY0 = index(bound.y0) - 1;
    m_addedX1 = index(bound.x1) + 1;
    m_addedY1 = index(bound.y1) + 1;
    m_addedSheets = bound.sheets;
    const bool dense = DenseExtent(expected);
    m_addedSheets = 0; // as new for the adding, if it comes to that
    if (!dense) return false;
    m_last.assign(m_cellCount, -1);
    m_start.assign(m_cellCount + 1, 0);
    m_listings.reserve(expected);
    return true;
}

bool Grid::ListsLaidOut() {
    std::vector<int>().swap(m_last);
    if (m_outside) {
        std::vector<Listing>().swap(m_listings);
        std::vector<int>().swap(m_start);
        m_dense = false;
        m_x0 = m_y0 = m_columns = m_rows = 0;
        m_sheets = 0;
        m_cellCount = 0;
        m_outside = false;
        return false;
    }
    // A counting sort by cell, as in finish().
    for (std::size_t c = 0; c < m_cellCount; ++c) m_start[c + 1] += m_start[c];
    m_elements.resize(m_listings.size());
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    for (const Listing& listing : m_listings)
        m_elements[static_cast<std::size_t>(next[static_cast<std::size_t>(listing.cell)]++)] = listing.element;
    std::vector<Listing>().swap(m_listings);
    return true;
}

std::span<const int> Grid::Elements(int cell) const {
    if (cell < 0 || static_cast<std::size_t>(cell) + 1 >= m_start.size()) return {};
    const auto begin = static_cast<std::size_t>(m_start[cell]);
    const auto end = static_cast<std::size_t>(m_start[cell + 1]);
    return std::span<const int>(m_elements.data() + begin, end - begin);
}

bool Grid::inBox(double x0, double y0, double x1, double y1, std::vector<int>& out, std::uint32_t sheet) const {
    const long long ix0 = index(x0), ix1 = index(x1), iy0 = index(y0), iy1 = index(y1);
    const long long columns = ix1 - ix0 + 1, rows = iy1 - iy0 + 1;
    if (columns > 4096 || rows > 4096 || columns * rows > 4096) return false;
    if (m_start.empty()) return true;
    for (long long ix = ix0; ix <= ix1; ++ix)
        for (long long iy = iy0; iy <= iy1; ++iy) {
            const std::span<const int> elements = Elements(CellNumber(ix, iy, sheet));
            out.insert(out.end(), elements.begin(), elements.end());
        }
    return true;
}

} // namespace wirenet
