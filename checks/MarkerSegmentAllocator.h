#pragma once
// The memory of marker segment lists. A refresh of the drawing display files
// every piece of every energised wire into one list per map, made with room
// for all of them: over a large drawing some megabytes, touched for the first
// time as they are filled and then read line by line in no order. A list of
// at least 2 MiB lies on whole 2 MiB pages advised onto huge pages, which
// the system backs and maps at a tenth of the cost of 4 KiB pages; smaller
// lists come from the heap as any other.

#include "platform/os/HugePages.h"

#include <cstddef>
#include <new>

template <class T>
struct MarkerSegmentAllocator {
    using value_type = T;

    static constexpr std::size_t kHugePage = hugepages::kPage;

    MarkerSegmentAllocator() noexcept = default;
    template <class U>
    MarkerSegmentAllocator(const MarkerSegmentAllocator<U>&) noexcept {}

    // The bytes taken for n elements: below a huge page as asked, else
    // whole huge pages.
    static std::size_t BytesFor(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return bytes < kHugePage ? bytes : hugepages::WholePages(bytes);
    }

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T) / 2) throw std::bad_array_new_length();
        const std::size_t bytes = BytesFor(n);
        if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(hugepages::Allocate(bytes));
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (BytesFor(n) < kHugePage) ::operator delete(p);
        else hugepages::Free(p);
    }

    template <class U>
    bool operator==(const MarkerSegmentAllocator<U>&) const noexcept {
        return true;
    }
};
