// The store's tables that keep their nodes in blocks of their own: order and
// ties as the ordered map and set they are, entries that stay put as the
// blocks grow, copies that own their memory, and a store's release that
// leaves nothing a copy still reads.

#include "extraction/ExtractionStore.h"
#include "engine/modelbuild/BuildContext.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(StoreTable, RunsInKeyOrderWhateverTheFilingOrderAndKeepsTheFirstOfATie) {
    StoreMap<int, std::string> table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.begin(), table.end());
    std::map<int, std::string> model;
    for (int i = 0; i < 5000; ++i) {
        const int key = (i * 7919) % 2500; // every key twice, out of order
        const std::string text = "entry-" + std::to_string(i);
        EXPECT_EQ(table.emplace(key, text).second, model.emplace(key, text).second);
    }
    ASSERT_EQ(table.size(), 2500u);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), model.begin(), model.end()));
    table[7] = "replaced";
    EXPECT_EQ(table.size(), 2500u) << "filing an existing key adds no entry";
    EXPECT_EQ(table.at(7), "replaced");

    StoreSet<std::string> names;
    for (const char* name : {"K2", "K10", "K1", "K2", ""}) names.insert(name);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"", "K1", "K10", "K2"}));
}

TEST(StoreTable, EntriesStayPutWhileTheBlocksGrow) {
    StoreMap<int, std::vector<int>> table;
    std::vector<const std::vector<int>*> handedOut;
    for (int i = 0; i < 20000; ++i) {
        auto& value = table[i];
        value.assign(static_cast<std::size_t>(i % 5), i);
        handedOut.push_back(&value);
    }
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(handedOut[static_cast<std::size_t>(i)], &table.at(i));
        ASSERT_EQ(table.at(i), std::vector<int>(static_cast<std::size_t>(i % 5), i));
    }
    table.clear();
    EXPECT_TRUE(table.empty());
    table[3].push_back(3);
    EXPECT_EQ(table.at(3), std::vector<int>{3}) << "an emptied table files again";
}

TEST(StoreTable, ACopyOwnsItsEntriesAndOutlivesTheOriginal) {
    std::unique_ptr<StoreMap<std::string, std::vector<int>>> copy;
    StoreSet<int> setCopy;
    {
        StoreMap<std::string, std::vector<int>> original;
        StoreSet<int> set;
        for (int i = 0; i < 3000; ++i) {
            original["net-" + std::to_string(i)].push_back(i);
            set.insert(i);
        }
        copy = std::make_unique<StoreMap<std::string, std::vector<int>>>(original);
        setCopy = set;
        EXPECT_NE(copy->get_allocator().resource(), original.get_allocator().resource());
        EXPECT_NE(setCopy.get_allocator().resource(), set.get_allocator().resource());
        original["net-1"].push_back(99);
        original.erase("net-2");
        set.erase(5);
    }
    ASSERT_EQ(copy->size(), 3000u);
    EXPECT_EQ(copy->at("net-1"), std::vector<int>{1}) << "the copy does not follow the original";
    EXPECT_EQ(copy->at("net-2"), std::vector<int>{2});
    EXPECT_EQ(setCopy.size(), 3000u);
    EXPECT_TRUE(setCopy.count(5));
    // Assigning over a filled table replaces its entries.
    StoreMap<std::string, std::vector<int>> other;
    other["x"] = {1};
    other = *copy;
    EXPECT_EQ(other.size(), 3000u);
    EXPECT_FALSE(other.count("x"));
}

TEST(StoreTable, PinPositionsCopiedForABuildOutliveTheStore) {
    PinPointMap copy;
    SymKey key;
    {
        CHelper store(false);
        for (int i = 0; i < 2000; ++i) {
            const SymKey k = store.MakeSymKey("/d/a.dxf", std::to_string(i));
            store.drawingTables.pinPositions[k][1] = XqGePoint2d(i, 0);
            store.drawingTables.pinPositions[k][2] = XqGePoint2d(i, 1);
            if (i == 1234) key = k;
        }
        copy = store.drawingTables.pinPositions;
        const auto* storeBlocks = store.drawingTables.pinPositions.get_allocator().resource();
        EXPECT_EQ(store.drawingTables.pinPositions.at(key).get_allocator().resource(), storeBlocks)
            << "a symbol's pin map lies in the table's blocks";
        EXPECT_NE(copy.get_allocator().resource(), storeBlocks);
        EXPECT_NE(copy.at(key).get_allocator().resource(), storeBlocks);
    }
    // The key's texts went with the store; the copy is read by position.
    ASSERT_EQ(copy.size(), 2000u);
    std::size_t pins = 0;
    double xs = 0;
    for (const auto& [symbol, byPin] : copy) {
        (void)symbol;
        pins += byPin.size();
        for (const auto& [pin, point] : byPin) xs += point.x + pin;
    }
    EXPECT_EQ(pins, 4000u);
    EXPECT_DOUBLE_EQ(xs, 2.0 * (1999.0 * 2000.0 / 2.0) + 3.0 * 2000.0);
}

