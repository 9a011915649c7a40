#pragma once
// The key of every symbol of an open wiring network met in a walk, by the
// symbol's place in the network: its drawing index and its handle, which
// every node and connection item of the symbol carries as its anchor. A
// walk meets each symbol on each of its pins and nets; the place answers
// without the symbol's address text being made, hashed and compared again.
// The entries lie one after the other in the order filed and an
// open-addressed table of small slots finds them.

#include "extraction/SymKey.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class NetworkSymbolKeys {
public:
    // The key filed for the symbol at the place; null when none is filed.
    const SymKey* find(std::uint32_t drawing, std::uint64_t handle) const;
    // Files the key for a place that has none yet (a null key, for a symbol
    // whose address is no address, like any other).
    void insert(std::uint32_t drawing, std::uint64_t handle, const SymKey& key);
    std::size_t size() const { return m_entries.size(); }
    // Room for count symbols, so that filing them moves nothing.
    void reserve(std::size_t count);

private:
    struct Slot {
        std::uint32_t tag = 0;   // the high half of the place's hash
        std::uint32_t entry = 0; // number of the entry + 1; 0: a free slot
    };
    struct Entry {
        std::uint64_t handle;
        std::uint32_t drawing;
        SymKey key;
    };
    // The slot of the place of the hash, or the free slot where it would go.
    std::size_t SlotOf(std::uint32_t drawing, std::uint64_t handle, std::uint64_t hash) const;
    void Rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
};
