// The memory of marker segment lists: small lists from the heap, lists of
// 2 MiB and more on whole huge pages.
#include "checks/CheckMarkers.h"
#include "checks/MarkerSegmentAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Allocator = MarkerSegmentAllocator<MarkerSegment>;
constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kPerHugePage = kHuge / sizeof(MarkerSegment);

bool OnHugePageBoundary(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kHuge == 0; }

MarkerSegment Nth(std::size_t n) {
    const double v = static_cast<double>(n);
    return {v, -v, v + 0.5, v * 2};
}

TEST(MarkerSegmentAllocatorTest, ListsBelowAHugePageTakeTheirBytesLargerOnesWholeHugePages) {
    static_assert(sizeof(MarkerSegment) == 32);
    const struct {
        std::size_t count, bytes;
    } cases[] = {
        {1, 32},
        {kPerHugePage - 1, kHuge - 32},
        {kPerHugePage, kHuge},
        {kPerHugePage + 1, 2 * kHuge},
        {3 * kPerHugePage, 3 * kHuge},
    };
    for (const auto& c : cases) EXPECT_EQ(Allocator::BytesFor(c.count), c.bytes) << c.count;
}

TEST(MarkerSegmentAllocatorTest, AHugeAllocationStartsOnAHugePageAndEveryByteIsUsable) {
    Allocator allocator;
    for (const std::size_t count : {kPerHugePage, kPerHugePage + 7}) {
        MarkerSegment* p = allocator.allocate(count);
        EXPECT_TRUE(OnHugePageBoundary(p)) << count;
        for (std::size_t i = 0; i < count; ++i) p[i] = Nth(i);
        EXPECT_EQ(p[count - 1], Nth(count - 1));
        allocator.deallocate(p, count);
    }
}

// A list grown one segment at a time moves from heap memory to huge pages
// as it passes 2 MiB; copies, moves and a shrink back below keep every
// segment in its place (the sanitizers check that each piece goes back
// the way it came).
TEST(MarkerSegmentAllocatorTest, AListGrownPastAHugePageKeepsItsSegmentsThroughCopyMoveAndShrink) {
    const std::size_t count = 3 * kPerHugePage + 11;
    MarkerSegmentList list;
    std::vector<MarkerSegment> plain;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back(Nth(i));
        plain.push_back(Nth(i));
    }
    EXPECT_TRUE(OnHugePageBoundary(list.data()));
    ASSERT_TRUE(std::equal(list.begin(), list.end(), plain.begin(), plain.end()));

    MarkerSegmentList copy = list;
    EXPECT_TRUE(OnHugePageBoundary(copy.data()));
    MarkerSegmentList moved = std::move(list);
    EXPECT_TRUE(std::equal(moved.begin(), moved.end(), plain.begin(), plain.end()));

    copy.resize(10);
    copy.shrink_to_fit();
    EXPECT_EQ(copy.capacity(), 10u);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), plain.begin(), plain.begin() + 10));
}

}  // namespace
