// The set of an element's grid places: key order, each key once, the keys
// kept in the set up to two and in an array of their own beyond, copies and
// moves of either kind.
#include "engine/elements/CellKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<CellKey> Keys(const DisplayCellSet& set) { return std::vector<CellKey>(set.begin(), set.end()); }
std::vector<CellKey> Keys(const std::set<CellKey>& set) { return std::vector<CellKey>(set.begin(), set.end()); }

TEST(DisplayCellSet, AnEmptySetHasNoKeys) {
    const DisplayCellSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(set.begin(), set.end());
    EXPECT_EQ(set.find(CellKey{0, 0}), set.end());
    EXPECT_EQ(set.count(CellKey{0, 0}), 0u);
}

// Inserts in every order, with repeats, into sets that stay small and sets
// that grow: the keys come out as a std::set gives them, route first, then
// group; a repeat is refused and names the key already there.
TEST(DisplayCellSet, KeysComeOutInRouteThenGroupOrderEachOnce) {
    std::mt19937 random(7);
    for (const std::size_t n : {1u, 2u, 3u, 5u, 17u, 100u}) {
        for (int round = 0; round < 20; ++round) {
            DisplayCellSet set;
            std::set<CellKey> expected;
            for (std::size_t i = 0; i < 2 * n; ++i) {
                const CellKey key{static_cast<std::uint32_t>(random() % 4),
                                  static_cast<std::uint32_t>(random() % (n / 2 + 1))};
                const auto [at, fresh] = set.insert(key);
                EXPECT_EQ(fresh, expected.insert(key).second);
                ASSERT_NE(at, set.end());
                EXPECT_EQ(*at, key);
                EXPECT_EQ(set.count(key), 1u);
            }
            ASSERT_EQ(Keys(set), Keys(expected)) << n << " " << round;
            EXPECT_EQ(set.size(), expected.size());
            EXPECT_EQ(set.find(CellKey{9, 0}), set.end());
        }
    }
    // Ties of group across routes and of route across groups.
    const DisplayCellSet set{{2, 1}, {0, 3}, {1, 1}, {0, 1}, {2, 1}};
    EXPECT_EQ(Keys(set), (std::vector<CellKey>{{0, 1}, {1, 1}, {2, 1}, {0, 3}}));
}

// A copy and a move of a small set and of a grown one hold the same keys;
// the moved-from set is empty and usable; a cleared one takes keys again.
TEST(DisplayCellSet, CopiesAndMovesKeepTheKeys) {
    for (const std::uint32_t n : {1u, 2u, 3u, 9u}) {
        DisplayCellSet set;
        for (std::uint32_t r = n; r > 0; --r) set.insert(CellKey{0, r});
        const std::vector<CellKey> keys = Keys(set);

        DisplayCellSet copy(set);
        EXPECT_EQ(Keys(copy), keys);
        EXPECT_TRUE(copy == set);
        copy.insert(CellKey{1, 0});
        EXPECT_EQ(Keys(set), keys) << "a copy shares no keys";

        DisplayCellSet assigned{{5, 5}, {6, 6}, {7, 7}};
        assigned = set;
        EXPECT_EQ(Keys(assigned), keys);
        const DisplayCellSet& same = assigned;
        assigned = same;
        EXPECT_EQ(Keys(assigned), keys);

        DisplayCellSet moved(std::move(copy));
        EXPECT_EQ(moved.size(), n + 1);
        EXPECT_TRUE(copy.empty());
        copy.insert(CellKey{3, 3});
        EXPECT_EQ(Keys(copy), (std::vector<CellKey>{{3, 3}}));

        DisplayCellSet target{{4, 4}};
        target = std::move(moved);
        EXPECT_EQ(target.size(), n + 1);
        EXPECT_EQ(*target.begin(), (CellKey{1, 0}));
        EXPECT_TRUE(moved.empty());

        target.clear();
        EXPECT_TRUE(target.empty());
        target.insert(CellKey{0, 2});
        target.insert(CellKey{0, 1});
        EXPECT_EQ(Keys(target), (std::vector<CellKey>{{0, 1}, {0, 2}}));
    }
}

} // namespace
