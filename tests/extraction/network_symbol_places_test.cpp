// The places of a network's symbols met: each new place gets the next
// number, a place filed again keeps its number, places that differ in the
// drawing or in one bit of the handle stay apart, and nothing else is found,
// over many growths of the table.

#include "extraction/NetworkSymbolPlaces.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

namespace {

TEST(NetworkSymbolPlacesTest, NumbersPlacesInTheOrderFiledOverGrowth) {
    NetworkSymbolPlaces places;
    EXPECT_EQ(places.find(0, 0), -1) << "an empty table";
    std::map<std::pair<std::uint32_t, std::uint64_t>, int> reference;
    std::mt19937_64 random(7);
    for (int i = 0; i < 40000; ++i) {
        // Few drawings, handles close together and far apart (high bits).
        const std::uint32_t drawing = static_cast<std::uint32_t>(random() % 3);
        const std::uint64_t handle = (random() % 2 ? 0x1000000000000000ULL : 0) + random() % 20000;
        auto known = reference.find({drawing, handle});
        if (known == reference.end()) {
            ASSERT_EQ(places.find(drawing, handle), -1) << drawing << " " << handle;
            const int number = static_cast<int>(reference.size());
            ASSERT_EQ(places.insert(drawing, handle), number);
            reference.emplace(std::make_pair(drawing, handle), number);
            EXPECT_EQ(places.find(drawing, handle), number);
        } else {
            ASSERT_EQ(places.find(drawing, handle), known->second) << drawing << " " << handle;
            EXPECT_EQ(places.insert(drawing, handle), known->second) << "a second filing keeps the number";
        }
    }
    EXPECT_EQ(places.size(), reference.size());
    EXPECT_GT(reference.size(), 30000u) << "the table grew many times";
    for (const auto& [place, number] : reference) ASSERT_EQ(places.find(place.first, place.second), number);
    EXPECT_EQ(places.find(3, 1), -1) << "a drawing never filed";
    EXPECT_EQ(places.find(0, 20000), -1) << "a handle never filed";
}

TEST(NetworkSymbolPlacesTest, TheDrawingAndTheHandleBothTellPlacesApart) {
    NetworkSymbolPlaces places;
    places.reserve(0);
    EXPECT_EQ(places.find(0, 0), -1);
    EXPECT_EQ(places.insert(0, 0), 0);
    EXPECT_EQ(places.insert(1, 0), 1);
    EXPECT_EQ(places.insert(0, 1), 2);
    EXPECT_EQ(places.insert(1, 1), 3);
    EXPECT_EQ(places.find(1, 0), 1);
    EXPECT_EQ(places.find(0, 1), 2);
    EXPECT_EQ(places.size(), 4u);
    // A reserve after filing keeps what is in.
    places.reserve(10000);
    EXPECT_EQ(places.find(0, 0), 0);
    EXPECT_EQ(places.find(1, 1), 3);
    EXPECT_EQ(places.find(2, 0), -1);
    EXPECT_EQ(places.insert(2, 0), 4);
}

} // namespace
