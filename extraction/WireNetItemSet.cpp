/*
 * Finds items by open addressing: the low bits of an item's hash pick a slot to start from, and
 * the probe steps on until it meets the item or a free slot. Slots hold item numbers rather than
 * items, so the table can be rebuilt from the item list alone. The none item never enters either;
 * a flag stands for it. The adding methods grow the table before they probe, since a probe needs
 * at least one free slot to end.
 */
#include "extraction/WireNetItemSet.h"

namespace {

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

} // namespace

// Needs a table that isn't empty and whose size is a power of two, so that the mask wraps the
// walk: with 64 slots, slot 63 is followed by slot 0. The tag is compared first, so most differing
// items are passed over without reading the item list.
std::size_t WireNetItemSet::SlotOf(const WireNetItem& item, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    for (;;) {
        const Slot& s = m_slots[slot];
        if (s.item == 0 || (s.tag == tag && m_items[s.item - 1] == item)) return slot;
        slot = (slot + 1) & mask;
    }
}

void WireNetItemSet::Rehash(std::size_t slots) {
    // Old slots are dropped, not moved; item numbers stay as they were because the item list isn't
    // touched.
    m_slots.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    // The items differ from each other: each takes the first free slot from
    // its hash.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const std::uint64_t hash = WireNetItemHash()(m_items[i]);
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (m_slots[slot].item != 0) slot = (slot + 1) & mask;
        m_slots[slot] = Slot{TagOf(hash), static_cast<std::uint32_t>(i + 1)};
    }
}

void WireNetItemSet::reserve(std::size_t count) {
    // At most half full, as insert keeps it.
    std::size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (2 * count > slots) slots *= 2;
    // The table only grows: for a count of 100, 64 slots double to 256, as 128 would be more than
    // half full.
    if (slots > m_slots.size()) Rehash(slots);
    m_items.reserve(count);
}

bool WireNetItemSet::insert(const WireNetItem& item) {
    // The none item is settled before the table is touched, so it neither takes a slot nor makes
    // the table grow.
    if (item.isNone()) {
        if (m_hasNone) return false;
        m_hasNone = true;
        return true;
    }
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_items.size() + 1) > m_slots.size()) Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    // The hash is used only after any growth, because the slot found depends on the table's size.
    const std::uint64_t hash = WireNetItemHash()(item);
    Slot& slot = m_slots[SlotOf(item, hash)];
    if (slot.item != 0) return false;
    m_items.push_back(item);
    // Written after the item is appended, so the new size is already the item's number plus one.
    // The append moves items, not slots, so the reference still holds.
    slot = Slot{TagOf(hash), static_cast<std::uint32_t>(m_items.size())};
    return true;
}

void WireNetItemSet::insertAll(std::span<const WireNetItem> items, std::vector<char>& fresh) {
    fresh.assign(items.size(), 0);
    // Slots for the whole list first (at most half full, as insert keeps
    // it), so that no slot fetched moves.
    std::size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (2 * (m_items.size() + items.size()) > slots) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
    const std::size_t mask = m_slots.size() - 1;
    m_hashes.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        m_hashes[i] = WireNetItemHash()(items[i]);
        // Only the slot where the probe starts is fetched ahead; a longer probe reads on from
        // there.
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(m_hashes[i]) & mask]);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const WireNetItem& item = items[i];
        if (item.isNone()) {
            fresh[i] = !m_hasNone;
            m_hasNone = true;
            continue;
        }
        Slot& slot = m_slots[SlotOf(item, m_hashes[i])];
        // Also reached by a repeat within the list, since the earlier one has filled the slot by
        // now; its fresh entry stays 0.
        if (slot.item != 0) continue;
        m_items.push_back(item);
        slot = Slot{TagOf(m_hashes[i]), static_cast<std::uint32_t>(m_items.size())};
        fresh[i] = 1;
    }
}

bool WireNetItemSet::contains(const WireNetItem& item) const {
    if (item.isNone()) return m_hasNone;
    // With no slots the mask would be meaningless, so an empty table is answered here.
    if (m_slots.empty()) return false;
    return m_slots[SlotOf(item, WireNetItemHash()(item))].item != 0;
}
