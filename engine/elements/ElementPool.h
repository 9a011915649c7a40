#pragma once
// The memory of the simulated elements. A model build makes thousands of
// elements, one at a time, and the close deletes them all again; each taken
// from and given back to the general heap cost a search there and a header of
// its own. The pool carves them one after the other out of large blocks, so
// that they lie packed in the order made, and keeps a freed element's room
// for the next element of its size (chained through the freed rooms
// themselves). The small lists an element keeps come from the same blocks
// (engine/elements/ElementPoolAllocator.h). When no element and no list is
// left the blocks go back to the heap, which hands the same memory to the
// next build.
//
// Under AddressSanitizer the room of a freed element and the block beyond
// the last one carved are marked unaddressable, as the heap's would be.

#include <cstddef>

// Defined in builds under AddressSanitizer, where the pool marks the rooms
// it does not hand out.
#if defined(__SANITIZE_ADDRESS__)
#define TORVIK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVIK_POOL_ASAN 1
#endif
#endif

namespace elementpool {

// Room for one element of `bytes` bytes, aligned as the heap aligns; never
// null (std::bad_alloc as operator new).
void* Allocate(std::size_t bytes);
// Gives back what Allocate handed out for the same size.
void Release(void* memory, std::size_t bytes) noexcept;
// The same for a part of an element (a list it keeps): taken from the same
// blocks, which stay while any element or part is alive, and not counted
// as an element.
void* AllocatePart(std::size_t bytes);
void ReleasePart(void* memory, std::size_t bytes) noexcept;

// For tests: the elements alive in pool memory (their parts not counted),
// the parts alive in it, and the blocks held.
std::size_t LiveCount();
std::size_t LivePartCount();
std::size_t BlockCount();

} // namespace elementpool