TEST(StoreTable, ThroughPinListsLieInTheTableAndKeepTheirPairsAsTheyGrow) {
    std::unique_ptr<StoreMap<SymKey, ThroughPinPairList>> copy;
    SymKey grown;
    SymKey empty;
    {
        CHelper store(false);
        auto& table = store.throughPinPairs;
        std::vector<std::pair<SymKey, std::vector<ThroughPinPair>>> model;
        for (int i = 0; i < 3000; ++i) {
            const SymKey k = store.MakeSymKey("/d/a.dxf", std::to_string((i * 37) % 3000));
            std::vector<ThroughPinPair> pairs;
            for (int p = 0; p < i % 4; ++p) pairs.push_back(ThroughPinPair{short(p + 1), short(i % 97)});
            table.try_emplace(k).first->second.assign(pairs.begin(), pairs.end());
            model.emplace_back(k, pairs);
            if (i == 5) grown = k;
            if (i == 8) empty = k;
        }
        // One list grows well past its first room while others are filed.
        for (short p = 0; p < 40; ++p) {
            table[grown].push_back(ThroughPinPair{p, short(-p)});
            model[5].second.push_back(ThroughPinPair{p, short(-p)});
            table[store.MakeSymKey("/d/b.dxf", std::to_string(p))] = {ThroughPinPair{p, p}};
        }
        ASSERT_EQ(table.size(), 3040u);
        const auto* blocks = table.get_allocator().resource();
        for (const auto& [k, pairs] : model) {
            const ThroughPinPairList& list = table.at(k);
            ASSERT_EQ(std::vector<ThroughPinPair>(list.begin(), list.end()), pairs);
            ASSERT_EQ(list.get_allocator().resource(), blocks) << "a list lies in the table's blocks";
        }
        EXPECT_TRUE(table.at(empty).empty());
        copy = std::make_unique<StoreMap<SymKey, ThroughPinPairList>>(table);
        EXPECT_NE(copy->at(grown).get_allocator().resource(), blocks) << "a copy's lists lie in its own blocks";
        table[grown].clear();
    }
    // The copy outlives the store and kept the lists as they were copied.
    ASSERT_EQ(copy->size(), 3040u);
    const ThroughPinPairList& list = copy->at(grown);
    ASSERT_EQ(list.size(), 41u);
    EXPECT_EQ(list.front(), (ThroughPinPair{1, 5}));
    EXPECT_EQ(list.back(), (ThroughPinPair{39, -39}));
    EXPECT_TRUE(copy->at(empty).empty());
}

// Counts the values ended, to tell a table that ends its entries from one
// that leaves them to its blocks.
struct EndCounted {
    static inline int ended = 0;
    int value = 0;
    EndCounted() = default;
    explicit EndCounted(int v) : value(v) {}
    EndCounted(const EndCounted&) = default;
    EndCounted& operator=(const EndCounted&) = default;
    ~EndCounted() { ++ended; }
};

TEST(StoreTable, EntriesWithSomethingToEndAreEndedWhenTheTableGoes) {
    EndCounted::ended = 0;
    {
        StoreMap<int, EndCounted> table;
        for (int i = 0; i < 3000; ++i) table.try_emplace(table.end(), i, i);
        StoreSet<std::string> texts; // texts past the short-text room own memory of their own
        for (int i = 0; i < 3000; ++i) texts.insert("a text longer than a string keeps inside itself " + std::to_string(i));
        EXPECT_EQ(EndCounted::ended, 0);
    }
    EXPECT_EQ(EndCounted::ended, 3000) << "every value ended once";
    EXPECT_TRUE(storetable::HeldInBlocks<SymKey>::value);
    EXPECT_TRUE(storetable::HeldInBlocks<ThroughPinPairList>::value);
    EXPECT_TRUE(storetable::HeldInBlocks<PinPointList>::value);
    EXPECT_FALSE(storetable::HeldInBlocks<std::string>::value);
    EXPECT_FALSE(storetable::HeldInBlocks<std::vector<int>>::value) << "a list in memory of its own";
    EXPECT_FALSE(storetable::HeldInBlocks<std::pmr::vector<std::string>>::value);
}

