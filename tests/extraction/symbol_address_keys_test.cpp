// The table of symbol addresses met: what is filed is found with its key
// (a null key too), addresses that differ in one character only or share
// the few entries met last stay apart, and nothing else is found, over many
// growths of the table.

#include "extraction/SymbolAddressKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

// Keys of their own for the test: the pointers only have to differ.
const char kPaths[4] = {};
const char kHandles[8] = {};

TEST(SymbolAddressKeysTest, AnswersAsAMapOverGrowth) {
    SymbolAddressKeys keys;
    std::map<std::string, SymKey> reference;
    EXPECT_EQ(keys.find("C:/a.dxf|0000000000000001"), nullptr) << "an empty table";
    std::mt19937_64 random(3);
    for (int i = 0; i < 30000; ++i) {
        // Long shared beginnings, ends that differ in one digit.
        const std::string address = "C:/project/sheet" + std::to_string(random() % 4) + ".dxf|" +
                                    std::to_string(100000 + random() % 15000);
        const SymKey key = random() % 10 == 0 ? SymKey() : SymKey{kPaths + random() % 4, kHandles + random() % 8};
        const SymKey* found = keys.find(address);
        auto known = reference.find(address);
        if (known == reference.end()) {
            ASSERT_EQ(found, nullptr) << address;
            keys.insert(address, key);
            reference.emplace(address, key);
            found = keys.find(address);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, key);
        } else {
            ASSERT_NE(found, nullptr) << address;
            EXPECT_EQ(*found, known->second) << address;
            keys.insert(address, key); // a second filing keeps the first key
            EXPECT_EQ(*keys.find(address), known->second);
        }
    }
    EXPECT_EQ(keys.size(), reference.size());
    EXPECT_GT(reference.size(), 20000u) << "the table grew many times";
    for (const auto& [address, key] : reference) {
        const SymKey* found = keys.find(address);
        ASSERT_NE(found, nullptr) << address;
        EXPECT_EQ(*found, key);
    }
    EXPECT_EQ(keys.find("C:/project/sheet9.dxf|100001"), nullptr);
    EXPECT_EQ(keys.find(""), nullptr);
    EXPECT_EQ(keys.find("C:/project/sheet0.dxf|10000"), nullptr) << "a beginning of a filed address";
}

TEST(SymbolAddressKeysTest, TheEmptyTextIsAnAddressLikeAnyOther) {
    SymbolAddressKeys keys;
    keys.insert("", SymKey());
    ASSERT_NE(keys.find(""), nullptr);
    EXPECT_TRUE(keys.find("")->isNull());
    EXPECT_EQ(keys.find("|"), nullptr);
    keys.insert("|", SymKey{kPaths, kHandles});
    EXPECT_EQ(*keys.find("|"), (SymKey{kPaths, kHandles}));
    EXPECT_TRUE(keys.find("")->isNull());
    EXPECT_EQ(keys.size(), 2u);
}

} // namespace
