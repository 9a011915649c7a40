#pragma once
// A map from objects' addresses to a value each, for members that few
// objects have and that are kept beside the objects, found by address
// (the shared extended data lists of marks, see XqDbModel.cpp). The entries
// lie in one array: open addressing with linear probing over a power-of-two
// number of slots, at most half full; a removal moves the entries of its
// probe run back, so that no slot stays marked as removed. An entry costs no
// allocation of its own, as a node of a std::unordered_map would, and a
// look-up reads one or two slots.
//
// The null address is never a key. The values are copied in and out.

#include <cstddef>
#include <cstdint>
#include <memory>

template <class Value>
class XqDbAddressMap {
public:
    XqDbAddressMap() = default;
    XqDbAddressMap(const XqDbAddressMap&) = delete;
    XqDbAddressMap& operator=(const XqDbAddressMap&) = delete;

    std::size_t size() const { return m_used; }
    std::size_t capacity() const { return m_mask ? m_mask + 1 : 0; }

    // The value kept for the address, or null.
    Value* find(const void* key) {
        if (!m_used) return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.key == key) return &slot.value;
            if (!slot.key) return nullptr;
        }
    }

    // Starts fetching the slot where a look-up of the address begins, so
    // that a walk over many addresses, asking a few ahead, need not wait
    // for each slot in turn. It changes nothing.
    [[gnu::always_inline]] inline void prefetch(const void* key) const {
        if (m_used) __builtin_prefetch(&m_slots[home(key)]);
    }

    // Keeps the value for the address: true when the address was new, false
    // when its value was replaced.
    bool assign(const void* key, const Value& value) {
        if (2 * (m_used + 1) > capacity()) grow();
        std::size_t i = home(key);
        for (; m_slots[i].key; i = (i + 1) & m_mask)
            if (m_slots[i].key == key) {
                m_slots[i].value = value;
                return false;
            }
        m_slots[i] = {key, value};
        ++m_used;
        return true;
    }

    // Removes the address, handing its value to `value` when given; false
    // when it was not there.
    bool erase(const void* key, Value* value = nullptr) {
        if (!m_used) return false;
        std::size_t hole = home(key);
        for (; m_slots[hole].key != key; hole = (hole + 1) & m_mask)
            if (!m_slots[hole].key) return false;
        if (value) *value = m_slots[hole].value;
        // Each later entry of the run whose home does not lie after the
        // hole (going round) moves into it, leaving its own slot the hole.
        for (std::size_t next = (hole + 1) & m_mask; m_slots[next].key; next = (next + 1) & m_mask) {
            const std::size_t want = home(m_slots[next].key);
            const bool stays = hole < next ? (want > hole && want <= next) : (want > hole || want <= next);
            if (stays) continue;
            m_slots[hole] = m_slots[next];
            hole = next;
        }
        m_slots[hole] = Slot{nullptr, Value{}};
        --m_used;
        return true;
    }

private:
    // Without member initializers, so that a new array is zeroed at once.
    struct Slot {
        const void* key;
        Value value;
    };
    static constexpr std::size_t kFirstCapacity = 64;

    // Objects lie at least 8 bytes apart: the low bits say nothing, the
    // multiplication spreads the rest over the high bits taken.
    std::size_t home(const void* key) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>(((bits >> 3) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void grow() {
        const std::size_t oldCapacity = capacity();
        const std::size_t newCapacity = oldCapacity ? 2 * oldCapacity : kFirstCapacity;
        std::unique_ptr<Slot[]> old = std::move(m_slots);
        m_slots.reset(new Slot[newCapacity]()); // zeroed: every key null
        m_mask = newCapacity - 1;
        m_shift = 64;
        for (std::size_t c = newCapacity; c > 1; c >>= 1) --m_shift;
        for (std::size_t i = 0; i < oldCapacity; ++i) {
            if (!old[i].key) continue;
            std::size_t j = home(old[i].key);
            while (m_slots[j].key) j = (j + 1) & m_mask;
            m_slots[j] = old[i];
        }
    }

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_mask = 0;
    unsigned m_shift = 64;
    std::size_t m_used = 0;
};
