// The ordered map whose keys within the point tolerance are one key.

#include "engine/time/ToleranceKeyMap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Sets the tolerance for one test and puts the previous one back.
class ToleranceKeyMapTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = g_pointTolerance; }
    void TearDown() override { g_pointTolerance = saved_; }

    static std::vector<double> Keys(const ToleranceKeyMap<int>& map) {
        std::vector<double> keys;
        for (const auto& [key, value] : map) keys.push_back(key);
        return keys;
    }

    double saved_ = 0;
};

TEST_F(ToleranceKeyMapTest, LoadsWithTheLibrarysTolerance) {
    EXPECT_DOUBLE_EQ(saved_, 0.0001);
}

TEST_F(ToleranceKeyMapTest, KeysWithinTheToleranceAreOneEntry) {
    for (double tolerance : {0.0001, 0.0002}) {
        g_pointTolerance = tolerance;
        ToleranceKeyMap<int> map;
        EXPECT_TRUE(map.insert({10.0, 1}).second);
        const auto again = map.insert({10.00005, 2});
        EXPECT_FALSE(again.second) << tolerance;
        EXPECT_EQ(again.first->second, 1);                   // the stored value stays
        EXPECT_DOUBLE_EQ(again.first->first, 10.0);          // and so does the stored key
        EXPECT_EQ(map.size(), 1u);
        EXPECT_TRUE(map.insert({10.001, 3}).second) << tolerance;
        EXPECT_EQ(map.size(), 2u);
        EXPECT_EQ(map.count(9.99995), 1u);
        EXPECT_EQ(map.find(10.00005)->second, 1);
        EXPECT_EQ(map.find(10.00095)->second, 3);
        EXPECT_TRUE(map.find(10.0005) == map.end());
    }
}

TEST_F(ToleranceKeyMapTest, KeyStaysAsFirstStoredWhicheverWayItIsInserted) {
    ToleranceKeyMap<std::string> map;
    map[5.00003] = "a";
    map[5.0] += "b";                                         // lower-bound insert finds 5.00003
    EXPECT_TRUE(map.try_emplace(4.99999, "c").second == false);
    EXPECT_EQ(map.emplace(5.00009, "d").first->second, "ab");
    const auto hinted = map.insert(map.begin(), {5.0001, "e"});
    EXPECT_EQ(hinted->second, "ab");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_DOUBLE_EQ(map.begin()->first, 5.00003);
}

// Keys each within the tolerance of the next: 10, 10.00008, 10.00016 ...
// A comparator-based map would hold an inconsistent order; here every key
// goes to the stored key within the tolerance, or becomes a new key more
// than the tolerance away from every stored one.
TEST_F(ToleranceKeyMapTest, ChainOfNearKeysKeepsAValidOrder) {
    ToleranceKeyMap<int> map;
    for (int i = 0; i <= 10; ++i) map[10.0 + 0.00008 * i] += 1;
    const std::vector<double> keys = Keys(map);
    ASSERT_GE(keys.size(), 2u);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_LT(keys[i - 1], keys[i]);
        EXPECT_GT(keys[i] - keys[i - 1], g_pointTolerance) << i;
    }
    // 10 takes 10.00008; 10.00016 is new and takes 10.00024; and so on.
    std::vector<double> expected;
    for (int i = 0; i <= 10; i += 2) expected.push_back(10.0 + 0.00008 * i);
    EXPECT_EQ(keys, expected);
    int total = 0;
    for (const auto& [key, count] : map) total += count;
    EXPECT_EQ(total, 11);
    // Every key of the chain finds an entry, and always the same one again.
    for (int i = 0; i <= 10; ++i) {
        const double key = 10.0 + 0.00008 * i;
        const auto it = map.find(key);
        ASSERT_TRUE(it != map.end()) << key;
        EXPECT_LE(std::abs(it->first - key), g_pointTolerance);
    }
}

// The same chain inserted in the other direction, with and without hints,
// gives a map that still finds each key and iterates in order.
TEST_F(ToleranceKeyMapTest, ChainInsertedDownwardsWithHints) {
    ToleranceKeyMap<int> map;
    auto hint = map.end();
    for (int i = 10; i >= 0; --i) hint = map.insert(hint, {3.0 + 0.00007 * i, i});
    // 3.0007 takes 3.00063, 3.00056 is new and takes 3.00049, ... 3.0 is new.
    std::vector<double> expected;
    for (int i = 0; i <= 10; i += 2) expected.push_back(3.0 + 0.00007 * i);
    EXPECT_EQ(Keys(map), expected);
    std::vector<int> values;
    for (const auto& [key, value] : map) values.push_back(value);
    EXPECT_EQ(values, (std::vector<int>{0, 2, 4, 6, 8, 10}));
    // A stored key finds itself; a merged one finds a stored key within the
    // tolerance (the smaller, when two are).
    for (int i = 0; i <= 10; ++i) {
        const auto it = map.find(3.0 + 0.00007 * i);
        ASSERT_TRUE(it != map.end()) << i;
        EXPECT_EQ(it->second, i % 2 ? i - 1 : i) << i;
    }
}

TEST_F(ToleranceKeyMapTest, BoundsFollowTheToleranceOrder) {
    ToleranceKeyMap<int> map;
    map[1.0] = 1;
    map[2.0] = 2;
    map[3.0] = 3;
    EXPECT_EQ(map.lower_bound(2.00005)->second, 2);          // equivalent to 2
    EXPECT_EQ(map.upper_bound(2.00005)->second, 3);
    EXPECT_EQ(map.lower_bound(1.5)->second, 2);
    EXPECT_TRUE(map.lower_bound(3.5) == map.end());
    EXPECT_EQ(map.lower_bound(0.0)->second, 1);
    const auto range = map.equal_range(1.99992);
    EXPECT_EQ(std::distance(range.first, range.second), 1);
    EXPECT_EQ(range.first->second, 2);
    EXPECT_EQ(map.erase(2.00009), 1u);
    EXPECT_FALSE(map.contains(2.0));
    EXPECT_EQ(map.erase(2.0), 0u);
    EXPECT_EQ(map.at(0.99991), 1);
    EXPECT_THROW(map.at(2.0), std::out_of_range);
}

// When the tolerance grows after keys were stored, a key may lie within it of
// two stored keys: the smaller one is the entry found, and nothing is added.
TEST_F(ToleranceKeyMapTest, GrownToleranceFindsTheSmallerOfTwoNearKeys) {
    ToleranceKeyMap<int> map;
    map[7.0] = 1;
    map[7.00015] = 2;  // more than 0.0001 from 7
    ASSERT_EQ(map.size(), 2u);
    g_pointTolerance = 0.0002;
    EXPECT_EQ(map.find(7.0001)->second, 1);
    EXPECT_EQ(map.count(7.0001), 2u);
    EXPECT_FALSE(map.insert({7.0001, 3}).second);
    EXPECT_EQ(map.size(), 2u);
}

} // namespace
