// The extraction store: pooled texts and keys, the owning pools, pin nodes,
// drawing names, the lookups on the current store, and the release of the
// store with everything it opened.

#include "extraction_fixture.h"

#include "extraction/SymbolAttributes.h"
#include "platform/product/wiring/WireNetwork.h"

#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace exttest;

namespace {

// ---------------------------------------------------------------------------
// Pools and keys
// ---------------------------------------------------------------------------
TEST(ExtractionPools, InterningGivesOnePointerPerText) {
    CStringHelper pool;
    const char* a = InternString(pool, "/d/sheet1.dxf");
    const char* b = InternString(pool, std::string("/d/sheet1.dxf"));
    const char* upper = InternString(pool, "/D/SHEET1.DXF");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, upper) << "texts that differ in case are separate entries";
    EXPECT_STREQ(a, "/d/sheet1.dxf");
    EXPECT_EQ(pool.Count(), 2u);
    const char* empty = InternString(pool, "");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(InternString(pool, ""), empty);
}

TEST(ExtractionPools, AscendingTextsAndTheirRepeatsPoolOnce) {
    // Handles come in ascending order for the most part: a run filed at the
    // end, broken by repeats of the last and of earlier texts, by a prefix of
    // the last (which sorts before it) and by a longer text that starts with
    // the last (which sorts after it).
    CStringHelper pool;
    std::vector<std::pair<std::string, const char*>> handedOut;
    auto intern = [&](const std::string& text) { handedOut.emplace_back(text, InternString(pool, text)); };
    char digits[17];
    for (int i = 1; i <= 1500; ++i) {
        std::snprintf(digits, sizeof digits, "%016X", i * 3);
        intern(digits);
        if (i % 7 == 0) intern(digits);                           // the last again
        if (i % 11 == 0) intern(handedOut.front().first);         // the first again
        if (i % 13 == 0) intern(std::string(digits, 15));         // a prefix of the last
        if (i % 17 == 0) intern(std::string(digits) + "0");       // the last and more
        if (i % 19 == 0) intern(handedOut[handedOut.size() / 2].first);
    }
    std::set<std::string> distinct;
    for (const auto& [text, pooled] : handedOut) {
        distinct.insert(text);
        EXPECT_STREQ(pooled, text.c_str());
        EXPECT_EQ(InternString(pool, text), pooled) << text;
    }
    EXPECT_EQ(pool.Count(), distinct.size());
    std::set<std::string> visited;
    pool.ForEachText([&](std::string_view text) {
        EXPECT_TRUE(visited.emplace(text).second) << "visited twice: " << text;
        EXPECT_EQ(pool.Find(text), text.data()) << "the view is of the pooled copy";
    });
    EXPECT_EQ(visited, distinct);
}

// Texts of a fixed size pooled by the fixed-size way and by the general way,
// in either order, share one copy: texts that differ in one byte anywhere
// (first word, last word, where the two words overlap), a prefix and a
// longer text beside them, and room reserved is used in order as before.
template <std::size_t size>
void CheckFixedSizeInterning() {
    CStringHelper pool;
    std::map<std::string, const char*> pooled;
    auto general = [&](const std::string& text) {
        const char* copy = InternString(pool, text);
        auto [it, added] = pooled.emplace(text, copy);
        EXPECT_EQ(it->second, copy) << text;
        return copy;
    };
    auto fixed = [&](const std::string& text) {
        EXPECT_EQ(text.size(), size);
        const char* copy = pool.InternOfSize<size>(text.data());
        auto [it, added] = pooled.emplace(text, copy);
        EXPECT_EQ(it->second, copy) << text;
        EXPECT_STREQ(copy, text.c_str());
        return copy;
    };
    const std::string base = std::string("0123456789ABCDEF").substr(0, size);
    pool.Reserve(size * 40, size);
    const char* previous = nullptr;
    for (std::size_t place = 0; place < size; ++place) {
        for (char c : {'x', 'Y'}) {
            std::string text = base;
            text[place] = c;
            const char* copy = (place + static_cast<std::size_t>(c)) % 2 ? fixed(text) : general(text);
            if (previous) {
                EXPECT_EQ(copy - previous, static_cast<std::ptrdiff_t>(size + 1)) << text;
            }
            previous = copy;
        }
    }
    fixed(base);
    general(base.substr(0, size - 1));
    general(base + "0");
    for (const auto& [text, copy] : pooled) {
        EXPECT_EQ(InternString(pool, text), copy) << text;
        if (text.size() == size) {
            EXPECT_EQ(pool.InternOfSize<size>(text.data()), copy) << text;
        }
    }
    EXPECT_EQ(pool.Count(), pooled.size());
    // Many more: the table grows under the fixed-size way too.
    char digits[32];
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(digits, sizeof digits, "%0*X", static_cast<int>(size), i * 5);
        fixed(digits);
    }
    for (const auto& [text, copy] : pooled) EXPECT_EQ(InternString(pool, text), copy) << text;
    EXPECT_EQ(pool.Count(), pooled.size());
}

