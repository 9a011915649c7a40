// The element pool: every kind made in it keeps its own room, whole and
// aligned, until deleted; a freed room serves the next element of its size;
// the blocks go once no element is left; sizes past the pool's come from
// the heap.

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/ElementPool.h"
#include "engine/elements/ElementPoolAllocator.h"
#include "engine/elements/KeepCoil.h"
#include "engine/elements/Load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A distinct key per number below 4096: pointers into a buffer stand in for
// pooled texts.
SymKey KeyOf(std::uint32_t n) {
    static const char texts[2 * 4096] = {};
    SymKey key;
    key.drawingPath = texts + n % 4096;
    key.handle = texts + 4096 + n % 4096;
    return key;
}

// Element number n of a mix of every pooled size.
CSymbolState* MakeElement(std::uint32_t n) {
    const std::string name = "device-with-a-long-name-" + std::to_string(n);
    switch (n % 5) {
    case 0: return new CCoil(name, KeyOf(n));
    case 1: return new CCont(name, KeyOf(n), static_cast<std::uint16_t>(n & 1));
    case 2: return new CButtonCoil(name, KeyOf(n), true, false, kButtonAsContact);
    case 3: return new CFuka(name, KeyOf(n));
    default: return new CKeepCoil(name, KeyOf(n), (n & 2) != 0);
    }
}

std::size_t SizeOfKind(const CSymbolState* element) {
    switch (element->kind) {
    case kKindCoil: return sizeof(CCoil);
    case kKindContact: return sizeof(CCont);
    case kKindButton: return sizeof(CButtonCoil);
    case kKindLoad: return sizeof(CFuka);
    default: return sizeof(CKeepCoil);
    }
}

TEST(ElementPool, ElementsOfEveryKindKeepTheirOwnRoomAcrossBlocks) {
    const std::size_t liveBefore = elementpool::LiveCount();
    constexpr std::uint32_t kCount = 3000; // several blocks
    std::vector<CSymbolState*> made;
    for (std::uint32_t n = 0; n < kCount; ++n) made.push_back(MakeElement(n));
    EXPECT_EQ(elementpool::LiveCount(), liveBefore + kCount);
    EXPECT_GT(elementpool::BlockCount(), 1u);

    // Aligned, and no two rooms overlap.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> rooms;
    for (const CSymbolState* element : made) {
        const auto at = reinterpret_cast<std::uintptr_t>(element);
        EXPECT_EQ(at % alignof(std::max_align_t), 0u);
        rooms.emplace_back(at, at + SizeOfKind(element));
    }
    std::sort(rooms.begin(), rooms.end());
    for (std::size_t i = 1; i < rooms.size(); ++i) EXPECT_LE(rooms[i - 1].second, rooms[i].first) << i;

    // Each kept what it was made with while the others were made.
    for (std::uint32_t n = 0; n < kCount; ++n) {
        EXPECT_EQ(made[n]->name, "device-with-a-long-name-" + std::to_string(n));
        EXPECT_EQ(made[n]->key, KeyOf(n));
    }
    for (CSymbolState* element : made) delete element;
    EXPECT_EQ(elementpool::LiveCount(), liveBefore);
    if (liveBefore == 0) {
        EXPECT_EQ(elementpool::BlockCount(), 0u);
    }
}

TEST(ElementPool, AFreedRoomServesTheNextElementOfItsSize) {
    std::unique_ptr<CSymbolState> keep(new CFuka("keep", KeyOf(1))); // the blocks stay
    CSymbolState* first = new CCoil("a", KeyOf(2));
    CSymbolState* contact = new CCont("b", KeyOf(3), 1);
    delete first;
    CSymbolState* again = new CCoil("c", KeyOf(4));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->name, "c");
    EXPECT_EQ(again->kind, kKindCoil);
    EXPECT_EQ(static_cast<CCoil*>(again)->phase, 5);
    EXPECT_EQ(static_cast<CCoil*>(again)->history.size(), 1u);
    // A room of another size is not taken for it.
    CSymbolState* button = new CButtonCoil("d", KeyOf(5), true, false, kButtonAsContact);
    EXPECT_NE(button, contact);
    delete button;
    delete contact;
    delete again;
}

