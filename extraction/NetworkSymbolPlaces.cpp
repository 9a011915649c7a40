#include "extraction/NetworkSymbolPlaces.h"

namespace {

// Every bit of the place spread over every bit of the hash (the finisher of
// splitmix64), for a table of a power of two.
std::uint64_t PlaceHash(std::uint32_t drawing, std::uint64_t handle) {
    std::uint64_t h = handle ^ (static_cast<std::uint64_t>(drawing) * 0x9e3779b97f4a7c15ULL);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

} // namespace

std::size_t NetworkSymbolPlaces::SlotOf(std::uint32_t drawing, std::uint64_t handle, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    for (;;) {
        const Slot& s = m_slots[slot];
        if (s.place == 0) return slot;
        if (s.tag == tag) {
            const Place& p = m_places[s.place - 1];
            if (p.handle == handle && p.drawing == drawing) return slot;
        }
        slot = (slot + 1) & mask;
    }
}

void NetworkSymbolPlaces::Rehash(std::size_t slots) {
    m_slots.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    // The places differ from each other: each takes the first free slot
    // from its hash.
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        const std::uint64_t hash = PlaceHash(m_places[i].drawing, m_places[i].handle);
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (m_slots[slot].place != 0) slot = (slot + 1) & mask;
        m_slots[slot] = Slot{TagOf(hash), static_cast<std::uint32_t>(i + 1)};
    }
}

void NetworkSymbolPlaces::reserve(std::size_t count) {
    // At most half full, as insert keeps it.
    std::size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (2 * count > slots) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
    m_places.reserve(count);
}

int NetworkSymbolPlaces::find(std::uint32_t drawing, std::uint64_t handle) const {
    if (m_slots.empty()) return -1;
    const std::uint32_t place = m_slots[SlotOf(drawing, handle, PlaceHash(drawing, handle))].place;
    return static_cast<int>(place) - 1;
}

int NetworkSymbolPlaces::insert(std::uint32_t drawing, std::uint64_t handle) {
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_places.size() + 1) > m_slots.size()) Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    const std::uint64_t hash = PlaceHash(drawing, handle);
    Slot& slot = m_slots[SlotOf(drawing, handle, hash)];
    if (slot.place == 0) {
        m_places.push_back(Place{handle, drawing});
        slot = Slot{TagOf(hash), static_cast<std::uint32_t>(m_places.size())};
    }
    return static_cast<int>(slot.place) - 1;
}