TEST(ExtractionPools, FixedSizeInterningSharesCopiesWithTheGeneralWay) {
    CheckFixedSizeInterning<16>();
    CheckFixedSizeInterning<9>();
}

TEST(ExtractionPools, RoomReservedKeepsEarlierTextsAndLaysTheNextOnesInOrder) {
    // Room for a drawing's handles: texts pooled before stay where they
    // were, the reserved ones follow one another in memory (so keys made of
    // them ascend as made), and texts beyond the room still pool.
    CStringHelper pool;
    std::vector<std::pair<std::string, const char*>> earlier;
    for (int i = 0; i < 50; ++i) {
        const std::string text = "early-" + std::to_string(i);
        earlier.emplace_back(text, InternString(pool, text));
    }
    pool.Reserve(0, 16); // nothing to reserve
    const std::size_t count = 3000; // more than one ordinary block holds
    pool.Reserve(count, 16);
    char digits[17];
    const char* previous = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%016zX", (count - i) * 7); // descending texts
        const char* pooled = InternString(pool, digits);
        // One after the other in one block: each 16 digits and a NUL on.
        if (previous) {
            EXPECT_EQ(pooled - previous, 17) << i;
        }
        previous = pooled;
    }
    const char* beyond = InternString(pool, "beyond-the-room-and-longer-than-sixteen");
    EXPECT_STREQ(beyond, "beyond-the-room-and-longer-than-sixteen");
    for (const auto& [text, pooled] : earlier) {
        EXPECT_STREQ(pooled, text.c_str());
        EXPECT_EQ(InternString(pool, text), pooled);
    }
    EXPECT_EQ(pool.Count(), earlier.size() + count + 1);
}

TEST(ExtractionPools, PooledTextsStayPutWhileThePoolGrows) {
    // Short texts (kept inside the entry) and long ones, filed out of order:
    // every pointer handed out stays valid and the same as the pool grows,
    // lookups by any string form find it, and a walk visits each entry once.
    CStringHelper pool;
    std::vector<std::pair<std::string, const char*>> handedOut;
    for (int i = 0; i < 600; ++i) {
        const int n = (i * 389) % 600;
        std::string text = n % 2 ? std::to_string(n) : "/a/rather/long/drawing/path/number-" + std::to_string(n) + ".dxf";
        handedOut.emplace_back(text, InternString(pool, text));
        // Now and then a text longer than the pool's blocks.
        if (i % 200 == 7) {
            const std::string huge(9000 + static_cast<std::size_t>(i), static_cast<char>('a' + i % 26));
            handedOut.emplace_back(huge, InternString(pool, huge));
        }
    }
    EXPECT_EQ(pool.Find(""), nullptr);
    handedOut.emplace_back("", InternString(pool, ""));
    ASSERT_EQ(pool.Count(), 604u);
    for (const auto& [text, pooled] : handedOut) {
        EXPECT_STREQ(pooled, text.c_str());
        EXPECT_EQ(InternString(pool, text), pooled);
        EXPECT_EQ(pool.Find(text), pooled);
        EXPECT_EQ(pool.Lookup(CString(text)), pooled);
    }
    EXPECT_EQ(pool.Find("/a/rather/long/drawing/path/number-0.dx"), nullptr);
    std::set<std::string_view> visited;
    pool.ForEachText([&](std::string_view text) {
        EXPECT_TRUE(visited.insert(text).second) << "visited twice: " << text;
        EXPECT_EQ(pool.Find(text), text.data());
    });
    EXPECT_EQ(visited.size(), pool.Count());
    // Emptied, the pool files the same texts again.
    pool.FreeAll();
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_STREQ(InternString(pool, handedOut.front().first), handedOut.front().first.c_str());
    EXPECT_EQ(pool.Count(), 1u);
}

