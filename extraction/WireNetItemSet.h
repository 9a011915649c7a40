#pragma once
// A set of wiring-network items for the question "met before?" asked once
// per item while walking a network: the items lie in one open-addressed
// array (no allocation per item, freed at once).

#include "platform/product/wiring/WireNetwork.h"

#include <cstddef>
#include <vector>

class WireNetItemSet {
public:
    // Adds the item; true when it was not in the set yet.
    bool insert(const WireNetItem& item);
    bool contains(const WireNetItem& item) const;
    std::size_t size() const { return m_size; }
    // Room for count items in all, so that adding them moves nothing.
    void reserve(std::size_t count);

private:
    std::size_t SlotOf(const WireNetItem& item) const;
    void Grow();
    void Rehash(std::size_t slots);

    std::vector<WireNetItem> m_slots; // a none item marks a free slot
    std::size_t m_size = 0;
    bool m_hasNone = false;           // the none item itself, kept apart
};
