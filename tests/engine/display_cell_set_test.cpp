// An element's grid cells: distinct keys in (route, group) order whatever
// the order they come in, the first two held in place and longer sets on
// the heap, copies and moves independent of their source.

#include "engine/elements/DisplayCellSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

std::vector<CellKey> Keys(const DisplayCellSet& s) { return {s.begin(), s.end()}; }

// What std::set keeps of the same insertions: the order the grid code has
// always relied on.
std::vector<CellKey> Reference(const std::vector<CellKey>& inserted) {
    const std::set<CellKey> s(inserted.begin(), inserted.end());
    return {s.begin(), s.end()};
}

TEST(DisplayCellSet, KeepsDistinctKeysInRouteThenGroupOrder) {
    const std::vector<std::vector<CellKey>> cases = {
        {},                                             // empty
        {{3, 7}},                                       // one
        {{0, 2}, {5, 1}, {1, 2}},                       // a lower route after a higher one
        {{1, 4}, {1, 4}},                               // a repeat of the only key
        {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}},        // appends past the place in the set
        {{2, 9}, {1, 9}, {0, 9}, {3, 8}, {0, 9}, {2, 9}}, // fronts, repeats, then a heap set
        {{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {5, 0}, {4, 1}},
    };
    for (const auto& inserted : cases) {
        DisplayCellSet s;
        std::set<CellKey> seen;
        for (const CellKey& k : inserted) {
            const auto [it, added] = s.insert(k);
            EXPECT_EQ(added, seen.insert(k).second);
            EXPECT_EQ(*it, k);
        }
        EXPECT_EQ(Keys(s), Reference(inserted));
        EXPECT_EQ(s.size(), seen.size());
        EXPECT_EQ(s.empty(), inserted.empty());
        for (const CellKey& k : inserted) EXPECT_TRUE(s.contains(k));
        EXPECT_FALSE(s.contains(CellKey{99, 99}));
    }
}

TEST(DisplayCellSet, ListInitialisationSortsAndDropsRepeats) {
    const DisplayCellSet s{CellKey{1, 2}, CellKey{0, 2}, CellKey{1, 2}, CellKey{7, 0}};
    EXPECT_EQ(Keys(s), (std::vector<CellKey>{{7, 0}, {0, 2}, {1, 2}}));
}

TEST(DisplayCellSet, CopiesAndMovesStandAlone) {
    // Sizes below, at and above what the set holds in place.
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 9u}) {
        DisplayCellSet original;
        for (std::uint32_t i = 0; i < n; ++i) original.insert(CellKey{i % 3, n - i});
        const std::vector<CellKey> keys = Keys(original);

        DisplayCellSet copy(original);
        copy.insert(CellKey{50, 50});
        EXPECT_EQ(Keys(original), keys) << n;   // the copy has memory of its own
        DisplayCellSet assigned;
        assigned.insert(CellKey{8, 8});
        assigned.insert(CellKey{9, 9});
        assigned.insert(CellKey{10, 10});
        assigned = original;
        EXPECT_EQ(Keys(assigned), keys) << n;
        EXPECT_TRUE(assigned == original);

        DisplayCellSet moved(std::move(copy));
        EXPECT_EQ(moved.size(), keys.size() + 1) << n;
        EXPECT_TRUE(moved.contains(CellKey{50, 50}));
        DisplayCellSet target;
        target = std::move(moved);
        EXPECT_EQ(target.size(), keys.size() + 1) << n;
        // A moved-from set is empty and usable again.
        moved.insert(CellKey{1, 1});
        EXPECT_EQ(Keys(moved), (std::vector<CellKey>{{1, 1}})) << n;

        original.clear();
        EXPECT_TRUE(original.empty());
        original.insert(CellKey{2, 2});
        EXPECT_EQ(Keys(original), (std::vector<CellKey>{{2, 2}})) << n;
        EXPECT_EQ(Keys(assigned), keys) << n;
    }
}

} // namespace