TEST(ExtractionPools, TextsThatDifferInOneByteOrByLengthAreSeparate) {
    // Every length up to 40 (short texts read a few bytes, long ones eight
    // at a time with an overlapping last step), each with every one of its
    // bytes changed in turn, its prefixes, and the text with a NUL more:
    // each pools once, apart from every other.
    CStringHelper pool;
    std::vector<std::pair<std::string, const char*>> handedOut;
    std::set<std::string> distinct;
    auto intern = [&](const std::string& text) {
        handedOut.emplace_back(text, InternString(pool, text));
        distinct.insert(text);
    };
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string base;
        for (std::size_t i = 0; i < length; ++i) base += static_cast<char>('a' + i % 26);
        intern(base);
        intern(base + '\0');
        for (std::size_t i = 0; i < length; ++i) {
            std::string changed = base;
            changed[i] = static_cast<char>(changed[i] ^ 1);
            intern(changed);
            intern(base.substr(0, i));
            intern(base); // the base again after a text that differs from it
        }
    }
    EXPECT_EQ(pool.Count(), distinct.size());
    for (const auto& [text, pooled] : handedOut) {
        ASSERT_EQ(std::string_view(pooled, text.size()), text);
        EXPECT_EQ(pooled[text.size()], '\0');
        EXPECT_EQ(pool.Find(text), pooled) << text;
        EXPECT_EQ(InternString(pool, text), pooled) << text;
    }
}

TEST(ExtractionPools, AddressesStayThroughManyGrowthsAndTheLastTextGoesWithTheRest) {
    // Far more texts than the first table holds (it doubles many times),
    // names that share long prefixes and differ at the end, each repeated
    // at once and later: every address handed out stays the text's.
    CStringHelper pool;
    std::vector<const char*> first;
    const int count = 70000;
    for (int i = 0; i < count; ++i) {
        const std::string text = "CP" + std::to_string(i % 7) + "/RELAY-CONTACT-" + std::to_string(i);
        const char* pooled = InternString(pool, text);
        EXPECT_EQ(InternString(pool, text), pooled);
        first.push_back(pooled);
        if (i % 1000 == 999) {
            for (int j = 0; j <= i; j += 97) {
                const std::string earlier = "CP" + std::to_string(j % 7) + "/RELAY-CONTACT-" + std::to_string(j);
                ASSERT_EQ(InternString(pool, earlier), first[static_cast<std::size_t>(j)]) << earlier;
            }
        }
    }
    ASSERT_EQ(pool.Count(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string text = "CP" + std::to_string(i % 7) + "/RELAY-CONTACT-" + std::to_string(i);
        ASSERT_EQ(pool.Find(text), first[static_cast<std::size_t>(i)]);
        ASSERT_STREQ(first[static_cast<std::size_t>(i)], text.c_str());
    }
    // Emptied, the pool does not answer the text pooled last from its old copy.
    const std::string last = "CP" + std::to_string((count - 1) % 7) + "/RELAY-CONTACT-" + std::to_string(count - 1);
    pool.FreeAll();
    EXPECT_EQ(pool.Find(last), nullptr);
    const char* again = InternString(pool, last);
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.Find(last), again);
    EXPECT_STREQ(again, last.c_str());
}

TEST(ExtractionPools, EqualKeysAreEqualPointers) {
    CHelper store(false);
    const SymKey k1 = store.MakeSymKey("/d/a.dxf", "000000000000014A");
    const SymKey k2 = store.MakeSymKey("/d/a.dxf", "000000000000014A");
    const SymKey other = store.MakeSymKey("/d/A.dxf", "000000000000014A");
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(k1.drawingPath, k2.drawingPath);
    EXPECT_EQ(k1.handle, k2.handle);
    EXPECT_NE(k1, other);
    EXPECT_EQ(k1.handle, other.handle);
    // the order is strict and consistent
    EXPECT_TRUE((k1 < other) != (other < k1));
    EXPECT_FALSE(k1 < k2);
    std::set<SymKey> keys{k1, k2, other};
    EXPECT_EQ(keys.size(), 2u);
}

TEST(ExtractionPools, KeyOfAReferenceUsesTheSixteenDigitHandle) {
    CHelper store(false);
    XqDbHandle handle;
    ASSERT_TRUE(XQCORE10_HandleFromText("14a", handle));
    const SymKey key = store.SymKeyOfEntity(EntityRef("/d/a.dxf", handle));
    EXPECT_STREQ(key.handle, "000000000000014A");
    EXPECT_EQ(key, store.MakeSymKey("/d/a.dxf", "000000000000014A"));
}

