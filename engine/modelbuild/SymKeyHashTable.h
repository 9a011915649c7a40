#pragma once
// A hash table from SymKey to a small record, for the side indexes that the
// route search and the model build gather once from the extraction store's
// ordered tables: one probe in place of a tree lookup per table. Records are
// filed, never removed. Any key is a key, a null one too (the store's tables
// take them as well).
//
// The slots are small (a key's handle, a tag of its drawing path and the
// number of its record) and at most half full, so that a probe mostly stays
// within one cache line however large the table grows; the keys and the
// records lie apart, each in one array in the order they were filed, so that
// telling keys apart reads no record. Filed in the order of the
// store's tables -- the order the keys were made, which is the order of the
// symbols in their drawings -- records that a walk along the drawings asks
// for one after another lie one after another.

#include "extraction/SymKey.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class SymKeyHashTable {
public:
    // The number of no record.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    SymKeyHashTable() : m_slots(kFirstSlots) {}

    // Room for this many keys without growing, and for the records of a
    // few more (the slots hold twice the keys: a few more keys than that
    // find room in them without a rehash, but records that outgrow their
    // room are all copied).
    void Reserve(std::size_t keys, std::size_t moreRecords = 0) {
        m_keys.reserve(keys + moreRecords);
        m_values.reserve(keys + moreRecords);
        std::size_t slots = m_slots.size();
        while (keys * 2 > slots) slots *= 2;
        if (slots != m_slots.size()) Rehash(slots);
    }

    // The key's record, filed empty (T{}) when the key has none yet. The
    // reference holds until the next key is filed.
    T& Filed(const SymKey& key) { return m_values[FiledNumber(key)]; }
    // The number of the key's record (records are numbered from 0 in the
    // order they were filed), filed empty when the key has none yet.
    std::uint32_t FiledNumber(const SymKey& key) {
        std::size_t i = Probe(key);
        if (m_slots[i].record == 0) {
            if ((m_keys.size() + 1) * 2 > m_slots.size()) {
                Rehash(m_slots.size() * 2);
                i = Probe(key);
            }
            m_keys.push_back(key);
            m_values.emplace_back();
            m_slots[i] = Slot{key.handle, TagOf(key), static_cast<std::uint32_t>(m_keys.size())};
        }
        return m_slots[i].record - 1;
    }
    // FiledNumber and NumberOf for walks along tables in the order of
    // their keys: the records just after the last one found (cursor), and
    // for NumberNear then those just before it, are looked at first, so
    // that a walk over keys filed in about the same order mostly finds its
    // records there without a probe. (A walk that files keys goes along
    // tables in the order of the keys filed: what it has not found just
    // after the cursor is new, or lies far away.)
    // cursor becomes the number found.
    std::uint32_t FiledNumberNear(std::uint32_t& cursor, const SymKey& key) {
        if (!Near(cursor, key, false)) cursor = FiledNumber(key);
        return cursor;
    }
    std::uint32_t NumberNear(std::uint32_t& cursor, const SymKey& key) const {
        if (Near(cursor, key, true)) return cursor;
        const std::uint32_t number = NumberOf(key);
        if (number != kNone) cursor = number;
        return number;
    }
    // The key's record; null when none is filed.
    const T* Find(const SymKey& key) const {
        const std::uint32_t number = NumberOf(key);
        return number == kNone ? nullptr : &m_values[number];
    }
    // The number of the key's record; kNone when none is filed.
    std::uint32_t NumberOf(const SymKey& key) const { return m_slots[Probe(key)].record - 1; }
    // The record of a number that NumberOf or FiledNumber gave.
    const T& At(std::uint32_t number) const { return m_values[number]; }
    T& At(std::uint32_t number) { return m_values[number]; }
    const SymKey& KeyAt(std::uint32_t number) const { return m_keys[number]; }
    std::size_t Size() const { return m_keys.size(); }

private:
    static constexpr std::size_t kFirstSlots = 64; // a power of two, as every size after

    struct Slot {
        const char* handle = nullptr;
        std::uint32_t tag = 0;    // of the drawing path (TagOf)
        std::uint32_t record = 0; // number of the record + 1; 0: a free slot
    };

    static constexpr std::uint32_t kNearRecords = 4; // from the cursor on
    static constexpr std::uint32_t kBackRecords = 8; // just before it
    // Whether the key's record is among the few from cursor on, or (back)
    // among those just before it (a walk along routes comes back to a
    // symbol of the rung it passed, a coil after the contact drawn below
    // it); cursor becomes its number when it is.
    bool Near(std::uint32_t& cursor, const SymKey& key, bool back) const {
        const std::size_t end = std::min<std::size_t>(m_keys.size(), std::size_t{cursor} + kNearRecords);
        for (std::size_t r = cursor; r < end; ++r) {
            if (m_keys[r] == key) {
                cursor = static_cast<std::uint32_t>(r);
                return true;
            }
        }
        if (!back) return false;
        const std::size_t begin = cursor > kBackRecords ? cursor - kBackRecords : 0;
        for (std::size_t r = std::min<std::size_t>(cursor, m_keys.size()); r-- > begin;) {
            if (m_keys[r] == key) {
                cursor = static_cast<std::uint32_t>(r);
                return true;
            }
        }
        return false;
    }
    static std::uint32_t TagOf(const SymKey& key) {
        const auto path = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key.drawingPath));
        return static_cast<std::uint32_t>(path ^ (path >> 32));
    }
    // The key's slot, or the free slot where it would go. Handle and tag
    // tell most keys apart in the slot; the record's key decides.
    std::size_t Probe(const SymKey& key) const {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint32_t tag = TagOf(key);
        std::size_t i = SymKeyHash{}(key) & mask;
        for (;;) {
            const Slot& slot = m_slots[i];
            if (slot.record == 0) return i;
            if (slot.handle == key.handle && slot.tag == tag &&
                m_keys[slot.record - 1].drawingPath == key.drawingPath)
                return i;
            i = (i + 1) & mask;
        }
    }
    void Rehash(std::size_t slots) {
        m_slots.assign(slots, Slot{});
        const std::size_t mask = slots - 1;
        for (std::size_t r = 0; r < m_keys.size(); ++r) {
            std::size_t i = SymKeyHash{}(m_keys[r]) & mask;
            while (m_slots[i].record != 0) i = (i + 1) & mask;
            m_slots[i] = Slot{m_keys[r].handle, TagOf(m_keys[r]), static_cast<std::uint32_t>(r + 1)};
        }
    }

    std::vector<Slot> m_slots;
    std::vector<SymKey> m_keys; // by record number
    std::vector<T> m_values;    // by record number
};
