#pragma once
// Memory on huge pages: blocks of whole 2 MiB pages, aligned to them and
// advised onto huge pages, which the system backs and maps at a fraction of
// the cost of 4 KiB pages when they are first touched.

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace hugepages {

inline constexpr std::size_t kPage = std::size_t{2} << 20;

// The bytes rounded up to whole huge pages.
inline std::size_t WholePages(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// A block of `bytes` (a multiple of kPage) on huge pages; never null
// (std::bad_alloc). Given back with Free.
inline void* Allocate(std::size_t bytes) {
    void* p = std::aligned_alloc(kPage, bytes);
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

inline void Free(void* block) noexcept { std::free(block); }

} // namespace hugepages