struct CountingPool : CAllocHelper<int, int> {
    int freed = 0;
    void Free(int* value) override {
        ++freed;
        delete value;
    }
};

TEST(ExtractionPools, FreeAllPassesEveryValueToFree) {
    CountingPool pool;
    EXPECT_TRUE(pool.Insert(1, new int(10)));
    EXPECT_TRUE(pool.Insert(2, new int(20)));
    int* spare = new int(30);
    EXPECT_FALSE(pool.Insert(1, spare)) << "a taken key leaves the value with the caller";
    delete spare;
    EXPECT_EQ(*pool.Lookup(2), 20);
    pool.FreeAll();
    EXPECT_EQ(pool.freed, 2);
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_EQ(pool.Lookup(2), nullptr);
}

TEST(ExtractionPools, PinNodesAreKeyedByKeyAndPin) {
    CHelper store(false);
    const SymKey key = store.MakeSymKey("/d/a.dxf", "0000000000000001");
    const char* net = InternString(store.netNamePool, "N1");
    _SymPin* node = store.AddPinNode(_SymPin{key, 1, net});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(store.AddPinNode(_SymPin{key, 1, InternString(store.netNamePool, "N2")}), nullptr)
        << "a taken key and pin files nothing";
    EXPECT_EQ(node->net, net) << "the first node keeps its net";
    _SymPin* second = store.AddPinNode(_SymPin{key, 2, net});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, node);
    EXPECT_EQ(store.PinNode(key, 1), node);
    EXPECT_EQ(store.PinNode(key, 2), second);
    EXPECT_EQ(store.PinNode(key, 3), nullptr);
    // the net's list is owned by netPins, the nodes by pinNodes
    auto* list = new std::vector<_SymPin*>{node, second};
    EXPECT_TRUE(store.netPins.Insert(net, list));
    EXPECT_EQ(store.NodePins(net), list);
    EXPECT_EQ(store.NodePins(InternString(store.netNamePool, "N2")), nullptr);
    store.netPins.FreeAll();
    EXPECT_EQ(store.PinNode(key, 2)->pin, 2) << "freeing the lists leaves the nodes";
}

// Filing in ascending order takes a short way in at the end: whatever the
// order, a repeat (of the last node filed or of an earlier one) files
// nothing and the pool walks in key order.
TEST(ExtractionPools, PinNodesFiledInAnyOrderWalkInKeyOrderAndRefuseRepeats) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 4, 0}, {4, 3, 2, 1, 0, 0, 4}, {1, 3, 3, 0, 4, 2, 1}, {2, 2, 0, 4, 1, 3, 3}};
    for (const std::vector<int>& order : orders) {
        CHelper store(false);
        const SymKey a = store.MakeSymKey("/d/a.dxf", "0000000000000001");
        const SymKey b = store.MakeSymKey("/d/a.dxf", "0000000000000002");
        const std::vector<_SymPin> nodes = {{a, 1, nullptr}, {a, 2, nullptr}, {a, 7, nullptr}, {b, 1, nullptr},
                                            {b, 3, nullptr}};
        std::vector<int> filed(nodes.size(), 0);
        for (std::size_t i = 0; i < order.size(); ++i) {
            _SymPin node = nodes[static_cast<std::size_t>(order[i])];
            node.net = InternString(store.netNamePool, "N" + std::to_string(i));
            _SymPin* copy = store.AddPinNode(node);
            if (filed[static_cast<std::size_t>(order[i])]++ == 0) {
                ASSERT_NE(copy, nullptr);
                EXPECT_STREQ(copy->net, node.net);
            } else {
                EXPECT_EQ(copy, nullptr) << "a repeat files nothing";
            }
        }
        ASSERT_EQ(store.pinNodes.Count(), nodes.size());
        const SymPinLess less;
        const _SymPin* previous = nullptr;
        for (const auto& [key, node] : store.pinNodes.Items()) {
            if (previous) {
                EXPECT_TRUE(less(*previous, *node));
            }
            EXPECT_EQ(key.key, node->key);
            EXPECT_EQ(key.pin, node->pin);
            previous = node;
        }
    }
}

