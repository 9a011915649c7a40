#pragma once
// Owning pools of the extraction store: an ordered map from a key to an
// owned value, freed one by one through the virtual Free. The map's nodes lie
// in a few blocks of the pool's own, which go at once when the pool is
// emptied.

#include "extraction/SymKey.h"
#include "platform/gui/Afx.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <string_view>
#include <vector>

template <class K, class V, class Compare = std::less<K>>
class CAllocHelper {
public:
    using Map = std::pmr::map<K, V*, Compare>;

    CAllocHelper() { std::construct_at(&m_items, typename Map::allocator_type(&m_nodes)); }
    CAllocHelper(const CAllocHelper&) = delete;
    CAllocHelper& operator=(const CAllocHelper&) = delete;
    // Derived pools free their values in their own destructors (where their
    // Free is still in force); what is left here goes by plain delete.
    virtual ~CAllocHelper() {
        for (auto& entry : m_items) delete entry.second;
        DropEntries();
        std::destroy_at(&m_items);
    }

    // Frees one owned value.
    virtual void Free(V* value) { delete value; }

    // Passes every value to Free, then empties the map and frees its nodes.
    void FreeAll() {
        for (auto& entry : m_items) Free(entry.second);
        DropEntries();
    }

    Map& Items() { return m_items; }
    const Map& Items() const { return m_items; }
    std::size_t Count() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }

    // The owned value of a key; null when absent.
    V* Lookup(const K& key) const {
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : it->second;
    }
    // Files an owned value under a key that is not there yet; false (the
    // value stays with the caller) when the key is taken.
    bool Insert(const K& key, V* value) { return m_items.emplace(key, value).second; }

protected:
    // Empties the map and frees its nodes at once with their blocks: an
    // entry (a key and a pointer) holds nothing of its own, so the map is
    // made anew over the old one without a walk through its nodes.
    void DropEntries() {
        static_assert(std::is_trivially_destructible_v<K>, "an entry's key must hold nothing to free");
        std::construct_at(&m_items, typename Map::allocator_type(&m_nodes));
        m_nodes.release();
    }

    static constexpr std::size_t kFirstNodeBlock = 1024;
    // Declared before the map, which it outlives.
    std::pmr::monotonic_buffer_resource m_nodes{kFirstNodeBlock};
    // In a union so that DropEntries can end the map without its destructor.
    union {
        Map m_items;
    };
};

// Text (exact, case-sensitive) -> its pooled copy. The copies lie one after
// the other in a few blocks of the pool's own, so that pooling a text takes
// no allocation of its own and freeing the pool frees the blocks at once; a
// copy stays where it is until then. The copies are found through an open
// addressed table of their addresses (at most half full, linear probing),
// each slot with the copy's length and hash, so that a look-up hashes the
// text once and compares bytes only with a likely equal copy, and the table
// grows without hashing the copies again.
class CStringHelper {
public:
    CStringHelper() = default;
    CStringHelper(const CStringHelper&) = delete;
    CStringHelper& operator=(const CStringHelper&) = delete;
    ~CStringHelper() = default;

    // Empties the pool and frees its copies and its table.
    void FreeAll() {
        m_slots.reset();
        m_mask = 0;
        m_count = 0;
        m_last = nullptr;
        m_lastLength = 0;
        m_blocks.clear();
        m_free = nullptr;
        m_left = 0;
    }
    std::size_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The pooled copy of the text, null when it is not pooled.
    char* Find(std::string_view text) const {
        if (m_count == 0 || text.size() > kMaxLength) return nullptr;
        const Slot& slot = m_slots[SlotOf(text, HashOf(text))];
        return slot.text;
    }
    char* Lookup(const CString& text) const { return Find(text.str()); }

    // Pools the text (once): its pooled copy.
    const char* Intern(std::string_view text) {
        // The text pooled last pooled again (a drawing's path, key after
        // key) is answered without hashing.
        if (m_last && m_lastLength == text.size() && (text.empty() || std::memcmp(m_last, text.data(), text.size()) == 0))
            return m_last;
        if (text.size() > kMaxLength) throw std::length_error("text too long to pool");
        if ((m_count + 1) * 2 > m_mask + 1) Grow(m_count + 1);
        const std::uint32_t hash = HashOf(text);
        Slot& slot = m_slots[SlotOf(text, hash)];
        if (!slot.text) File(slot, text, hash);
        m_last = slot.text;
        m_lastLength = slot.length;
        return slot.text;
    }

    // Pools a text of exactly size bytes (once), as Intern does: the same
    // copy Intern gives. For texts of one fixed size that seldom repeat one
    // after the other (a symbol's handle digits): the text is not compared
    // with the one pooled last, and its bytes are hashed and compared as
    // words of a size known when compiled.
    template <std::size_t size>
    const char* InternOfSize(const char* text) {
        static_assert(size > 8 && size <= 16, "two overlapping words of eight bytes");
        if ((m_count + 1) * 2 > m_mask + 1) Grow(m_count + 1);
        const std::string_view view(text, size);
        const std::uint32_t hash = HashOf(view);
        const std::uint64_t first = Load64(text);
        const std::uint64_t last = Load64(text + size - 8);
        Slot& slot = m_slots[SlotWhere(hash, size, [&](const char* copy) {
            return Load64(copy) == first && Load64(copy + size - 8) == last;
        })];
        if (!slot.text) File(slot, view, hash);
        return slot.text;
    }

