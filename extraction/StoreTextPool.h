#pragma once
// The texts of a store's symbols (their name parts and attribute texts),
// each held once: a project's symbols share few texts (a panel, a unit, a
// relay's kind, a coil's device name with its contacts), so that a symbol's
// tables hold a word a text (StoreText) rather than a string each. The
// texts lie in blocks of the pool's own and stay where they are until the
// pool goes. They are found through an open addressed table of their
// addresses (at most half full, linear probing), each slot with the text's
// hash, so that a look-up compares bytes only with a likely equal text.

#include "extraction/StoreText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StoreTextPool {
public:
    StoreTextPool() = default;
    StoreTextPool(const StoreTextPool&) = delete;
    StoreTextPool& operator=(const StoreTextPool&) = delete;

    std::size_t Count() const { return m_count; }

    // The pooled text equal to the text (pooled now when it is new); an
    // empty text is the empty StoreText, not pooled.
    StoreText Pool(std::string_view text) {
        if (text.empty()) return StoreText();
        // A text met lately (a panel or unit symbol after symbol, a device
        // name of a coil and then its contacts) is answered from a small
        // table by its length and a few bytes, without hashing it.
        const std::string*& recent = m_recent[RecentOf(text)];
        if (recent && *recent == text) return StoreText::Pooled(*recent);
        const StoreText pooled = Find(text);
        recent = &pooled.str();
        return pooled;
    }

private:
    static constexpr std::size_t kFirstSlots = 64; // a power of two, as every size after
    static constexpr std::size_t kTextsABlock = 128;
    static constexpr std::size_t kRecentBits = 6;

    struct Slot {
        const std::string* text = nullptr; // null: a free slot
        std::size_t hash = 0;
    };

    static std::size_t RecentOf(std::string_view text) {
        const auto byte = [&text](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
        const std::uint32_t mixed = static_cast<std::uint32_t>(text.size()) ^ (byte(0) << 8) ^
                                    (byte(text.size() / 2) << 16) ^ (byte(text.size() - 1) << 24);
        return (mixed * 0x9E3779B1u) >> (32 - kRecentBits);
    }

    [[gnu::noinline]] StoreText Find(std::string_view text) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.text) {
                slot.text = Make(text);
                slot.hash = hash;
                ++m_count;
                return StoreText::Pooled(*slot.text);
            }
            if (slot.hash == hash && *slot.text == text) return StoreText::Pooled(*slot.text);
        }
    }

    [[gnu::noinline]] void Grow() {
        std::vector<Slot> old(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.text) continue;
            std::size_t i = slot.hash & mask;
            while (m_slots[i].text) i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    const std::string* Make(std::string_view text) {
        if (m_left == 0) {
            m_blocks.push_back(std::make_unique<std::string[]>(kTextsABlock));
            m_next = m_blocks.back().get();
            m_left = kTextsABlock;
        }
        --m_left;
        std::string* made = m_next++;
        made->assign(text);
        return made;
    }

    const std::string* m_recent[std::size_t{1} << kRecentBits] = {};
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    std::vector<std::unique_ptr<std::string[]>> m_blocks;
    std::string* m_next = nullptr;
    std::size_t m_left = 0;
};
