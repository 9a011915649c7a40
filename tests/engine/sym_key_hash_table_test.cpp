// The side indexes' hash table: every key filed is found with its own record
// through many growths, a record filed twice is one record, keys never filed
// (a null one among them) are not found, and keys with a null half are keys;
// room made beforehand keeps every record, and growth past it too; room
// for more records than keys keeps them in place up to its end.

#include "engine/modelbuild/SymKeyHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(SymKeyHashTableTest, FindsEveryKeyWithItsRecordThroughGrowth) {
    // Texts of two "drawings" and 3,000 handles: keys whose pointers lie
    // close together, as pooled texts do.
    static const char paths[2][8] = {"/a.dxf", "/b.dxf"};
    std::vector<std::string> handles(3000);
    for (std::size_t i = 0; i < handles.size(); ++i) handles[i] = std::to_string(i);

    SymKeyHashTable<int> table;
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(SymKey{}), nullptr);
    std::vector<SymKey> keys;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const SymKey key{paths[i % 2], handles[i].c_str()};
        keys.push_back(key);
        table.Filed(key) = static_cast<int>(i) + 1;
    }
    // Filing again gives the same record, not a new one.
    table.Filed(keys[7]) += 1000;
    EXPECT_EQ(table.Size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int* value = table.Find(keys[i]);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, static_cast<int>(i) + 1 + (i == 7 ? 1000 : 0)) << i;
    }
    // The same handle under the other drawing, and the null key, are not filed.
    EXPECT_EQ(table.Find(SymKey{paths[1], handles[0].c_str()}), nullptr);
    EXPECT_EQ(table.Find(SymKey{}), nullptr);
}

TEST(SymKeyHashTableTest, KeysWithANullHalfAreKeys) {
    static const char path[] = "/a.dxf";
    static const char handle[] = "1F";
    SymKeyHashTable<int> table;
    table.Filed(SymKey{nullptr, handle}) = 1;
    table.Filed(SymKey{path, nullptr}) = 2;
    table.Filed(SymKey{}) = 3;
    EXPECT_EQ(table.Size(), 3u);
    ASSERT_NE(table.Find(SymKey{nullptr, handle}), nullptr);
    EXPECT_EQ(*table.Find(SymKey{nullptr, handle}), 1);
    EXPECT_EQ(*table.Find(SymKey{path, nullptr}), 2);
    EXPECT_EQ(*table.Find(SymKey{}), 3);
    EXPECT_EQ(table.Find(SymKey{path, handle}), nullptr);
}

TEST(SymKeyHashTableTest, RoomMadeBeforeAndGrowthPastItKeepEveryRecord) {
    static const char path[] = "/a.dxf";
    std::vector<std::string> handles(500);
    for (std::size_t i = 0; i < handles.size(); ++i) handles[i] = "H" + std::to_string(i);
    SymKeyHashTable<std::string> table;
    table.Filed(SymKey{path, handles[0].c_str()}) = "first";
    table.Reserve(200); // after a record is filed: it stays
    table.Reserve(10);  // less room than there is changes nothing
    for (std::size_t i = 1; i < handles.size(); ++i) table.Filed(SymKey{path, handles[i].c_str()}) = handles[i];
    EXPECT_EQ(table.Size(), handles.size());
    ASSERT_NE(table.Find(SymKey{path, handles[0].c_str()}), nullptr);
    EXPECT_EQ(*table.Find(SymKey{path, handles[0].c_str()}), "first");
    for (std::size_t i = 1; i < handles.size(); ++i) {
        const std::string* value = table.Find(SymKey{path, handles[i].c_str()});
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, handles[i]) << i;
    }
    EXPECT_EQ(table.Find(SymKey{handles[0].c_str(), path}), nullptr);
}

TEST(SymKeyHashTableTest, RoomForMoreRecordsKeepsThemInPlaceUpToItsEnd) {
    static const char path[] = "/a.dxf";
    std::vector<std::string> handles(160);
    for (std::size_t i = 0; i < handles.size(); ++i) handles[i] = "H" + std::to_string(i);
    SymKeyHashTable<int> table;
    table.Reserve(100, 20);
    table.Filed(SymKey{path, handles[0].c_str()}) = 1;
    const int* first = &table.At(0);
    // Up to the keys and the records more: the records stay where they are,
    // those past the keys too.
    for (std::size_t i = 1; i < 120; ++i) table.Filed(SymKey{path, handles[i].c_str()}) = static_cast<int>(i) + 1;
    EXPECT_EQ(&table.At(0), first);
    // Past them the records move, each with its own value.
    for (std::size_t i = 120; i < handles.size(); ++i)
        table.Filed(SymKey{path, handles[i].c_str()}) = static_cast<int>(i) + 1;
    ASSERT_EQ(table.Size(), handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const int* value = table.Find(SymKey{path, handles[i].c_str()});
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, static_cast<int>(i) + 1) << i;
    }
}

