// The anchor lookup of a built network: what is filed is found, a second
// filing replaces the first, anchors that differ in one field only stay
// apart, and nothing else is found, over many growths of the table.

#include "platform/product/wiring/WireNetModel.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using wirenet::Anchor;
using wirenet::AnchorIndex;

TEST(AnchorIndexTest, AnswersAsAnOrderedMapOverGrowth) {
    AnchorIndex index;
    std::map<Anchor, int> reference;
    EXPECT_EQ(index.find({0, 0, 0}), -1) << "an empty index";
    std::mt19937_64 random(11);
    for (int i = 0; i < 30000; ++i) {
        // Few values per field: many anchors equal, many differing in one field.
        const Anchor a{static_cast<std::uint32_t>(random() % 4), random() % 2000,
                       static_cast<std::int32_t>(random() % 7) - 3};
        if (i == 5000) index.reserve(100); // a smaller reserve keeps what is filed
        index.set(a, i);
        reference[a] = i;
        ASSERT_EQ(index.find(a), i);
    }
    EXPECT_EQ(index.size(), reference.size());
    EXPECT_GT(reference.size(), 20000u) << "the table grew many times";
    for (const auto& [anchor, value] : reference) ASSERT_EQ(index.find(anchor), value);
    EXPECT_EQ(index.find({4, 1, 0}), -1);
    EXPECT_EQ(index.find({0, 2000, 0}), -1);
    EXPECT_EQ(index.find({0, 1, 4}), -1);
}

TEST(AnchorIndexTest, ReserveBeforeFilingKeepsEveryAnchor) {
    AnchorIndex index;
    index.reserve(1000);
    for (int i = 0; i < 1000; ++i) index.set({0, static_cast<std::uint64_t>(i) << 20, -i}, i);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(index.find({0, static_cast<std::uint64_t>(i) << 20, -i}), i);
    EXPECT_EQ(index.find({0, 1, 0}), -1);
    EXPECT_EQ(index.size(), 1000u);
}

TEST(AnchorIndexTest, AnIndexIsFiledUntilALaterFilingReplacesIt) {
    AnchorIndex index;
    EXPECT_FALSE(index.files(0)) << "an empty index";
    EXPECT_FALSE(index.files(-1));
    index.set({0, 1, 0}, 0);
    index.set({0, 2, 0}, 1);
    index.set({0, 3, 0}, 5);
    EXPECT_TRUE(index.files(0));
    EXPECT_TRUE(index.files(1));
    EXPECT_FALSE(index.files(2)) << "never filed";
    EXPECT_TRUE(index.files(5));
    EXPECT_FALSE(index.files(6));
    index.set({0, 1, 0}, 3); // replaces 0
    EXPECT_FALSE(index.files(0));
    EXPECT_TRUE(index.files(3));
    EXPECT_EQ(index.find({0, 1, 0}), 3);
    index.set({0, 9, 0}, -1); // nothing filed
    EXPECT_FALSE(index.files(-1));
    EXPECT_EQ(index.find({0, 9, 0}), -1);
}

// One index under two anchors: both find it until each is filed again, and
// the table's growths (which place the anchors anew) keep both.
TEST(AnchorIndexTest, OneIndexUnderTwoAnchorsIsFoundByBothOverGrowth) {
    AnchorIndex index;
    index.set({1, 7, 2}, 4);
    index.set({2, 7, 2}, 4);
    for (int i = 0; i < 5000; ++i) index.set({0, static_cast<std::uint64_t>(i), 0}, 10 + i);
    EXPECT_EQ(index.find({1, 7, 2}), 4);
    EXPECT_EQ(index.find({2, 7, 2}), 4);
    EXPECT_TRUE(index.files(4));
    EXPECT_EQ(index.size(), 5002u);
    index.set({1, 7, 2}, 5); // the other anchor keeps 4
    EXPECT_EQ(index.find({1, 7, 2}), 5);
    EXPECT_EQ(index.find({2, 7, 2}), 4);
    EXPECT_EQ(index.size(), 5002u) << "a filing again adds no anchor";
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(index.find({0, static_cast<std::uint64_t>(i), 0}), 10 + i);
}

} // namespace
