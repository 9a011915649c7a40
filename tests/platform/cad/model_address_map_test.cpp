// The map from objects' addresses kept in one array: the same answers as a
// std::unordered_map through additions, replacements and removals, also
// where probe runs wrap round the end of the slots and across growth.

#include "platform/cad/db/XqDbAddressMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Model = std::unordered_map<const void*, int>;

void ExpectSame(XqDbAddressMap<int>& map, const Model& model, const std::vector<const void*>& keys) {
    ASSERT_EQ(map.size(), model.size());
    for (const void* key : keys) {
        const auto it = model.find(key);
        int* found = map.find(key);
        if (it == model.end()) {
            ASSERT_EQ(found, nullptr) << key;
        } else {
            ASSERT_NE(found, nullptr) << key;
            ASSERT_EQ(*found, it->second) << key;
        }
    }
}

struct MixCase {
    const char* name;
    std::size_t keyCount;
    std::uintptr_t stride; // between neighbouring addresses
    int eraseShare;        // of 10 steps, how many remove
};

class AddressMapMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(AddressMapMix, AnswersAsAnUnorderedMapDoes) {
    const MixCase& c = GetParam();
    std::vector<const void*> keys;
    for (std::size_t i = 0; i < c.keyCount; ++i)
        keys.push_back(reinterpret_cast<const void*>(std::uintptr_t{0x10000} + i * c.stride));
    XqDbAddressMap<int> map;
    Model model;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const void* key = keys[random() % keys.size()];
        if (static_cast<int>(random() % 10) < c.eraseShare) {
            int value = -1;
            const auto it = model.find(key);
            ASSERT_EQ(map.erase(key, &value), it != model.end());
            if (it != model.end()) {
                EXPECT_EQ(value, it->second);
                model.erase(it);
            }
        } else {
            ASSERT_EQ(map.assign(key, step), !model.contains(key));
            model[key] = step;
        }
        if (step % 997 == 0) ExpectSame(map, model, keys);
    }
    ExpectSame(map, model, keys);
    // Emptied entry by entry, every other key still found at each step.
    for (const void* key : keys) {
        const bool there = model.erase(key) == 1;
        ASSERT_EQ(map.erase(key), there);
        if (there) ExpectSame(map, model, keys);
    }
    EXPECT_EQ(map.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Mixes, AddressMapMix,
                         ::testing::Values(MixCase{"FewKeysDenseObjects", 40, 8, 4},
                                           MixCase{"ManyKeysOfArenaObjects", 3000, 96, 3},
                                           MixCase{"MostlyRemoved", 500, 64, 6},
                                           MixCase{"PageApart", 800, 4096, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys that all start at one slot: the run of each removal closes up, also
// when it wraps from the last slot to the first.
TEST(AddressMap, RemovalClosesProbeRunsThatWrap) {
    XqDbAddressMap<int> map;
    // The first capacity is 64 slots; a home is the top six bits of the
    // address's multiple, so look for addresses sharing the last home.
    std::vector<const void*> sameHome;
    std::vector<const void*> others;
    const auto homeOf = [](std::uintptr_t a) { return ((std::uint64_t{a} >> 3) * 0x9E3779B97F4A7C15ull) >> 58; };
    for (std::uintptr_t a = 0x1000; sameHome.size() < 6 || others.size() < 6; a += 8) {
        if (homeOf(a) == 63 && sameHome.size() < 6) sameHome.push_back(reinterpret_cast<const void*>(a));
        else if (homeOf(a) == 0 && others.size() < 6) others.push_back(reinterpret_cast<const void*>(a));
    }
    Model model;
    std::vector<const void*> all;
    int value = 0;
    for (std::size_t i = 0; i < 6; ++i)
        for (const void* key : {sameHome[i], others[i]}) {
            ASSERT_TRUE(map.assign(key, ++value));
            model[key] = value;
            all.push_back(key);
        }
    ASSERT_EQ(map.capacity(), 64u);
    ExpectSame(map, model, all);
    for (const void* key : {sameHome[0], others[2], sameHome[3], others[0], sameHome[5], others[5]}) {
        ASSERT_TRUE(map.erase(key));
        model.erase(key);
        ExpectSame(map, model, all);
        ASSERT_FALSE(map.erase(key));
    }
    ASSERT_FALSE(map.assign(sameHome[1], 100)); // replaced, not added
    model[sameHome[1]] = 100;
    ExpectSame(map, model, all);
}

TEST(AddressMap, EmptyMapFindsAndRemovesNothing) {
    XqDbAddressMap<int> map;
    int object = 0;
    EXPECT_EQ(map.find(&object), nullptr);
    EXPECT_FALSE(map.erase(&object));
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.capacity(), 0u);
}

} // namespace
