#include "platform/cad/db/XqDbObjectArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

void XqDbObjectArena::FreeBlock::operator()(std::byte* block) const { std::free(block); }

std::byte* XqDbObjectArena::newBlock(std::size_t size) {
    // The bytes are left as they are: no zero-fill. The blocks are not
    // advised onto huge pages. Measured as whole processes reading a 50 MB
    // drawing and quitting, each run alone after a pause of 3 s (as a
    // drawing is opened in use; bench/dxf_compare.sh with PAUSE=3), 4 KiB
    // pages took 147 ms in the median and 215 ms at worst, huge pages 190
    // and 296 ms: a huge page the system has not used for a while is slow to
    // take first (compaction, and on a virtual machine the host's own first
    // touch of memory handed back to it), while 4 KiB pages come from memory
    // in use. Run back to back, each run taking the huge pages the one
    // before gave back, huge pages were faster in the median (168 ms against
    // 185) but still slower at worst (293 against 255).
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    blocks_.emplace_back(static_cast<std::byte*>(p));
    capacity_ += size;
    return static_cast<std::byte*>(p);
}

void* XqDbObjectArena::allocate(std::size_t size, std::size_t align) {
    if (align > alignof(std::max_align_t)) throw std::bad_alloc();
    std::size_t pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_)) & (align - 1);
    if (!next_ || pad + size > left_) {
        // An object larger than a quarter of the first block gets a block of
        // its own, so that the current block's rest is not wasted.
        if (size > kFirstBlock / 4) return newBlock(size);
        std::size_t blockSize = std::clamp(capacity_, kFirstBlock, kLargestBlock);
        next_ = newBlock(blockSize);
        left_ = blockSize;
        pad = 0;
    }
    std::byte* p = next_ + pad;
    next_ = p + size;
    left_ -= pad + size;
    return p;
}

void XqDbObjectArena::release() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    next_ = nullptr;
    left_ = 0;
    capacity_ = 0;
}