TEST(StoreTable, TextsThatOwnCopiesAreFreedWhenTheTableGoesAndPooledOnesAreLeft) {
    // The tables of name parts and symbol texts go without visiting their
    // texts while no text owns a copy; a copy owned by one text of any
    // table makes every such table free its texts (the sanitizer build
    // tells a leak, the count a copy not freed).
    const std::size_t before = StoreText::OwnedCopies();
    ASSERT_EQ(before, 0u) << "no test leaves an owned text behind";
    EXPECT_TRUE(storetable::HeldInBlocksNow<DeviceNameParts>::Now());
    EXPECT_TRUE(storetable::HeldInBlocksNow<SymbolTexts>::Now());
    EXPECT_FALSE(storetable::HeldInBlocksNow<std::string>::Now());
    EXPECT_TRUE(storetable::HeldInBlocksNow<SymKey>::Now());
    CHelper store(false);
    const SymKey first = store.MakeSymKey("C:/a.dwg", "00000000000000A1");
    const SymKey second = store.MakeSymKey("C:/a.dwg", "00000000000000A2");
    struct Case {
        const char* name;
        int owned;           // name parts given by hand, each owning copies
        int pooled;          // name parts of pooled texts
    };
    for (const Case& c : {Case{"pooled only", 0, 3000}, Case{"owned only", 2000, 0}, Case{"both", 1000, 2000},
                          Case{"one owned among pooled", 1, 3000}}) {
        {
            StoreMap<SymKey, DeviceNameParts> parts;
            StoreMap<SymKey, SymbolTexts> texts;
            for (int i = 0; i < c.pooled; ++i) {
                const std::string handle = "P" + std::to_string(i);
                const SymKey key = store.MakeSymKey("C:/a.dwg", handle);
                DeviceNameParts& p = parts[key];
                p.panelNo = store.symbolTextPool.Pool("P1");
                p.deviceName = store.symbolTextPool.Pool("relay-" + std::to_string(i % 7));
                texts[key].option1 = store.symbolTextPool.Pool("ALT");
            }
            EXPECT_EQ(StoreText::OwnedCopies(), 0u) << c.name;
            EXPECT_TRUE(storetable::HeldInBlocksNow<DeviceNameParts>::Now()) << c.name;
            for (int i = 0; i < c.owned; ++i) {
                const std::string handle = "H" + std::to_string(i);
                const SymKey key = store.MakeSymKey("C:/b.dwg", handle);
                parts[key] = DeviceNameParts{"P-" + handle, "U", "a device name longer than a short string", ""};
                texts[key].kindLabel = "K-" + handle;
            }
            EXPECT_EQ(StoreText::OwnedCopies(), static_cast<std::size_t>(c.owned) * 4) << c.name;
            EXPECT_EQ(parts.size(), static_cast<std::size_t>(c.owned + c.pooled)) << c.name;
            EXPECT_EQ(StoreText::OwnedCopies() == 0, storetable::HeldInBlocksNow<SymbolTexts>::Now()) << c.name;
        }
        EXPECT_EQ(StoreText::OwnedCopies(), 0u) << c.name << ": every owned copy freed with its table";
    }
    // A table of pooled texts only, going while another table still owns a
    // copy, is visited and ends its texts without freeing any pooled one.
    StoreMap<SymKey, DeviceNameParts> owning;
    owning[first].unitNo = "U-owned";
    {
        StoreMap<SymKey, DeviceNameParts> pooled;
        pooled[second].unitNo = store.symbolTextPool.Pool("U-pooled");
        EXPECT_FALSE(storetable::HeldInBlocksNow<DeviceNameParts>::Now());
    }
    EXPECT_EQ(StoreText::OwnedCopies(), 1u);
    EXPECT_EQ(store.symbolTextPool.Pool("U-pooled").str(), "U-pooled") << "the pool's text stays";
    EXPECT_EQ(owning.at(first).unitNo, "U-owned");
}