TEST(SymKeyHashTableTest, RecordsAreNumberedInFilingOrderWithTheirKeys) {
    static const char paths[2][8] = {"/a.dxf", "/b.dxf"};
    static const char handles[3][4] = {"1", "2", "3"};
    SymKeyHashTable<int> table;
    EXPECT_EQ(table.NumberOf(SymKey{paths[0], handles[0]}), SymKeyHashTable<int>::kNone);
    // The same handle text (one pooled pointer) in two drawings: two keys.
    const SymKey keys[] = {{paths[1], handles[2]}, {paths[0], handles[0]}, {paths[1], handles[0]},
                           {paths[0], handles[2]}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.FiledNumber(keys[i]), i);
        table.At(i) = static_cast<int>(10 * i);
    }
    EXPECT_EQ(table.FiledNumber(keys[2]), 2u) << "filed again: the same number";
    EXPECT_EQ(table.Size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.NumberOf(keys[i]), i);
        EXPECT_EQ(table.KeyAt(i), keys[i]);
        EXPECT_EQ(*table.Find(keys[i]), static_cast<int>(10 * i));
    }
    EXPECT_EQ(table.NumberOf(SymKey{paths[1], handles[1]}), SymKeyHashTable<int>::kNone);
}

// Key halves are never read through: made-up pointers serve as keys.
SymKey MadeUpKey(std::uint64_t path, std::uint64_t handle) {
    return SymKey{reinterpret_cast<const char*>(static_cast<std::uintptr_t>(path)),
                  reinterpret_cast<const char*>(static_cast<std::uintptr_t>(handle))};
}

TEST(SymKeyHashTableTest, KeysThatShareASlotsHandleAndTagAreToldApartByTheirPaths) {
    // Two paths whose halves fold to the same tag (hi ^ lo), with one handle,
    // hashed to the same first slot of the first 64: only the paths
    // themselves tell them apart.
    const std::uint64_t handle = 0x5000;
    const SymKey first = MadeUpKey((1ull << 32) | 3u, handle);
    SymKey second{};
    for (std::uint64_t hi = 2; hi < 100000; ++hi) {
        const SymKey candidate = MadeUpKey((hi << 32) | (hi ^ 2u), handle);
        if ((SymKeyHash{}(candidate) & 63) == (SymKeyHash{}(first) & 63)) {
            second = candidate;
            break;
        }
    }
    ASSERT_FALSE(second.isNull()) << "no colliding path found";
    SymKeyHashTable<int> table;
    table.Filed(first) = 1;
    EXPECT_EQ(table.Find(second), nullptr);
    table.Filed(second) = 2;
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_EQ(*table.Find(first), 1);
    EXPECT_EQ(*table.Find(second), 2);
    // Through a growth as well.
    for (std::uint64_t h = 1; h <= 200; ++h) table.Filed(MadeUpKey(0x7000, h)) = static_cast<int>(h + 100);
    EXPECT_EQ(*table.Find(first), 1);
    EXPECT_EQ(*table.Find(second), 2);
    EXPECT_EQ(*table.Find(MadeUpKey(0x7000, 200)), 300);
}

TEST(SymKeyHashTableTest, NearACursorEveryKeyFindsItsOwnRecord) {
    SymKeyHashTable<int> table;
    std::vector<SymKey> keys;
    for (std::uint64_t h = 1; h <= 40; ++h) keys.push_back(MadeUpKey(0x1000, h * 8));
    std::uint32_t cursor = 0;
    // Filing in order: each new key goes after the last.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(table.FiledNumberNear(cursor, keys[i]), static_cast<std::uint32_t>(i));
        EXPECT_EQ(cursor, static_cast<std::uint32_t>(i));
    }
    // Found again from any cursor: before, just after, far after, at the
    // end, past it, and at either edge of the few looked at before it.
    for (std::uint32_t from : {0u, 5u, 6u, 8u, 9u, 39u, 40u}) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::uint32_t c = from;
            EXPECT_EQ(table.NumberNear(c, keys[i]), static_cast<std::uint32_t>(i)) << from;
            EXPECT_EQ(c, static_cast<std::uint32_t>(i));
            c = from;
            EXPECT_EQ(table.FiledNumberNear(c, keys[i]), static_cast<std::uint32_t>(i)) << from;
        }
    }
    EXPECT_EQ(table.Size(), keys.size()) << "nothing filed twice";
    // A key not filed: none, and the cursor stays.
    cursor = 7;
    EXPECT_EQ(table.NumberNear(cursor, MadeUpKey(0x1000, 4)), SymKeyHashTable<int>::kNone);
    EXPECT_EQ(cursor, 7u);
    // Filed near a cursor: a new record at the end.
    EXPECT_EQ(table.FiledNumberNear(cursor, MadeUpKey(0x1000, 4)), static_cast<std::uint32_t>(keys.size()));
    EXPECT_EQ(table.NumberOf(MadeUpKey(0x1000, 4)), static_cast<std::uint32_t>(keys.size()));
}

} // namespace
