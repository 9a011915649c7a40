// The store's flat tables: each answers as the ordered map or set it stands
// for, whatever order its entries are filed in, and ends every value it
// made once.

#include "extraction/FlatStoreTable.h"
#include "extraction/SymKey.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The keys of one filing order, as a function of the step.
struct Order {
    const char* name;
    int (*key)(int step);
};
constexpr int kSteps = 3000;
const Order kOrders[] = {
    {"ascending", [](int i) { return i * 2; }},
    {"descending", [](int i) { return (kSteps - i) * 2; }},
    {"scattered", [](int i) { return (i * 7919) % 2003; }},
    {"ascending runs broken by earlier keys", [](int i) { return i % 10 == 9 ? (i * 13) % (i + 1) : i * 3; }},
    {"repeats", [](int i) { return (i / 4) % 500; }},
};

// The entries of a map from first to last, as pairs that compare.
template <class It>
auto Listed(It first, It last) {
    using Entry = typename std::iterator_traits<It>::value_type;
    return std::vector<std::pair<std::remove_const_t<typename Entry::first_type>, typename Entry::second_type>>(first,
                                                                                                                last);
}

// A value whose text is too long to lie in place, so that a value moved
// twice, lost or ended twice shows.
std::string ValueOf(int key, int step) { return "value " + std::to_string(key) + " of step " + std::to_string(step) + std::string(24, '.'); }

TEST(FlatStoreTable, MapAnswersAsTheOrderedMapWhateverTheFilingOrder) {
    for (const Order& order : kOrders) {
        for (const bool reserved : {false, true}) {
            SCOPED_TRACE(std::string(order.name) + (reserved ? ", room reserved" : ""));
            FlatStoreMap<int, std::string> table;
            std::map<int, std::string> expected;
            if (reserved) table.reserve(kSteps / 2);
            for (int i = 0; i < kSteps; ++i) {
                const int key = order.key(i);
                // The forms the store files by, in turn: a hint at the end,
                // a slot by key, an insertion that keeps the first value.
                switch (i % 3) {
                case 0: {
                    auto it = table.try_emplace(table.end(), key, ValueOf(key, i));
                    EXPECT_EQ(it->first, key);
                    expected.try_emplace(expected.end(), key, ValueOf(key, i));
                    break;
                }
                case 1:
                    table[key] = ValueOf(key, i);
                    expected[key] = ValueOf(key, i);
                    break;
                default: {
                    const bool filed = table.insert({key, ValueOf(key, i)}).second;
                    EXPECT_EQ(filed, expected.insert({key, ValueOf(key, i)}).second);
                }
                }
                if (i % 500 == 499) {
                    ASSERT_EQ(Listed(table.begin(), table.end()), Listed(expected.begin(), expected.end()));
                }
            }
            ASSERT_EQ(table.size(), expected.size());
            ASSERT_EQ(Listed(table.rbegin(), table.rend()), Listed(expected.rbegin(), expected.rend()));
            for (int key = -1; key <= 2 * kSteps + 1; ++key) {
                const auto want = expected.find(key);
                const auto got = table.find(key);
                ASSERT_EQ(got == table.end(), want == expected.end()) << key;
                ASSERT_EQ(table.count(key), expected.count(key)) << key;
                if (want == expected.end()) {
                    EXPECT_THROW(table.at(key), std::out_of_range);
                    continue;
                }
                ASSERT_EQ(got->second, want->second) << key;
                ASSERT_EQ(table.at(key), want->second) << key;
            }
            // Erasing the first, a middle and the last key, and one not there.
            for (const int key : {expected.begin()->first, std::next(expected.begin(), expected.size() / 2)->first,
                                  expected.rbegin()->first, 2 * kSteps + 7}) {
                EXPECT_EQ(table.erase(key), expected.erase(key)) << key;
            }
            const FlatStoreMap<int, std::string> copy = table;
            table.clear();
            EXPECT_TRUE(table.empty());
            EXPECT_EQ(Listed(copy.begin(), copy.end()), Listed(expected.begin(), expected.end()));
        }
    }
}

