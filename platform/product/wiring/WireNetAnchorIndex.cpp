// The anchor lookup of a built network.

#include "platform/product/wiring/WireNetModel.h"

namespace wirenet {
namespace {

std::size_t SlotHash(const Anchor& a) {
    return static_cast<std::size_t>(
        SpreadBits(std::get<1>(a) ^ (static_cast<std::uint64_t>(std::get<0>(a)) << 40) ^
                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::get<2>(a))) * 0x9e3779b97f4a7c15ULL));
}

} // namespace

std::size_t AnchorIndex::SlotOf(const Anchor& anchor) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = SlotHash(anchor) & mask;
    while (m_slots[slot].index >= 0 && m_slots[slot].anchor != anchor) slot = (slot + 1) & mask;
    return slot;
}

void AnchorIndex::Rehash(std::size_t slots) {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(slots, Slot{});
    for (const Slot& s : old)
        if (s.index >= 0) m_slots[SlotOf(s.anchor)] = s;
}

void AnchorIndex::reserve(std::size_t count) {
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
}

void AnchorIndex::set(const Anchor& anchor, int index) {
    if (index < 0) return; // no index to file
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_size + 1) > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    Slot& slot = m_slots[SlotOf(anchor)];
    if (slot.index < 0) {
        slot.anchor = anchor;
        ++m_size;
    } else {
        m_filed[static_cast<std::size_t>(slot.index)] = 0; // replaced
    }
    slot.index = index;
    if (static_cast<std::size_t>(index) >= m_filed.size()) m_filed.resize(static_cast<std::size_t>(index) + 1, 0);
    m_filed[static_cast<std::size_t>(index)] = 1;
}

int AnchorIndex::find(const Anchor& anchor) const {
    if (m_slots.empty()) return -1;
    return m_slots[SlotOf(anchor)].index;
}

} // namespace wirenet
