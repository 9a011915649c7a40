// The set of network items met: a first insert is new, every later one of
// an equal item is not, over many growths of the table, items that differ
// in one field only, and the none item.

#include "extraction/WireNetItemSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

TEST(WireNetItemSetTest, AnswersAsAnOrderedSetOverGrowth) {
    WireNetItemSet set;
    std::set<WireNetItem> reference;
    std::mt19937_64 random(5);
    const WireNetItemKind kinds[] = {WireNetItemKind::Net, WireNetItemKind::Node, WireNetItemKind::Wire,
                                     WireNetItemKind::Connection};
    for (int i = 0; i < 20000; ++i) {
        // Few values per field, so that many items are equal and many differ
        // in one field only.
        const WireNetItem item(1 + random() % 2, kinds[random() % 4], static_cast<std::uint32_t>(random() % 3),
                               random() % 600, static_cast<std::int32_t>(random() % 5) - 1);
        const bool added = reference.insert(item).second;
        ASSERT_EQ(set.insert(item), added) << "item " << i;
        ASSERT_TRUE(set.contains(item));
    }
    EXPECT_EQ(set.size(), reference.size());
    EXPECT_GT(reference.size(), 10000u) << "the table grew many times";
    for (const WireNetItem& item : reference) EXPECT_FALSE(set.insert(item));
    EXPECT_FALSE(set.contains(WireNetItem(3, WireNetItemKind::Net, 0, 1, 0)));
}

TEST(WireNetItemSetTest, AListAddedAtOnceAnswersAsItsItemsOneByOne) {
    WireNetItemSet together, single;
    std::mt19937_64 random(11);
    std::vector<char> fresh;
    for (int round = 0; round < 200; ++round) {
        // Lists from empty to longer than the table's first size, with
        // repeats inside a list, items of earlier lists and the none item.
        WireNetList list;
        const std::size_t length = round % 7 == 0 ? 0 : random() % (round < 100 ? 20 : 300);
        for (std::size_t i = 0; i < length; ++i)
            list.append(random() % 50 == 0 ? WireNetItem()
                                           : WireNetItem(1, WireNetItemKind::Connection, static_cast<std::uint32_t>(random() % 2),
                                                         random() % 3000, static_cast<std::int32_t>(random() % 3)));
        fresh.assign(3, 1); // a longer answer of an earlier list is replaced
        together.insertAll(list.items(), fresh);
        ASSERT_EQ(fresh.size(), list.count());
        for (std::size_t i = 0; i < list.count(); ++i)
            ASSERT_EQ(fresh[i] != 0, single.insert(list[i])) << "round " << round << " item " << i;
        ASSERT_EQ(together.size(), single.size());
    }
    EXPECT_GT(single.size(), 5000u) << "the table grew inside lists";
    for (std::uint64_t h = 0; h < 3000; ++h)
        EXPECT_EQ(together.contains(WireNetItem(1, WireNetItemKind::Connection, 0, h, 1)),
                  single.contains(WireNetItem(1, WireNetItemKind::Connection, 0, h, 1)));
}

TEST(WireNetItemSetTest, TheNoneItemIsAnItemLikeAnyOther) {
    WireNetItemSet set;
    EXPECT_FALSE(set.contains(WireNetItem()));
    EXPECT_FALSE(set.contains(WireNetItem(1, WireNetItemKind::Wire, 0, 0, 0)));
    EXPECT_TRUE(set.insert(WireNetItem()));
    EXPECT_FALSE(set.insert(WireNetItem()));
    EXPECT_TRUE(set.contains(WireNetItem()));
    // An item whose fields are all zero but its kind is not the none item.
    EXPECT_FALSE(set.contains(WireNetItem(0, WireNetItemKind::Group, 0, 0, 0)));
    EXPECT_TRUE(set.insert(WireNetItem(0, WireNetItemKind::Group, 0, 0, 0)));
    EXPECT_EQ(set.size(), 2u);
}

TEST(WireNetItemSetTest, ReserveKeepsWhatIsInAndRoomForMore) {
    WireNetItemSet set;
    for (std::uint64_t h = 0; h < 100; ++h) ASSERT_TRUE(set.insert(WireNetItem(1, WireNetItemKind::Wire, 0, h, 0)));
    set.reserve(5000);
    set.reserve(10); // a smaller reserve keeps what is in
    for (std::uint64_t h = 0; h < 100; ++h) EXPECT_TRUE(set.contains(WireNetItem(1, WireNetItemKind::Wire, 0, h, 0)));
    for (std::uint64_t h = 100; h < 6000; ++h) ASSERT_TRUE(set.insert(WireNetItem(1, WireNetItemKind::Wire, 0, h, 0)));
    for (std::uint64_t h = 0; h < 6000; ++h) ASSERT_FALSE(set.insert(WireNetItem(1, WireNetItemKind::Wire, 0, h, 0)));
    EXPECT_EQ(set.size(), 6000u);
    EXPECT_FALSE(set.contains(WireNetItem(1, WireNetItemKind::Wire, 0, 6000, 0)));
    WireNetItemSet empty;
    empty.reserve(0);
    EXPECT_FALSE(empty.contains(WireNetItem(1, WireNetItemKind::Wire, 0, 0, 0)));
    EXPECT_TRUE(empty.insert(WireNetItem(1, WireNetItemKind::Wire, 0, 0, 0)));
}

} // namespace