    // Visits every pooled copy (as a view of its text) once, in no
    // particular order.
    template <class Visit>
    void ForEachText(Visit visit) const {
        if (m_count == 0) return;
        for (std::size_t i = 0; i <= m_mask; ++i)
            if (m_slots[i].text) visit(std::string_view(m_slots[i].text, m_slots[i].length));
    }

    // Room for count texts of length bytes each in one block: texts pooled
    // one after another then lie in ascending order of their addresses, so
    // keys made of them are ordered as they were made.
    // The table is made big enough for count more texts at once, so that
    // it does not grow (each copy filed anew) again and again as they come.
    void Reserve(std::size_t count, std::size_t length) {
        if ((m_count + count) * 2 > m_mask + 1) Grow(m_count + count);
        // A block of just that room: the texts of many small drawings do not
        // leave a block each mostly empty.
        const std::size_t need = count * (length + 1);
        if (need <= m_left) return;
        m_blocks.push_back(std::unique_ptr<char[]>(new char[need]));
        m_free = m_blocks.back().get();
        m_left = need;
    }

private:
    static constexpr std::size_t kBlockSize = 16 * 1024;
    static constexpr std::size_t kFirstSlots = 64; // a power of two, as every size after
    static constexpr std::size_t kMaxLength = 0xFFFFFFFFu;

    // Made zero (a free slot) by value-initialisation.
    struct Slot {
        char* text; // null: a free slot
        std::uint32_t length;
        std::uint32_t hash;
    };

    static std::uint64_t Load64(const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static std::uint64_t Load32(const char* p) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 32);
    }
    // A hash of the text's bytes and length, eight bytes a step; the last
    // step reads the text's last eight bytes (overlapping the one before).
    static std::uint32_t HashOf(std::string_view text) {
        const char* p = text.data();
        std::size_t n = text.size();
        std::uint64_t h = 0x243F6A8885A308D3ull ^ n;
        if (n > 8) {
            const char* last = p + n - 8;
            for (; p < last; p += 8) h = Mix(h, Load64(p));
            h = Mix(h, Load64(last));
        } else if (n == 8) {
            h = Mix(h, Load64(p));
        } else if (n >= 4) {
            h = Mix(h, Load32(p) | (Load32(p + n - 4) << 32));
        } else if (n > 0) {
            const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
            h = Mix(h, byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
        }
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    // The slot of the text: its copy's, else the free slot where it goes.
    std::size_t SlotOf(std::string_view text, std::uint32_t hash) const {
        return SlotWhere(hash, text.size(), [&](const char* copy) {
            return text.empty() || std::memcmp(copy, text.data(), text.size()) == 0;
        });
    }
    // The slot of the copy of that hash and length whose bytes `equal`
    // accepts, else the free slot where it goes.
    template <class Equal>
    std::size_t SlotWhere(std::uint32_t hash, std::size_t length, Equal equal) const {
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (!slot.text) return i;
            if (slot.hash == hash && slot.length == length && equal(slot.text)) return i;
        }
    }
    // Files a copy of the text in its free slot.
    void File(Slot& slot, std::string_view text, std::uint32_t hash) {
        slot.text = Copy(text);
        slot.length = static_cast<std::uint32_t>(text.size());
        slot.hash = hash;
        ++m_count;
    }
    // Makes the table (the first one, or one of double the size, doubled
    // again while it would be more than half full with count texts) and
    // files every copy anew. Out of line: the look-up stays small.
    [[gnu::noinline]] void Grow(std::size_t count) {
        std::size_t size = m_slots ? (m_mask + 1) * 2 : kFirstSlots;
        while (count * 2 > size) size *= 2;
        std::unique_ptr<Slot[]> old(new Slot[size]());
        old.swap(m_slots);
        const std::size_t oldSize = old ? m_mask + 1 : 0;
        m_mask = size - 1;
        for (std::size_t i = 0; i < oldSize; ++i) {
            const Slot& slot = old[i];
            if (!slot.text) continue;
            std::size_t j = slot.hash & m_mask;
            while (m_slots[j].text) j = (j + 1) & m_mask;
            m_slots[j] = slot;
        }
    }

    char* Copy(std::string_view text) {
        const std::size_t need = text.size() + 1;
        if (need > m_left) {
            const std::size_t size = need > kBlockSize / 4 ? need : kBlockSize;
            m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
            m_free = m_blocks.back().get();
            m_left = size;
        }
        char* copy = m_free;
        if (!text.empty()) std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        m_free += need;
        m_left -= need;
        return copy;
    }

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_mask = 0; // the table's size less one (0 with no table)
    std::size_t m_count = 0;
    const char* m_last = nullptr; // the copy pooled or found last
    std::size_t m_lastLength = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0;
};

// The pooled copy of a text: the one already filed under an equal text, else
// a new copy filed now. It lives until its pool is freed.
const char* InternString(CStringHelper& pool, std::string_view text);
