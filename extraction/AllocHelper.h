#pragma once
// Owning pools of the extraction store: an ordered map from a key to an
// owned value, freed one by one through the virtual Free. The map's nodes lie
// in a few blocks of the pool's own, which go at once when the pool is
// emptied.

#include "extraction/SymKey.h"
#include "platform/gui/Afx.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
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

// A pooled text: a view of the pool's own copy (followed by a NUL).
class PooledText {
public:
    explicit PooledText(std::string_view text) : m_text(text) {}
    std::string_view view() const { return m_text; }
    std::string str() const { return std::string(m_text); }
    const char* GetString() const { return m_text.data(); }

private:
    std::string_view m_text;
};

// Order of pooled texts (the texts' bytes), also against a plain text.
struct PooledTextLess {
    using is_transparent = void;
    bool operator()(const PooledText& a, const PooledText& b) const { return a.view() < b.view(); }
    bool operator()(const PooledText& a, std::string_view b) const { return a.view() < b; }
    bool operator()(std::string_view a, const PooledText& b) const { return a < b.view(); }
};

// Text (exact, case-sensitive) -> its pooled copy. The copies lie one after
// the other in a few blocks of the pool's own, so that pooling a text takes
// no allocation of its own beside its entry and freeing the pool frees the
// blocks at once; Free has nothing to free one by one.
class CStringHelper : public CAllocHelper<PooledText, char, PooledTextLess> {
public:
    CStringHelper() = default;
    ~CStringHelper() override { FreeAll(); }
    void Free(char* value) override { (void)value; }
    // Empties the pool and frees its copies.
    void FreeAll() {
        // The copies lie in the blocks: no entry has anything of its own to free.
        DropEntries();
        m_blocks.clear();
        m_free = nullptr;
        m_left = 0;
    }
    // The pooled copy of the text, null when it is not pooled.
    char* Find(std::string_view text) const {
        auto it = m_items.find(text);
        return it == m_items.end() ? nullptr : it->second;
    }
    char* Lookup(const CString& text) const { return Find(text.str()); }
    // Pools the text (once): its pooled copy.
    const char* Intern(std::string_view text) {
        // Texts pooled in ascending order (handles in file order) go at the
        // end without a search, and the last text pooled again (a drawing's
        // path, key after key) is found there.
        auto it = m_items.end();
        if (!m_items.empty()) {
            const auto last = std::prev(m_items.end());
            const int order = last->first.view().compare(text);
            if (order == 0) return last->second;
            if (order > 0) it = m_items.lower_bound(text);
        }
        if (it != m_items.end() && it->first.view() == text) return it->second;
        char* copy = Copy(text);
        return m_items.emplace_hint(it, PooledText(std::string_view(copy, text.size())), copy)->second;
    }

    // Room for count texts of length bytes each in one block: texts pooled
    // one after another then lie in ascending order of their addresses, so
    // keys made of them are ordered as they were made.
    void Reserve(std::size_t count, std::size_t length) {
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
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0;
};

// Pin-node key -> the pin node. The nodes are the pool's own: each is made
// in the pool's blocks beside its map entry when it is filed, stays where it
// is until the pool is emptied, and goes with the blocks at once.
class CSymPinHelper : public CAllocHelper<_SymPin, _SymPin, SymPinLess> {
public:
    ~CSymPinHelper() override { FreeAll(); }
    void Free(_SymPin* value) override { (void)value; }
    // Empties the pool and frees its nodes.
    void FreeAll() {
        // The nodes lie in the blocks: no entry has anything of its own to free.
        DropEntries();
    }
    // Files a copy of the node when no node of the same key and pin is
    // filed: the pool's copy, or null (nothing filed) when the key is taken.
    _SymPin* File(const _SymPin& node) {
        // Nodes filed in ascending order go at the end without a search.
        auto it = !m_items.empty() && m_items.key_comp()(std::prev(m_items.end())->first, node) ? m_items.end()
                                                                                                 : m_items.lower_bound(node);
        if (it != m_items.end() && !m_items.key_comp()(node, it->first)) return nullptr;
        void* room = m_nodes.allocate(sizeof(_SymPin), alignof(_SymPin));
        _SymPin* copy = ::new (room) _SymPin(node);
        m_items.emplace_hint(it, node, copy);
        return copy;
    }
    // Every node is the pool's own: none is filed from outside.
    bool Insert(const _SymPin& key, _SymPin* value) = delete;
};

// Pooled net name (by pointer) -> the list of pin nodes on the net. Freeing
// deletes the list, not the nodes (pinNodes owns them).
class CSymPinArrayHelper : public CAllocHelper<const char*, std::vector<_SymPin*>> {
public:
    ~CSymPinArrayHelper() override { FreeAll(); }
    void Free(std::vector<_SymPin*>* value) override { delete value; }
};

// The pooled copy of a text: the one already filed under an equal text, else
// a new copy filed now. It lives until its pool is freed.
const char* InternString(CStringHelper& pool, std::string_view text);
