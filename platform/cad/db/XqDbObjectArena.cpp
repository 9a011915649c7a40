#include "platform/cad/db/XqDbObjectArena.h"

#include "platform/os/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

void XqDbObjectArena::FreeBlock::operator()(std::byte* block) const { std::free(block); }

std::byte* XqDbObjectArena::newBlock(std::size_t size) {
    // The bytes are left as they are: no zero-fill. Blocks of the largest
    // size are advised onto huge pages. Against 4 KiB pages, measured on a
    // drawing of 50 MB: a process that reads it alone after a pause of 3 s
    // (bench/dxf_compare.sh with PAUSE=3) is faster on 4 KiB pages (147 ms in
    // the median against 190), since a huge page the system has not used for
    // a while is slow to take first; read back to back, huge pages are
    // faster (168 against 185); and everything done with the objects after
    // the read walks them with far fewer address-translation misses: the
    // whole simulation job over 10,000 rungs took 541-567 ms on huge pages
    // against 569-596 ms, its start, run and close each being faster.
    static_assert(kLargestBlock == hugepages::kPage);
    // Both are given back with std::free (FreeBlock), as hugepages::Free does.
    void* p = size == kLargestBlock ? hugepages::Allocate(size) : std::malloc(size);
    if (!p) throw std::bad_alloc();
    blocks_.emplace_back(static_cast<std::byte*>(p));
    capacity_ += size;
    return static_cast<std::byte*>(p);
}

void* XqDbObjectArena::allocateInNewBlock(std::size_t size, std::size_t align) {
    if (align > alignof(std::max_align_t)) throw std::bad_alloc();
    // An object larger than a quarter of the first block gets a block of
    // its own, so that the current block's rest is not wasted.
    if (size > kFirstBlock / 4) return newBlock(size);
    std::size_t blockSize = std::clamp(capacity_, kFirstBlock, kLargestBlock);
    next_ = newBlock(blockSize);
    left_ = blockSize;
    std::byte* p = next_;
    next_ = p + size;
    left_ -= size;
    return p;
}

void XqDbObjectArena::release() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    next_ = nullptr;
    left_ = 0;
    capacity_ = 0;
}
