#include "extraction/NetworkSymbolPlaces.h"

namespace {

// The handle and the drawing spread over the low bits of the hash (a
// multiply carries every bit upwards, the fold brings them down), for a
// table of a power of two.
std::uint64_t PlaceHash(std::uint32_t drawing, std::uint64_t handle) {
    const std::uint64_t h = (handle ^ (static_cast<std::uint64_t>(drawing) << 40)) * 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29) ^ (h >> 47);
}

} // namespace

std::size_t NetworkSymbolPlaces::SlotOf(std::uint32_t drawing, std::uint64_t handle) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(PlaceHash(drawing, handle)) & mask;
    for (;;) {
        const Slot& s = m_slots[slot];
        if (s.place == 0 || (s.handle == handle && s.drawing == drawing)) return slot;
        slot = (slot + 1) & mask;
    }
}

void NetworkSymbolPlaces::Rehash(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    for (const Slot& s : old)
        if (s.place != 0) m_slots[SlotOf(s.drawing, s.handle)] = s;
}

void NetworkSymbolPlaces::reserve(std::size_t count) {
    // At most half full, as insert keeps it.
    std::size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (2 * count > slots) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
}

void NetworkSymbolPlaces::prefetch(std::uint32_t drawing, std::uint64_t handle) const {
    if (m_slots.empty()) return;
    __builtin_prefetch(&m_slots[static_cast<std::size_t>(PlaceHash(drawing, handle)) & (m_slots.size() - 1)]);
}

int NetworkSymbolPlaces::find(std::uint32_t drawing, std::uint64_t handle) const {
    if (m_slots.empty()) return -1;
    return static_cast<int>(m_slots[SlotOf(drawing, handle)].place) - 1;
}

int NetworkSymbolPlaces::insert(std::uint32_t drawing, std::uint64_t handle) {
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_count + 1) > m_slots.size()) Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    Slot& slot = m_slots[SlotOf(drawing, handle)];
    if (slot.place == 0) slot = Slot{handle, drawing, static_cast<std::uint32_t>(++m_count)};
    return static_cast<int>(slot.place) - 1;
}
