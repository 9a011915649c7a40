// A symbol's pin points by pin number: filed in any order they read back in
// ascending pin order, a pin filed again keeps one entry with its last
// point, absent pins are not found (nor made by a look-up), and the list
// answers as a map of pin -> point does over many growths and in the memory
// of the table it is filed in.

#include "extraction/PinPointList.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<int> Pins(const PinPointList& list) {
    std::vector<int> pins;
    for (const auto& [pin, point] : list) pins.push_back(pin);
    return pins;
}

TEST(PinPointListTest, ReadsBackInPinOrderWithTheLastPointOfARepeatedPin) {
    PinPointList list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.find(1), list.end()) << "an empty list";
    list[66] = XqGePoint2d(66, 0);
    list[2] = XqGePoint2d(2, 0);
    list[70] = XqGePoint2d(70, 0);
    list[-3] = XqGePoint2d(-3, 0);
    list[2] = XqGePoint2d(2, 5); // the same pin again
    list[1] = XqGePoint2d(1, 0);
    EXPECT_EQ(Pins(list), (std::vector<int>{-3, 1, 2, 66, 70}));
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.at(2).y, 5.0) << "the last point filed for a pin";
    EXPECT_EQ(list.at(66).x, 66.0);
    EXPECT_EQ(list.find(-3)->second.x, -3.0);
}

TEST(PinPointListTest, AbsentPinsAreNotFoundNorFiledByALookUp) {
    PinPointList list;
    list[1] = XqGePoint2d(1, 1);
    list[3] = XqGePoint2d(3, 3);
    for (int pin : {0, 2, 4, -1}) {
        EXPECT_EQ(list.find(pin), list.end()) << pin;
        EXPECT_EQ(list.count(pin), 0u) << pin;
        EXPECT_THROW((void)list.at(pin), std::out_of_range) << pin;
    }
    const PinPointList& constant = list;
    EXPECT_EQ(constant.find(2), constant.end());
    EXPECT_EQ(list.size(), 2u) << "look-ups file nothing";
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.find(1), list.end());
}

TEST(PinPointListTest, AnswersAsAMapOverGrowth) {
    PinPointList list;
    std::map<int, XqGePoint2d> reference;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pins(-20, 300);
    for (int i = 0; i < 3000; ++i) {
        const int pin = i % 3 == 0 ? i / 3 : pins(random); // ascending runs among random pins
        const XqGePoint2d point(i, pin);
        list[pin] = point;
        reference[pin] = point;
        if (i % 97 == 0) {
            ASSERT_EQ(list.size(), reference.size()) << i;
            auto want = reference.begin();
            for (const auto& [gotPin, gotPoint] : list) {
                ASSERT_EQ(gotPin, want->first) << i;
                ASSERT_EQ(gotPoint.x, want->second.x) << i;
                ++want;
            }
        }
    }
    for (int pin = -25; pin <= 1100; ++pin) {
        auto want = reference.find(pin);
        auto got = list.find(pin);
        ASSERT_EQ(got == list.end(), want == reference.end()) << pin;
        if (got != list.end()) {
            EXPECT_EQ(got->second.x, want->second.x) << pin;
            EXPECT_EQ(got->second.y, want->second.y) << pin;
        }
    }
}

TEST(PinPointListTest, LiesInTheMemoryOfTheTableItIsFiledIn) {
    std::pmr::monotonic_buffer_resource blocks;
    std::pmr::map<int, PinPointList> table(&blocks);
    table[7][2] = XqGePoint2d(1, 2);
    table[7][1] = XqGePoint2d(3, 4);
    EXPECT_EQ(table.at(7).get_allocator().resource(), &blocks);
    std::pmr::map<int, PinPointList> copy(table, std::pmr::new_delete_resource());
    EXPECT_EQ(copy.at(7).get_allocator().resource(), std::pmr::new_delete_resource());
    EXPECT_EQ(Pins(copy.at(7)), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.at(7).at(1).x, 3.0);
}

} // namespace