// The nodes lie in the pool's blocks: filing many (well past the first
// block, in no key order) moves none that is filed, keeps every field, walks
// in key order, and an emptied pool files anew.
TEST(ExtractionPools, PinNodesStayPutAcrossBlocksAndEmptying) {
    CHelper store(false);
    const char* netA = InternString(store.netNamePool, "A");
    const char* netB = InternString(store.netNamePool, "B");
    std::vector<SymKey> keys;
    for (int i = 0; i < 500; ++i) {
        char handle[17];
        std::snprintf(handle, sizeof handle, "%016X", i + 1);
        keys.push_back(store.MakeSymKey("/d/a.dxf", handle));
    }
    std::vector<std::pair<_SymPin, _SymPin*>> filed;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::size_t k = (i * 7919) % keys.size(); // spread over the keys
            const int pin = round == 0 ? 3 : 1;
            const _SymPin want{keys[k], pin, (k % 2) ? netA : netB};
            _SymPin* node = store.AddPinNode(want);
            ASSERT_NE(node, nullptr) << k << " " << pin;
            filed.emplace_back(want, node);
        }
    }
    ASSERT_EQ(store.pinNodes.Count(), 2 * keys.size());
    for (const auto& [want, node] : filed) {
        EXPECT_EQ(store.PinNode(want.key, want.pin), node);
        EXPECT_EQ(node->key, want.key);
        EXPECT_EQ(node->pin, want.pin);
        EXPECT_EQ(node->net, want.net);
    }
    const _SymPin* last = nullptr;
    for (const auto& [key, node] : store.pinNodes.Items()) {
        EXPECT_EQ(node->key, key.key);
        EXPECT_EQ(node->pin, key.pin);
        if (last) {
            EXPECT_TRUE(SymPinLess()(*last, *node)) << "in key order, no key twice";
        }
        last = node;
    }
    store.pinNodes.FreeAll();
    EXPECT_TRUE(store.pinNodes.IsEmpty());
    EXPECT_EQ(store.PinNode(keys[0], 1), nullptr);
    _SymPin* again = store.AddPinNode(_SymPin{keys[0], 1, netB});
    ASSERT_NE(again, nullptr) << "an emptied pool files anew";
    EXPECT_EQ(store.PinNode(keys[0], 1), again);
    EXPECT_EQ(again->net, netB);
}

// ---------------------------------------------------------------------------
// Lookups without and with a current store
// ---------------------------------------------------------------------------
TEST(ExtractionLookups, NeutralValuesWithoutAStore) {
    ReleaseExtractionStore();
    ASSERT_EQ(g_extractionStore, nullptr);
    ReleaseExtractionStore();
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_EQ(DrawingDisplayName("/d/a.dxf"), "/d/a.dxf");
    EXPECT_EQ(DrawingPathFromName("Main"), "Main");
    EXPECT_EQ(DrawingBookmark("/d/a.dxf"), "");
    const SymKey none;
    EXPECT_EQ(GetSymbolPanelNo(none), "");
    EXPECT_EQ(GetSymbolUnitNo(none), "");
    EXPECT_EQ(GetSymbolDeviceNo(none), "");
    EXPECT_EQ(LookupSymbolFilterValue(none), -1);
    EXPECT_EQ(FindNodePins("N1"), nullptr);
    EXPECT_EQ(FindPinNode(none, 1), nullptr);
    EXPECT_TRUE(MakeSymKey("/d/a.dxf", "1").isNull());
    EXPECT_EQ(AddPinNode(_SymPin{}), nullptr);
}