TEST(FlatStoreTable, SetAnswersAsTheOrderedSetWhateverTheFilingOrder) {
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.name);
        FlatStoreSet<int> keys;
        std::set<int> expected;
        for (int i = 0; i < kSteps; ++i) {
            const int key = order.key(i);
            if (i % 2) {
                EXPECT_EQ(*keys.emplace_hint(keys.end(), key), key);
                expected.emplace_hint(expected.end(), key);
            } else {
                const auto [at, filed] = keys.insert(key);
                EXPECT_EQ(*at, key);
                EXPECT_EQ(filed, expected.insert(key).second);
            }
        }
        ASSERT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>(expected.begin(), expected.end()));
        ASSERT_EQ(std::vector<int>(keys.rbegin(), keys.rend()), std::vector<int>(expected.rbegin(), expected.rend()));
        for (int key = -1; key <= 2 * kSteps + 1; ++key) {
            ASSERT_EQ(keys.count(key), expected.count(key)) << key;
            ASSERT_EQ(keys.find(key) == keys.end(), expected.find(key) == expected.end()) << key;
        }
        const int middle = *std::next(expected.begin(), expected.size() / 2);
        EXPECT_EQ(keys.erase(middle), 1u);
        EXPECT_EQ(keys.erase(middle), 0u);
        EXPECT_FALSE(keys.contains(middle));
        EXPECT_EQ(keys.size(), expected.size() - 1);
    }
}

TEST(FlatStoreTable, StoreKeysRunInTheOrderOfTheirPointers) {
    // Keys of two drawings whose handles were pooled apart: the order is
    // the drawing path's pointer, then the handle's, as in the ordered map.
    const char texts[] = "/d/a.dxf\0/d/b.dxf\0" "0000000000000001\0" "0000000000000002\0" "0000000000000003";
    const char* paths[] = {texts, texts + 9};
    const char* handles[] = {texts + 18, texts + 35, texts + 52};
    FlatStoreMap<SymKey, const char*> names;
    std::map<SymKey, const char*> expected;
    for (const int p : {1, 0, 1, 0})
        for (const int h : {2, 0, 1}) {
            const SymKey key{paths[p], handles[h]};
            names.try_emplace(names.end(), key, handles[h]);
            expected.try_emplace(expected.end(), key, handles[h]);
        }
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(Listed(names.begin(), names.end()), Listed(expected.begin(), expected.end()));
}

// A value that counts the values made and ended.
struct Counted {
    explicit Counted(int* live) : live(live), text(std::string(40, 'v')) { ++*live; }
    Counted(const Counted& other) : live(other.live), text(other.text) { ++*live; }
    Counted(Counted&& other) noexcept : live(other.live), text(std::move(other.text)) { ++*live; }
    Counted& operator=(const Counted&) = delete;
    ~Counted() { --*live; }
    int* live;
    std::string text;
};

TEST(FlatStoreTable, EndsEveryValueItMadeOnce) {
    // Values filed at the end and before it (moving the rest up), past the
    // room reserved, some erased, some refused as repeats, a copy made: when
    // the tables go, no value is left and none was ended twice.
    int live = 0;
    {
        FlatStoreMap<int, Counted> table;
        table.reserve(16);
        for (int i = 0; i < 400; ++i) table.try_emplace(i % 3 ? i * 2 : 1000 - i, &live);
        for (int i = 0; i < 50; ++i) table.try_emplace(i * 2, &live); // keys filed before, and new ones
        EXPECT_EQ(live, static_cast<int>(table.size()));
        for (int key : {0, 2, 998, 4000}) table.erase(key);
        EXPECT_EQ(live, static_cast<int>(table.size()));
        const FlatStoreMap<int, Counted> copy = table;
        EXPECT_EQ(live, static_cast<int>(2 * table.size()));
        for (const auto& [key, value] : copy) ASSERT_EQ(value.text, std::string(40, 'v')) << key;
    }
    EXPECT_EQ(live, 0);
}

} // namespace
