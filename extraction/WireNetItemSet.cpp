#include "extraction/WireNetItemSet.h"

std::size_t WireNetItemSet::SlotOf(const WireNetItem& item) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = WireNetItemHash()(item) & mask;
    while (!m_slots[slot].isNone() && m_slots[slot] != item) slot = (slot + 1) & mask;
    return slot;
}

void WireNetItemSet::Rehash(std::size_t slots) {
    std::vector<WireNetItem> old;
    old.swap(m_slots);
    m_slots.assign(slots, WireNetItem());
    for (const WireNetItem& item : old)
        if (!item.isNone()) m_slots[SlotOf(item)] = item;
}

void WireNetItemSet::Grow() { Rehash(m_slots.empty() ? 64 : m_slots.size() * 2); }

void WireNetItemSet::reserve(std::size_t count) {
    // At most half full, as insert keeps it.
    std::size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (2 * count > slots) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
}


bool WireNetItemSet::insert(const WireNetItem& item) {
    if (item.isNone()) {
        if (m_hasNone) return false;
        m_hasNone = true;
        ++m_size;
        return true;
    }
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_size + 1) > m_slots.size()) Grow();
    const std::size_t slot = SlotOf(item);
    if (!m_slots[slot].isNone()) return false;
    m_slots[slot] = item;
    ++m_size;
    return true;
}

bool WireNetItemSet::contains(const WireNetItem& item) const {
    if (item.isNone()) return m_hasNone;
    if (m_slots.empty()) return false;
    return !m_slots[SlotOf(item)].isNone();
}
