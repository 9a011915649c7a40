#pragma once
// Walks over many elements: the elements lie apart in memory, each spanning a
// few cache lines, so a walk starts fetching the element it reaches a few
// places later while it works on the one at hand.

#include <cstddef>
#include <cstdint>
#include <vector>

class CSymbolState;

// Each helper here is forced inline: a function that does nothing but
// prefetch has no effect the compiler must keep, and g++ drops a call of one
// it has not inlined, prefetches and all.

// How many places ahead a walk fetches, and how much of an element.
constexpr std::size_t kElementPrefetchAhead = 4;
constexpr std::size_t kElementPrefetchBytes = 256;

// Starts fetching the element's first lines into the cache; null is ignored.
[[gnu::always_inline]] inline void PrefetchElement(const CSymbolState* element) {
    if (!element) return;
    const char* bytes = reinterpret_cast<const char*>(element);
    for (std::size_t offset = 0; offset < kElementPrefetchBytes; offset += 64) __builtin_prefetch(bytes + offset);
}

// Starts fetching every element of a short list (a coil's contacts, a
// route's elements) before a walk over them, so that their misses overlap
// instead of each waiting for the one before.
template <class List>
[[gnu::always_inline]] inline void PrefetchElements(const List& elements) {
    for (const auto* element : elements) PrefetchElement(element);
}

// Starts fetching the last entry of a list and the room after it, where an
// append reads and writes (a history's newest record); an empty list is
// ignored.
template <class T, class A>
[[gnu::always_inline]] inline void PrefetchListEnd(const std::vector<T, A>& list) {
    if (list.empty()) return;
    const T* last = list.data() + (list.size() - 1);
    __builtin_prefetch(last);
    __builtin_prefetch(last + 1);
}
// Starts fetching the first line of a list's entries (a short list of
// pointers fits in it); an empty list is ignored.
template <class T, class A>
[[gnu::always_inline]] inline void PrefetchListStart(const std::vector<T, A>& list) {
    if (!list.empty()) __builtin_prefetch(list.data());
}

// In a walk over elements at pos, the element kElementPrefetchAhead places
// later (none past the end).
[[gnu::always_inline]] inline void PrefetchElementAhead(const std::vector<CSymbolState*>& elements, std::size_t pos) {
    if (pos + kElementPrefetchAhead < elements.size()) PrefetchElement(elements[pos + kElementPrefetchAhead]);
}
// In a walk over the elements at places (indices into elements) at pos, the
// element kElementPrefetchAhead places later.
[[gnu::always_inline]] inline void PrefetchElementAhead(const std::vector<CSymbolState*>& elements, const std::vector<std::uint32_t>& places,
                                 std::size_t pos) {
    if (pos + kElementPrefetchAhead < places.size()) PrefetchElement(elements[places[pos + kElementPrefetchAhead]]);
}
