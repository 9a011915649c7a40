// The sort by runs gives what a stable sort gives: every item once, in
// order, equal items in the order they came, however the runs fall (none,
// one, an odd or even number, runs of one item, ties across runs).

#include "extraction/SortByRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<int, int>; // key, place first met
const auto kByKey = [](const Item& a, const Item& b) { return a.first < b.first; };

std::vector<Item> Numbered(const std::vector<int>& keys) {
    std::vector<Item> items;
    for (std::size_t i = 0; i < keys.size(); ++i) items.emplace_back(keys[i], static_cast<int>(i));
    return items;
}

TEST(SortByRunsTest, GivesWhatAStableSortGives) {
    const std::vector<std::vector<int>> cases = {
        {},
        {5},
        {1, 2, 3, 4},                   // one run
        {4, 3, 2, 1},                   // runs of one item
        {3, 4, 1, 2, 0},                // three runs (an odd number)
        {1, 5, 2, 6, 3, 7, 4, 8},       // four runs
        {2, 2, 1, 1, 2, 1, 0, 2},       // ties within and across runs
        {1, 3, 5, 7, 2, 4, 6, 8, 0, 9}, // a walk: long runs met in turn
    };
    for (const std::vector<int>& keys : cases) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        std::vector<Item> items = Numbered(keys);
        std::vector<Item> want = items;
        std::stable_sort(want.begin(), want.end(), kByKey);
        SortByRuns(items, kByKey);
        EXPECT_EQ(items, want);
    }
}

TEST(SortByRunsTest, GivesWhatAStableSortGivesOnManyRandomRuns) {
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> keys(static_cast<std::size_t>(random() % 300));
        for (int& key : keys) key = static_cast<int>(random() % 40);
        // Some rounds mostly in order, as a walk meets its items.
        if (round % 2 == 0) std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keys.size() / 2));
        std::vector<Item> items = Numbered(keys);
        std::vector<Item> want = items;
        std::stable_sort(want.begin(), want.end(), kByKey);
        SortByRuns(items, kByKey);
        ASSERT_EQ(items, want) << "round " << round;
    }
}

} // namespace