TEST(ElementPool, FreedRoomsOfOneSizeComeBackEachOnce) {
    std::unique_ptr<CSymbolState> keep(new CFuka("keep", KeyOf(1))); // the blocks stay
    constexpr std::uint32_t kCount = 64;
    std::vector<CSymbolState*> made;
    for (std::uint32_t n = 0; n < kCount; ++n) made.push_back(new CCont("c" + std::to_string(n), KeyOf(n), 1));
    // Freed out of order: every third first, then the rest backwards.
    std::set<CSymbolState*> freed;
    for (std::uint32_t n = 0; n < kCount; n += 3) freed.insert(made[n]), delete made[n];
    for (std::uint32_t n = kCount; n-- > 0;)
        if (n % 3 != 0) freed.insert(made[n]), delete made[n];
    ASSERT_EQ(freed.size(), kCount);
    // The next elements of that size take exactly the freed rooms, none twice.
    std::set<CSymbolState*> again;
    std::vector<CSymbolState*> remade;
    for (std::uint32_t n = 0; n < kCount; ++n) {
        CSymbolState* e = new CCont("d" + std::to_string(n), KeyOf(n), 0);
        remade.push_back(e);
        EXPECT_TRUE(freed.count(e)) << n;
        EXPECT_TRUE(again.insert(e).second) << n;
    }
    // Once they are all taken the next comes from the block.
    CSymbolState* fresh = new CCont("fresh", KeyOf(1), 1);
    EXPECT_FALSE(freed.count(fresh));
    for (std::uint32_t n = 0; n < kCount; ++n) EXPECT_EQ(remade[n]->name, "d" + std::to_string(n));
    delete fresh;
    for (CSymbolState* e : remade) delete e;
}

TEST(ElementPool, ListsOfTheAllocatorKeepTheirValuesThroughEveryGrowth) {
    const std::size_t live = elementpool::LiveCount();
    std::unique_ptr<CSymbolState> keep(new CFuka("keep", KeyOf(1))); // the blocks stay
    {
        // From pooled sizes to sizes the heap gives, and two lists growing
        // in turn, so that their rooms follow each other in the pool.
        std::vector<std::uint64_t, ElementPoolAllocator<std::uint64_t>> a, b;
        for (std::uint64_t i = 0; i < 1000; ++i) {
            a.push_back(i * 3 + 1);
            b.push_back(~i);
        }
        for (std::uint64_t i = 0; i < 1000; ++i) {
            ASSERT_EQ(a[i], i * 3 + 1) << i;
            ASSERT_EQ(b[i], ~i) << i;
        }
        a.resize(3);
        a.shrink_to_fit();
        EXPECT_EQ(a, (std::vector<std::uint64_t, ElementPoolAllocator<std::uint64_t>>{1, 4, 7}));
    }
    keep.reset();
    EXPECT_EQ(elementpool::LiveCount(), live);
}

TEST(ElementPool, TheBlocksGoWhenTheLastElementGoesAndComeBackForTheNext) {
    if (elementpool::LiveCount() != 0) GTEST_SKIP() << "elements of another test are alive";
    CSymbolState* one = new CCont("one", KeyOf(1), 0);
    EXPECT_EQ(elementpool::BlockCount(), 1u);
    delete one;
    EXPECT_EQ(elementpool::BlockCount(), 0u);
    EXPECT_EQ(elementpool::LiveCount(), 0u);
    CSymbolState* two = new CCont("two", KeyOf(2), 1);
    EXPECT_EQ(elementpool::BlockCount(), 1u);
    EXPECT_EQ(two->GetState(), 0); // a make contact starts open
    delete two;
}

TEST(ElementPool, SizesPastThePoolComeFromTheHeap) {
    const std::size_t live = elementpool::LiveCount();
    void* large = elementpool::Allocate(64 * 1024);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(elementpool::LiveCount(), live);
    static_cast<char*>(large)[64 * 1024 - 1] = 1; // all of it is there
    elementpool::Release(large, 64 * 1024);
    void* small = elementpool::Allocate(1);
    EXPECT_EQ(elementpool::LiveCount(), live + 1);
    elementpool::Release(small, 1);
    elementpool::Release(nullptr, 8); // ignored
    EXPECT_EQ(elementpool::LiveCount(), live);
}

#ifdef TORVIK_POOL_ASAN
// The pool keeps a freed element's room, yet a read of it is still caught as
// the heap's would be.
TEST(ElementPoolDeathTest, AReadOfADeletedElementIsCaught) {
    std::unique_ptr<CSymbolState> keep(new CFuka("keep", KeyOf(1))); // the blocks stay
    CSymbolState* coil = new CCoil("gone", KeyOf(2));
    // Its bytes as bytes: the element itself is gone.
    const volatile char* bytes = reinterpret_cast<const volatile char*>(coil) + sizeof(CSymbolState);
    delete coil;
    EXPECT_DEATH(
        {
            const char byte = *bytes;
            (void)byte;
        },
        "use-after-poison");
}
#endif

} // namespace
