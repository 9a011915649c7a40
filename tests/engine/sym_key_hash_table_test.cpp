// The side indexes' hash table: every key filed is found with its own record
// through many growths, a record filed twice is one record, keys never filed
// (a null one among them) are not found, and keys with a null half are keys;
// room made beforehand keeps every record, and growth past it too.

#include "engine/modelbuild/SymKeyHashTable.h"

#include <gtest/gtest.h>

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

} // namespace