TEST(ExtractionLookups, CurrentStoreAnswers) {
    g_extractionStore = new CCadHelper(false);
    CCadHelper& store = *g_extractionStore;
    const SymKey key = MakeSymKey("/d/a.dxf", "0000000000000001");
    EXPECT_EQ(key, store.MakeSymKey("/d/a.dxf", "0000000000000001"));
    store.deviceNameParts[key] = DeviceNameParts{"CP1", "U2", "K1", ""};
    store.lampColours[key] = 3;
    store.drawingDisplayNames["/d/a.dxf"] = "";
    store.drawingBookmarks["/d/a.dxf"] = "vol1";
    store.drawingPathsByTitle["MAIN"] = "/d/upper.dxf";
    store.drawingPathsByTitle["Main"] = "/d/lower.dxf";
    EXPECT_EQ(GetSymbolPanelNo(key), "CP1");
    EXPECT_EQ(GetSymbolUnitNo(key), "U2");
    EXPECT_EQ(GetSymbolDeviceNo(key), "K1");
    EXPECT_EQ(LookupSymbolFilterValue(key), 3);
    EXPECT_EQ(LookupSymbolFilterValue(MakeSymKey("/d/a.dxf", "2")), -1);
    EXPECT_EQ(DrawingDisplayName("/d/a.dxf"), "") << "an empty display name is a name";
    EXPECT_EQ(DrawingDisplayName("/d/b.dxf"), "/d/b.dxf");
    EXPECT_EQ(DrawingBookmark("/d/a.dxf"), "vol1");
    EXPECT_EQ(DrawingPathFromName("main"), "/d/upper.dxf") << "first in key order, ignoring case";
    EXPECT_EQ(DrawingPathFromName("other"), "other");
    _SymPin* node = AddPinNode(_SymPin{key, 1, InternString(store.netNamePool, "N")});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(FindPinNode(key, 1), node);
    ReleaseExtractionStore();
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_EQ(GetSymbolPanelNo(key), "");
}

// ---------------------------------------------------------------------------
// Drawing names
// ---------------------------------------------------------------------------
class DrawingNamesTest : public ExtractionTest {};

TEST_F(DrawingNamesTest, SheetTitleThenDrawingTitleThenNothing) {
    SymbolDrawingBuilder titled, emptyTitles, noTitle, drawingOnly;
    titled.title({{"DWG_TITLE", "Sheet One"}, {"SHEET_TITLE", "Power"}, {"SHEET_NO", "1"}});
    emptyTitles.title({{"DWG_TITLE", ""}, {"SHEET_TITLE", ""}});
    drawingOnly.title({{"DWG_TITLE", "Loads"}});
    const std::string a = TempFile("a.dxf"), b = TempFile("b.dxf"), c = TempFile("c.dxf"), d = TempFile("d.dxf");
    titled.save(a);
    emptyTitles.save(b);
    noTitle.save(c);
    drawingOnly.save(d);
    CHelper store(false);
    for (const std::string& p : {a, b, c, d}) store.RegisterDrawingNames(p);
    EXPECT_EQ(store.drawingDisplayNames.at(a), "Power");
    EXPECT_EQ(store.drawingPathsByDisplayName.at("Power"), a);
    EXPECT_EQ(store.drawingPathsByTitle.at("Sheet One"), a);
    EXPECT_EQ(store.drawingDisplayNames.at(b), "") << "an empty drawing title still names the drawing";
    EXPECT_EQ(store.drawingDisplayNames.count(c), 0u);
    EXPECT_EQ(store.drawingDisplayNames.at(d), "Loads");
    EXPECT_EQ(store.drawingPathsByTitle.size(), 2u) << "empty titles are not filed";
    EXPECT_TRUE(store.drawingBookmarks.empty());
}

TEST_F(DrawingNamesTest, ProjectSheetTitleAndBookmarkOfTheExample) {
    const std::string folder = std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop";
    ASSERT_TRUE(QBPRJ_OpenProject(folder));
    CHelper store(false);
    const std::string sheet1 = WELKOPJM_DrawingPath(KARVOPJT_DrawingAt(KARVOPJT_CurrentProject(), 0));
    store.RegisterDrawingNames(sheet1);
    EXPECT_EQ(store.drawingDisplayNames.at(sheet1), "Power, push buttons and relay K1");
}

// ---------------------------------------------------------------------------
// The store's lifetime and what it opened
// ---------------------------------------------------------------------------
class StoreLifetimeTest : public ExtractionTest {
protected:
    void SetUp() override {
        ExtractionTest::SetUp();
        drawing.block("COIL", {{0, 0}, {0, 10}});
        drawing.symbol("COIL", {50, 50}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}});
        drawing.wire({50, 60}, {50, 100});
        drawing.wire({50, 50}, {50, 20});
    }
    // Whether the network that the groups came from is still open.
    static bool NetworkOpen(const WireNetList& groups) {
        std::string name;
        return !groups.empty() && KARVONT_GroupName(groups[0], name);
    }
    SymbolDrawingBuilder drawing;
};

