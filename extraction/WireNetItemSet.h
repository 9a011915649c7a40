#pragma once
// A set of wiring-network items for the question "met before?" asked once
// per item while walking a network. The items lie one after the other in the
// order first inserted; an open-addressed table of small slots (a part of
// the item's hash and the number of its item) finds them, so that a probe
// touches little memory, nothing is allocated per item and the set is freed
// at once.

#include "platform/product/wiring/WireNetwork.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class WireNetItemSet {
public:
    // Adds the item; true when it was not in the set yet.
    bool insert(const WireNetItem& item);
    // Adds the items of the list in order, as insert one by one does;
    // fresh[i] gets whether the list's i-th item was new (a repeat inside
    // the list is not). The slots of all of them are fetched first, so that
    // the walk does not wait on memory item by item.
    void insertAll(std::span<const WireNetItem> list, std::vector<char>& fresh);
    bool contains(const WireNetItem& item) const;
    std::size_t size() const { return m_items.size() + (m_hasNone ? 1 : 0); }
    // Room for count items in all, so that adding them moves nothing.
    void reserve(std::size_t count);

private:
    struct Slot {
        std::uint32_t tag = 0;  // the high half of the item's hash
        std::uint32_t item = 0; // number of the item + 1; 0: a free slot
    };
    // The slot of the item of the hash, or the free slot where it would go.
    std::size_t SlotOf(const WireNetItem& item, std::uint64_t hash) const;
    void Rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::vector<WireNetItem> m_items; // in the order first inserted, none left out
    bool m_hasNone = false;           // the none item itself, kept apart
    std::vector<std::uint64_t> m_hashes; // insertAll's, kept for the next list
};
