#pragma once
// An allocator that takes its memory from the element pool
// (engine/elements/ElementPool.h), for the small lists an element keeps (its
// history, the contacts it drives): they then lie among the elements, carved
// from the same blocks, rather than each taking a chunk of the general heap.
// Sizes past the pool's come from the heap, as the pool's own do.

#include "engine/elements/ElementPool.h"

#include <cstddef>
#include <new>
#include <vector>

template <class T>
class ElementPoolAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "the pool aligns as the heap does");

    ElementPoolAllocator() noexcept = default;
    template <class U>
    ElementPoolAllocator(const ElementPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(elementpool::AllocatePart(n * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t n) noexcept { elementpool::ReleasePart(memory, n * sizeof(T)); }

    // One pool: memory of one allocator may go back through any other.
    friend bool operator==(const ElementPoolAllocator&, const ElementPoolAllocator&) noexcept { return true; }
};

// A list an element keeps, in the pool.
template <class T>
using ElementList = std::vector<T, ElementPoolAllocator<T>>;
