// The anchor lookup of a built network, and the model's lookups by anchor.

#include "platform/product/wiring/WireNetModel.h"

#include <algorithm>

namespace wirenet {
namespace {

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// Files 0 .. count - 1 in order, each i that files(i) allows under
// anchorOf(i). The anchors go to slots all over the table: each slot is
// asked for a few filings ahead, its anchor's hash made once.
template <class AnchorOf, class Files>
void FileInOrder(AnchorIndex& index, int count, AnchorOf anchorOf, Files files) {
    constexpr int kAhead = 16;
    Anchor anchors[kAhead];
    std::uint64_t hashes[kAhead] = {};
    auto ask = [&](int i) {
        if (i >= count || !files(i)) return;
        Anchor& anchor = anchors[i % kAhead];
        anchor = anchorOf(i);
        hashes[i % kAhead] = AnchorIndex::hash(anchor);
        index.prefetchHashed(hashes[i % kAhead]);
    };
    for (int i = 0; i < kAhead; ++i) ask(i);
    for (int i = 0; i < count; ++i) {
        // Filed before the place is taken by the anchor kAhead on.
        if (files(i)) index.setHashed(anchors[i % kAhead], hashes[i % kAhead], i);
        ask(i + kAhead);
    }
}

} // namespace

std::size_t AnchorIndex::SlotOf(const Anchor& anchor, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    for (;;) {
        const Slot& s = m_slots[slot];
        if (s.entry < 0) return slot;
        if (s.tag == tag && m_entries[static_cast<std::size_t>(s.entry)].anchor == anchor) return slot;
        slot = (slot + 1) & mask;
    }
}

void AnchorIndex::Rehash(std::size_t slots) {
    m_slots.assign(slots, Slot{});
    m_mask = slots - 1;
    // Every entry's anchor is apart from the others': each takes the first
    // free slot from its hash.
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        const std::uint64_t h = hash(m_entries[e].anchor);
        std::size_t slot = static_cast<std::size_t>(h) & m_mask;
        while (m_slots[slot].entry >= 0) slot = (slot + 1) & m_mask;
        m_slots[slot] = Slot{TagOf(h), static_cast<int>(e)};
    }
}

void AnchorIndex::reserve(std::size_t count) {
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
    m_entries.reserve(count);
    // The indices of count anchors are mostly 0 .. count - 1.
    if (m_filed.size() < count) m_filed.resize(count, 0);
}

void AnchorIndex::set(const Anchor& anchor, int index) { setHashed(anchor, hash(anchor), index); }

void AnchorIndex::setHashed(const Anchor& anchor, std::uint64_t hash, int index) {
    if (index < 0) return; // no index to file
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (m_entries.size() + 1) > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    Slot& slot = m_slots[SlotOf(anchor, hash)];
    if (slot.entry < 0) {
        slot = Slot{TagOf(hash), static_cast<int>(m_entries.size())};
        m_entries.push_back(Entry{anchor, index});
    } else {
        int& filed = m_entries[static_cast<std::size_t>(slot.entry)].index;
        m_filed[static_cast<std::size_t>(filed)] = 0; // replaced
        filed = index;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at >= m_filed.size()) {
        // Grown by half at least, so that indices filed one after the other
        // do not widen the flags one by one.
        m_filed.resize(std::max(at + 1, m_filed.size() + m_filed.size() / 2), 0);
    }
    m_filed[at] = 1;
}

int AnchorIndex::find(const Anchor& anchor) const {
    if (m_slots.empty()) return -1;
    const int entry = m_slots[SlotOf(anchor, hash(anchor))].entry;
    return entry < 0 ? -1 : m_entries[static_cast<std::size_t>(entry)].index;
}

int Model::find(WireNetItemKind kind, const Anchor& anchor) const {
    const auto k = static_cast<std::size_t>(kind);
    if (kind == WireNetItemKind::None || k >= static_cast<std::size_t>(kKinds)) return -1;
    AnchorIndex& index = m_byAnchor[k];
    if (!m_filed[k]) {
        const std::size_t elements = elementCount(kind);
        // Of the pins, those on a net are filed.
        index.reserve(kind == WireNetItemKind::Connection ? netPins.size() : elements);
        FileInOrder(
            index, static_cast<int>(elements), [&](int i) { return anchorAt(kind, i); },
            [&](int i) { return names(kind, i); });
        m_filed[k] = true;
    }
    return index.find(anchor);
}

} // namespace wirenet
