// The main window's flat row table: rows of varying length, empty ones
// included, read back in order after the array has grown.

#include "ui/mainwindow/RowTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Row(const RowTable<std::string>& t, std::size_t i) {
    const auto r = t[i];
    return std::vector<std::string>(r.begin(), r.end());
}

}  // namespace

TEST(RowTable, RowsOfEveryLengthReadBackInOrderAfterGrowth) {
    RowTable<std::string> t;
    EXPECT_TRUE(t.empty());
    // No reserve: the values' array grows (and moves) while rows are made;
    // rows ended before must still read their own values.
    std::vector<std::vector<std::string>> made;
    for (int r = 0; r < 200; ++r) {
        std::vector<std::string> row;
        for (int k = 0; k < r % 5; ++k) row.push_back("r" + std::to_string(r) + "k" + std::to_string(k) + std::string(20, 'x'));
        for (const std::string& v : row) t.push_back(v);
        t.EndRow();
        made.push_back(row);
    }
    ASSERT_EQ(t.size(), made.size());
    for (std::size_t r = 0; r < made.size(); ++r) EXPECT_EQ(Row(t, r), made[r]) << r;
    EXPECT_TRUE(t[0].empty()) << "a row without values";
    EXPECT_TRUE(t[5].empty());
    EXPECT_EQ(t[4].size(), 4u);
}

TEST(RowTable, EmptyRowsAtTheEndsAndClearStartsAfresh) {
    RowTable<int> t;
    t.EndRow();
    t.push_back(7);
    t.push_back(8);
    t.EndRow();
    t.EndRow();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].empty());
    ASSERT_EQ(t[1].size(), 2u);
    EXPECT_EQ(t[1][0], 7);
    EXPECT_EQ(t[1][1], 8);
    EXPECT_TRUE(t[2].empty());
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    t.reserve(2, 4);
    t.push_back(1);
    t.EndRow();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].size(), 1u);
    EXPECT_EQ(t[0][0], 1) << "no value of before the clear";
}
