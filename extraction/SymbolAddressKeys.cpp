/*
 * Finds symbol keys by address text through a linear-probed array of entry indexes, with a small
 * table of recent entries asked first. Insert files the text, entry and slot together; entries are
 * never removed, so their indexes stay valid when the slots are rebuilt.
 */
#include "extraction/SymbolAddressKeys.h"

#include <functional>

std::size_t SymbolAddressKeys::SlotOf(std::string_view address, std::size_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot] != kFree) {
        if (Holds(m_entries[m_slots[slot]], address, hash)) break;
        slot = (slot + 1) & mask;
    }
    return slot;
}

void SymbolAddressKeys::Grow() {
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, kFree);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The stored hash places the entry again without reading its text, and as filed addresses
        // differ, nothing is compared.
        std::size_t slot = m_entries[i].hash & mask;
        while (m_slots[slot] != kFree) slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(i);
    }
}

const SymKey* SymbolAddressKeys::find(std::string_view address) {
    // Without slots the mask in SlotOf would be meaningless, so an empty table answers here.
    if (m_slots.empty()) return nullptr;
    const std::size_t hash = std::hash<std::string_view>()(address);
    std::uint32_t& recent = m_recent[hash % kRecent];
    if (recent != 0 && Holds(m_entries[recent - 1], address, hash)) return &m_entries[recent - 1].key;
    const std::uint32_t entry = m_slots[SlotOf(address, hash)];
    if (entry == kFree) return nullptr;
    recent = entry + 1;
    return &m_entries[entry].key;
}

void SymbolAddressKeys::insert(std::string_view address, const SymKey& key) {
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_entries.size() + 1) > m_slots.size()) Grow();
    // Hashing and probing follow Grow, which changes the mask: the 33rd entry turns 64 slots into
    // 128.
    const std::size_t hash = std::hash<std::string_view>()(address);
    const std::size_t slot = SlotOf(address, hash);
    if (m_slots[slot] != kFree) return; // filed already
    m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
    m_recent[hash % kRecent] = static_cast<std::uint32_t>(m_entries.size()) + 1;
    m_entries.push_back(Entry{hash, m_texts.size(), address.size(), key});
    m_texts.append(address);
}