TEST_F(StoreLifetimeTest, DestructorIsVirtualAndReleasesTheWiringNetwork) {
    static_assert(std::has_virtual_destructor_v<CHelper>);
    OpenProject({{"s.dxf", &drawing}});
    CHelper* store = new CCadHelper(true);
    static_cast<CCadHelper*>(store)->CollectProjectSymbols();
    WireNetList groups;
    ASSERT_TRUE(KARVONT_WireGroups(static_cast<CCadHelper*>(store)->wireNetwork, groups));
    ASSERT_TRUE(NetworkOpen(groups));
    delete store; // through the base: the bound store's part runs too
    EXPECT_FALSE(NetworkOpen(groups));
}

TEST_F(StoreLifetimeTest, ACollectionAgainReplacesTheNetworkItOpened) {
    OpenProject({{"s.dxf", &drawing}});
    CCadHelper store(true);
    store.CollectProjectSymbols();
    WireNetList first;
    ASSERT_TRUE(KARVONT_WireGroups(store.wireNetwork, first));
    store.CollectProjectSymbols();
    EXPECT_FALSE(NetworkOpen(first));
    WireNetList second;
    EXPECT_TRUE(KARVONT_WireGroups(store.wireNetwork, second));
    store.ReleaseWireNetwork();
    EXPECT_EQ(store.wireNetwork, nullptr);
    EXPECT_FALSE(NetworkOpen(second));
    store.ReleaseWireNetwork(); // nothing left to release
}

TEST_F(StoreLifetimeTest, RefusedBuildReleasesTheOldStoreAndLeavesNone) {
    // no pole in the drawing: the power-source choice finds no source
    OpenProject({{"s.dxf", &drawing}});
    g_extractionStore = new CCadHelper(true);
    g_extractionStore->CollectProjectSymbols();
    WireNetList groups;
    ASSERT_TRUE(KARVONT_WireGroups(g_extractionStore->wireNetwork, groups));
    EXPECT_FALSE(BuildExtractionStore(false));
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_FALSE(NetworkOpen(groups)) << "the store that was current went first";
}

TEST_F(StoreLifetimeTest, ReleaseEmptiesThePoolsAndClearsThePointer) {
    OpenProject({{"s.dxf", &drawing}});
    g_extractionStore = new CCadHelper(true);
    g_extractionStore->CollectProjectSymbols();
    EXPECT_EQ(g_extractionStore->identValues.size(), 1u);
    EXPECT_FALSE(g_extractionStore->pathPool.IsEmpty());
    g_extractionStore->routes.push_back(new std::vector<RouteElement>(2));
    ReleaseExtractionStore();
    EXPECT_EQ(g_extractionStore, nullptr);
}

TEST_F(StoreLifetimeTest, SettingsAreReadWhenTheStoreIsMade) {
    OpenProject({{"s.dxf", &drawing}});
    CCadHelper store(true);
    EXPECT_EQ(store.indexSymbolNames, (std::vector<std::string>{"IDX*", "TERMX"}));
    EXPECT_EQ(store.termSymbolNames, (std::vector<std::string>{"TERMX"}));
    EXPECT_EQ(store.shortCheckSymbolPatterns, (std::vector<std::string>{"BUZZ*"}));
    EXPECT_EQ(store.shortCheckNamePatterns, (std::vector<std::string>{"X*", "K*"}));
    EXPECT_EQ(store.pinThruBySymbol.at("RELAY3P"), "1:4,2:3");
    EXPECT_EQ(store.lampColourCodes.at("GL"), 3);
    EXPECT_EQ(store.lampSymbolPatterns, (std::set<std::string>{"LAMP*"}));
    EXPECT_TRUE(store.sequenceSymbolNames.count("LAMP"));
    EXPECT_EQ(store.unitPatterns, "UNIT*,ZZ?");
    EXPECT_TRUE(store.interactive);
    EXPECT_TRUE(store.currentSymbol.isNull());
    EXPECT_EQ(store.wireNetwork, nullptr);
}

TEST_F(StoreLifetimeTest, MissingSettingsLeaveTheirMembersEmpty) {
    OpenProject({{"s.dxf", &drawing}}, "", false);
    WELKOPM_SetProductSettingsPath(TempFile("none.ini"));
    CCadHelper store(false);
    EXPECT_TRUE(store.indexSymbolNames.empty());
    EXPECT_TRUE(store.termSymbolNames.empty());
    EXPECT_TRUE(store.shortCheckSymbolPatterns.empty());
    EXPECT_TRUE(store.pinThruBySymbol.empty());
    EXPECT_TRUE(store.lampColourCodes.empty());
    EXPECT_FALSE(store.interactive);
}

} // namespace
