// The conduction table's copy of the route rows: each route reads back as
// the row it was copied from (order, null entries and empty routes kept,
// the routes' borders where they were), whatever the rows held before.

#include "engine/conduction/FlatRouteRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Rows = std::vector<std::vector<CSymbolState*>>;

// Distinct fake element addresses: only compared, never followed.
CSymbolState* Element(std::uintptr_t n) { return reinterpret_cast<CSymbolState*>(0x1000 + 16 * n); }

Rows ReadBack(const FlatRouteRows& flat) {
    Rows out;
    for (std::size_t r = 0; r < flat.size(); ++r) out.emplace_back(flat[r].begin(), flat[r].end());
    return out;
}

TEST(FlatRouteRows, EachRouteReadsBackAsItsRow) {
    const std::vector<Rows> cases = {
        {},                                                 // no route
        {{}},                                               // one empty route
        {{}, {}, {}},                                       // empty routes only
        {{Element(1)}},                                     // one element
        {{Element(1), Element(2)}, {}, {Element(3)}},       // an empty route between two
        {{}, {Element(4), nullptr, Element(4)}, {nullptr}}, // null entries and an element twice
        {{Element(5)}, {Element(6), Element(7), Element(8)}, {}},
    };
    for (const Rows& rows : cases) {
        FlatRouteRows flat;
        flat.Assign(rows);
        EXPECT_EQ(flat.size(), rows.size());
        EXPECT_EQ(flat.empty(), rows.empty());
        EXPECT_EQ(ReadBack(flat), rows) << rows.size() << " routes";
    }
}

TEST(FlatRouteRows, AnotherAssignReplacesAndClearHoldsNothing) {
    FlatRouteRows flat;
    flat.Assign(Rows{{Element(1), Element(2), Element(3)}, {Element(4)}, {Element(5), Element(6)}});
    const Rows fewer = {{Element(9)}, {}};
    flat.Assign(fewer);
    EXPECT_EQ(ReadBack(flat), fewer);
    flat.Clear();
    EXPECT_TRUE(flat.empty());
    EXPECT_EQ(flat.size(), 0u);
    flat.Assign(Rows{{Element(7)}});
    EXPECT_EQ(ReadBack(flat), (Rows{{Element(7)}}));
}

// Many routes of varied lengths, as a large ladder gives them: every route
// keeps its own elements and no more.
TEST(FlatRouteRows, ManyRoutesOfVariedLengthsKeepTheirBorders) {
    std::mt19937 random(21);
    Rows rows(5000);
    std::uintptr_t next = 0;
    for (auto& row : rows) {
        const std::size_t n = random() % 6;
        for (std::size_t i = 0; i < n; ++i) row.push_back(random() % 9 == 0 ? nullptr : Element(next++));
    }
    FlatRouteRows flat;
    flat.Assign(rows);
    ASSERT_EQ(flat.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        ASSERT_EQ(std::vector<CSymbolState*>(flat[r].begin(), flat[r].end()), rows[r]) << "route " << r;
}

} // namespace
