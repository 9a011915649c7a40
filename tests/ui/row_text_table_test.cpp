// The main window's captured row texts: rows of varying length, empty rows
// and empty texts included, read back in order after the character array
// has grown, and nothing of before a clear.

#include "ui/mainwindow/RowTextTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const RowTextTable& t, std::size_t i) {
    const RowTextTable::Row r = t[i];
    std::vector<std::string> out;
    for (std::size_t k = 0; k < r.size(); ++k) out.emplace_back(r[k]);
    return out;
}

}  // namespace

TEST(RowTextTable, RowsOfEveryLengthReadBackInOrderAfterGrowth) {
    RowTextTable t;
    EXPECT_TRUE(t.empty());
    // No reserve: the characters move while rows are made; rows ended
    // before must still read their own texts, empty ones and long ones.
    std::vector<std::vector<std::string>> made;
    for (int r = 0; r < 300; ++r) {
        std::vector<std::string> row;
        for (int k = 0; k < r % 6; ++k)
            row.push_back(k == 1 ? std::string() : "r" + std::to_string(r) + "k" + std::to_string(k) + std::string(r % 40, 'x'));
        for (const std::string& v : row) t.push_back(v);
        t.EndRow();
        made.push_back(row);
    }
    ASSERT_EQ(t.size(), made.size());
    for (std::size_t r = 0; r < made.size(); ++r) EXPECT_EQ(Texts(t, r), made[r]) << r;
    EXPECT_TRUE(t[0].empty()) << "a row without texts";
    EXPECT_TRUE(t[6].empty());
    EXPECT_EQ(t[5].size(), 5u);
    EXPECT_TRUE(t[5][1].empty()) << "an empty text between filled ones";
}

TEST(RowTextTable, EmptyRowsAtTheEndsAndClearStartsAfresh) {
    RowTextTable t;
    t.EndRow();
    t.push_back("接点");
    t.push_back("");
    t.EndRow();
    t.EndRow();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].empty());
    ASSERT_EQ(t[1].size(), 2u);
    EXPECT_EQ(t[1][0], "接点");
    EXPECT_EQ(t[1][1], "");
    EXPECT_TRUE(t[2].empty());
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    t.reserve(2, 4);
    t.push_back("K1");
    t.EndRow();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].size(), 1u);
    EXPECT_EQ(t[0][0], "K1") << "no text of before the clear";
}

// A row of empty texts only (the table holds no byte yet), texts of every
// short length and one longer than the first room: each reads back whole,
// a NUL kept as any byte.
TEST(RowTextTable, EmptyTextsTextsOfEveryShortLengthAndOnePastTheFirstRoomReadBack) {
    RowTextTable t;
    t.push_back("");
    t.push_back("");
    t.EndRow();
    ASSERT_EQ(t[0].size(), 2u);
    EXPECT_EQ(t[0][0], "");
    EXPECT_EQ(t[0][1], "");
    std::vector<std::string> made;
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>(i % 7 == 3 ? '\0' : 'a' + (n + i) % 26);
        t.push_back(text);
        made.push_back(text);
    }
    t.EndRow();
    // Past the first room, in one text.
    const std::string longText(10000, 'L');
    t.push_back(longText);
    t.EndRow();
    EXPECT_EQ(Texts(t, 1), made);
    ASSERT_EQ(t[2].size(), 1u);
    EXPECT_EQ(t[2][0], longText);
    EXPECT_EQ(t[0][1], "");
}
