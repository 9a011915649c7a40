#pragma once
// The symbols of an open wiring network met in a walk, numbered in the
// order met, by the symbol's place in the network: its drawing index and
// its handle, which every node and connection item of the symbol carries as
// its anchor. A walk meets each symbol on each of its pins and nets; the
// place answers without the symbol's address text being made, hashed and
// compared again, and the number keys what the walk keeps of the symbol.
// The places lie in one open-addressed array.

#include <cstddef>
#include <cstdint>
#include <vector>

class NetworkSymbolPlaces {
public:
    // The number of the place (how many places were filed before it); -1
    // when it is not filed.
    int find(std::uint32_t drawing, std::uint64_t handle) const;
    // Files the place when it is not filed yet; its number.
    int insert(std::uint32_t drawing, std::uint64_t handle);
    // Starts fetching the slot of the place, for a find or insert soon after.
    void prefetch(std::uint32_t drawing, std::uint64_t handle) const;
    std::size_t size() const { return m_count; }
    // Room for count places, so that filing them moves nothing.
    void reserve(std::size_t count);

private:
    struct Slot {
        std::uint64_t handle = 0;
        std::uint32_t drawing = 0;
        std::uint32_t place = 0; // number of the place + 1; 0: a free slot
    };
    // The slot of the place, or the free slot where it would go.
    std::size_t SlotOf(std::uint32_t drawing, std::uint64_t handle) const;
    void Rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
