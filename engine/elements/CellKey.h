#pragma once
// An element's places in the main grid. Route r is grid row r + 2; the element
// at position g of a route occupies columns 3g + 3 (name), 3g + 4 (kind) and
// 3g + 5 (state or operation cell). Row 1, column 5 is the power-source cell.

#include <cstdint>

struct CellKey {
    std::uint32_t group = 0; // position of the element in its route (0-based)
    std::uint32_t route = 0; // route index

    int Row() const { return static_cast<int>(route) + 2; }
    int NameColumn() const { return 3 * static_cast<int>(group) + 3; }
    int KindColumn() const { return 3 * static_cast<int>(group) + 4; }
    int StateColumn() const { return 3 * static_cast<int>(group) + 5; }

    friend bool operator==(const CellKey&, const CellKey&) = default;
    // Route first, then group.
    friend bool operator<(const CellKey& a, const CellKey& b) {
        if (a.route != b.route) return a.route < b.route;
        return a.group < b.group;
    }
};

// One key per occurrence of the element in the route rows; it doubles as the
// element's list of routes for the blocking counts.
constexpr int kSourceCellRow = 1;
constexpr int kSourceCellColumn = 5;
