#pragma once
// Values by the address of a pooled text (a net name of the extraction
// store): a pool holds one copy of each text, so the copy's address names
// the text and a look-up neither hashes nor compares the text itself. Open
// addressing over one array, at most half full; values are filed, never
// removed. The texts must stay in place while the table lives.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class V>
class PooledTextTable {
public:
    // Room for this many texts without growing.
    void Reserve(std::size_t texts) {
        std::size_t slots = m_slots.empty() ? kFirstSlots : m_slots.size();
        while (texts * 2 > slots) slots *= 2;
        if (slots != m_slots.size()) Rehash(slots);
    }
    // The text's value; null when none is filed (or the text is null).
    const V* Find(const char* text) const {
        if (!text || m_slots.empty()) return nullptr;
        const Slot& slot = m_slots[SlotOf(text)];
        return slot.text ? &slot.value : nullptr;
    }
    // Files the value of a text that has none (text must not be null);
    // answers the value filed.
    V& File(const char* text, V value) {
        if ((m_count + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
        Slot& slot = m_slots[SlotOf(text)];
        slot.text = text;
        slot.value = value;
        ++m_count;
        return slot.value;
    }
    std::size_t Size() const { return m_count; }

private:
    static constexpr std::size_t kFirstSlots = 64; // a power of two, as every size after

    struct Slot {
        const char* text = nullptr; // null: a free slot
        V value{};
    };
    std::size_t SlotOf(const char* text) const {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text)) * 0x9E3779B97F4A7C15ull;
        std::size_t i = static_cast<std::size_t>(h ^ (h >> 32)) & mask;
        while (m_slots[i].text && m_slots[i].text != text) i = (i + 1) & mask;
        return i;
    }
    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.text) m_slots[SlotOf(slot.text)] = slot;
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