TEST(StoreTable, ListsFiledFromOtherMemoryStillLieInTheTable) {
    // A table left to its blocks when it goes relies on every list of it
    // lying there, whatever memory the list was filed from; the sets and
    // lists filed here go with the table (the sanitizer build tells a leak).
    std::pmr::unsynchronized_pool_resource elsewhere;
    CHelper store(false);
    StoreMap<SymKey, ThroughPinPairList> table;
    StoreMap<SymKey, PinPointList> points;
    StoreSet<SymKey> keys;
    const auto* blocks = table.get_allocator().resource();
    for (int i = 0; i < 500; ++i) {
        const SymKey k = store.MakeSymKey("/d/a.dxf", std::to_string(i));
        ThroughPinPairList foreign(&elsewhere);
        for (short p = 0; p <= i % 6; ++p) foreign.push_back(ThroughPinPair{p, short(p + 1)});
        if (i % 2) table[k] = std::move(foreign);
        else table.try_emplace(k, foreign);
        PinPointList pins{std::pmr::polymorphic_allocator<PinPointList::value_type>(&elsewhere)};
        pins[1] = XqGePoint2d(i, 0);
        points[k] = pins;
        keys.insert(k);
        ASSERT_EQ(table.at(k).get_allocator().resource(), blocks) << i;
        ASSERT_EQ(table.at(k).size(), static_cast<std::size_t>(i % 6 + 1));
        ASSERT_EQ(points.at(k).get_allocator().resource(), points.get_allocator().resource()) << i;
        ASSERT_EQ(points.at(k).at(1).x, i);
    }
    EXPECT_EQ(keys.size(), 500u);
}

TEST(StoreTable, AnOwningPoolEmptiedAndRefilledFindsEveryEntry) {
    CStringHelper pool;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<std::string, const char*>> filed;
        for (int i = 0; i < 4000; ++i) {
            const std::string text = "round" + std::to_string(round) + "/handle-" + std::to_string((i * 31) % 4000);
            filed.emplace_back(text, pool.Intern(text));
        }
        ASSERT_EQ(pool.Count(), 4000u);
        for (const auto& [text, pooled] : filed) ASSERT_EQ(pool.Find(text), pooled);
        EXPECT_EQ(pool.Find("round" + std::to_string(round + 1) + "/handle-0"), nullptr);
        pool.FreeAll();
        EXPECT_TRUE(pool.IsEmpty());
        EXPECT_EQ(pool.Find(filed.front().first), nullptr);
    }
}

} // namespace

namespace {
// A value that counts its ends, and holds a text too long to lie in place.
struct CountedValue {
    explicit CountedValue(int* ends) : ends(ends), text(std::string(40, 'v')) {}
    CountedValue(const CountedValue&) = delete;
    CountedValue& operator=(const CountedValue&) = delete;
    ~CountedValue() { ++*ends; }
    int* ends;
    std::string text;
};
} // namespace

TEST(StoreTable, EndsEveryValueOnceWhenOnlyTheValuesHoldAnything) {
    // Keys that hold nothing, filed out of order and in order, some erased
    // before the table goes, the table emptied and filed again: each value
    // is ended once, by its erasure or by the table's end.
    for (const bool emptiedFirst : {false, true}) {
        int ends = 0;
        int made = 0;
        {
            StoreMap<int, CountedValue> table;
            auto file = [&](int key) {
                if (table.try_emplace(key, &ends).second) ++made;
            };
            for (int i = 0; i < 3000; ++i) file((i * 7919) % 2000);
            for (int i = 2000; i < 2500; ++i) file(i);
            if (emptiedFirst) {
                table.clear();
                EXPECT_EQ(ends, made) << "emptying ends every value";
                for (int i = 0; i < 100; ++i) file(i * 3);
            }
            for (int key : {0, 3, 1999, 2499}) table.erase(key);
            EXPECT_EQ(ends, made - static_cast<int>(table.size()));
            EXPECT_EQ(table.at(6).text, std::string(40, 'v'));
        }
        EXPECT_EQ(ends, made) << (emptiedFirst ? "emptied first" : "as filed");
    }
}
