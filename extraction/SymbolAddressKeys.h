#pragma once
// Symbol address text ("<drawing path>|<handle>") -> the symbol's key, for
// walks that meet the same symbol on many pins and nets: each address is
// split and pooled once. The texts lie one after the other in one buffer and
// the entries in one open-addressed array, so that a lookup allocates
// nothing and the table is freed at once.

#include "extraction/SymKey.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SymbolAddressKeys {
public:
    // The key filed under the address; null when the address is not filed.
    const SymKey* find(std::string_view address);
    // Files the key under an address that is not filed yet (a null key for a
    // text that is no address is filed like any other).
    void insert(std::string_view address, const SymKey& key);
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::size_t hash;
        std::size_t offset; // of the text in m_texts
        std::size_t length;
        SymKey key;
    };
    static constexpr std::uint32_t kFree = UINT32_MAX;
    // The entries met last, by the low bits of their hash: a walk meets a
    // symbol on its pins and nets close together, and a recent entry is
    // found without reaching into the whole table.
    static constexpr std::size_t kRecent = 64;
    // The slot of the address, or the free slot where it would go.
    std::size_t SlotOf(std::string_view address, std::size_t hash) const;
    bool Holds(const Entry& e, std::string_view address, std::size_t hash) const {
        return e.hash == hash && std::string_view(m_texts).substr(e.offset, e.length) == address;
    }
    void Grow();

    std::uint32_t m_recent[kRecent] = {};  // entry index + 1, 0 for none
    std::vector<std::uint32_t> m_slots; // entry index, kFree for a free slot
    std::vector<Entry> m_entries;
    std::string m_texts;
};
