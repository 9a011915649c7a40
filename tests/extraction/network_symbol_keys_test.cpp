// The keys of a network's symbols by their place: what is filed is found
// with its key (a null key too), places that differ in the drawing or in one
// bit of the handle stay apart, a second filing keeps the first key, and
// nothing else is found, over many growths of the table.

#include "extraction/NetworkSymbolKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

namespace {

// Keys of their own for the test: the pointers only have to differ.
const char kPaths[4] = {};
const char kHandles[8] = {};

TEST(NetworkSymbolKeysTest, AnswersAsAMapOverGrowth) {
    NetworkSymbolKeys keys;
    EXPECT_EQ(keys.find(0, 0), nullptr) << "an empty table";
    std::map<std::pair<std::uint32_t, std::uint64_t>, SymKey> reference;
    std::mt19937_64 random(7);
    for (int i = 0; i < 40000; ++i) {
        // Few drawings, handles close together and far apart (high bits).
        const std::uint32_t drawing = static_cast<std::uint32_t>(random() % 3);
        const std::uint64_t handle = (random() % 2 ? 0x1000000000000000ULL : 0) + random() % 20000;
        const SymKey key = random() % 10 == 0 ? SymKey() : SymKey{kPaths + random() % 4, kHandles + random() % 8};
        const SymKey* found = keys.find(drawing, handle);
        auto known = reference.find({drawing, handle});
        if (known == reference.end()) {
            ASSERT_EQ(found, nullptr) << drawing << " " << handle;
            keys.insert(drawing, handle, key);
            reference.emplace(std::make_pair(drawing, handle), key);
            found = keys.find(drawing, handle);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, key);
        } else {
            ASSERT_NE(found, nullptr) << drawing << " " << handle;
            EXPECT_EQ(*found, known->second);
            keys.insert(drawing, handle, key); // a second filing keeps the first key
            EXPECT_EQ(*keys.find(drawing, handle), known->second);
        }
    }
    EXPECT_EQ(keys.size(), reference.size());
    EXPECT_GT(reference.size(), 30000u) << "the table grew many times";
    for (const auto& [place, key] : reference) {
        const SymKey* found = keys.find(place.first, place.second);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, key);
    }
    EXPECT_EQ(keys.find(3, 1), nullptr) << "a drawing never filed";
    EXPECT_EQ(keys.find(0, 20000), nullptr) << "a handle never filed";
}

TEST(NetworkSymbolKeysTest, TheDrawingAndTheHandleBothTellPlacesApart) {
    NetworkSymbolKeys keys;
    keys.reserve(0);
    EXPECT_EQ(keys.find(0, 0), nullptr);
    const SymKey a{kPaths, kHandles}, b{kPaths + 1, kHandles}, c{kPaths, kHandles + 1};
    keys.insert(0, 0, a);
    keys.insert(1, 0, b);
    keys.insert(0, 1, c);
    keys.insert(1, 1, SymKey());
    ASSERT_NE(keys.find(0, 0), nullptr);
    EXPECT_EQ(*keys.find(0, 0), a);
    EXPECT_EQ(*keys.find(1, 0), b);
    EXPECT_EQ(*keys.find(0, 1), c);
    ASSERT_NE(keys.find(1, 1), nullptr) << "a null key is filed like any other";
    EXPECT_TRUE(keys.find(1, 1)->isNull());
    EXPECT_EQ(keys.size(), 4u);
    // A reserve after filing keeps what is in.
    keys.reserve(10000);
    EXPECT_EQ(*keys.find(0, 1), c);
    EXPECT_EQ(keys.find(2, 0), nullptr);
}

} // namespace
