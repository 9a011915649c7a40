#pragma once
// A hash table from SymKey to a small record, for the side indexes that the
// route search and the model build gather once from the extraction store's
// ordered tables: one probe in place of a tree lookup per table. Open
// addressing in one array; records are filed, never removed. Any key is a
// key, a null one too (the store's tables take them as well).

#include "extraction/SymKey.h"

#include <cstddef>
#include <vector>

template <class T>
class SymKeyHashTable {
public:
    SymKeyHashTable() : m_slots(kFirstSlots) {}

    // Room for this many keys without growing.
    void Reserve(std::size_t keys) {
        std::size_t slots = m_slots.size();
        while (keys * 4 > slots * 3) slots *= 2;
        if (slots != m_slots.size()) Rehash(slots);
    }

    // The key's record, filed empty (T{}) when the key has none yet.
    T& Filed(const SymKey& key) {
        std::size_t i = Probe(key);
        if (!m_slots[i].used) {
            if ((m_size + 1) * 4 > m_slots.size() * 3) {
                Rehash(m_slots.size() * 2);
                i = Probe(key);
            }
            m_slots[i].key = key;
            m_slots[i].used = true;
            ++m_size;
        }
        return m_slots[i].value;
    }
    // The key's record; null when none is filed.
    const T* Find(const SymKey& key) const {
        const Slot& slot = m_slots[Probe(key)];
        return slot.used ? &slot.value : nullptr;
    }
    std::size_t Size() const { return m_size; }

private:
    static constexpr std::size_t kFirstSlots = 64; // a power of two, as every size after

    struct Slot {
        SymKey key;
        T value{};
        bool used = false;
    };

    std::size_t Probe(const SymKey& key) const {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = SymKeyHash{}(key) & mask;
        while (m_slots[i].used && m_slots[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        for (Slot& slot : old)
            if (slot.used) m_slots[Probe(slot.key)] = slot;
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};
