#pragma once
// Owning pools of the extraction store: an ordered map from a key to an
// owned value, freed one by one through the virtual Free.

#include "extraction/SymKey.h"
#include "platform/gui/Afx.h"

#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

template <class K, class V, class Compare = std::less<K>>
class CAllocHelper {
public:
    using Map = std::map<K, V*, Compare>;

    CAllocHelper() = default;
    CAllocHelper(const CAllocHelper&) = delete;
    CAllocHelper& operator=(const CAllocHelper&) = delete;
    // Derived pools free their values in their own destructors (where their
    // Free is still in force); what is left here goes by plain delete.
    virtual ~CAllocHelper() {
        for (auto& entry : m_items) delete entry.second;
        m_items.clear();
    }

    // Frees one owned value.
    virtual void Free(V* value) { delete value; }

    // Passes every value to Free, then empties the map.
    void FreeAll() {
        for (auto& entry : m_items) Free(entry.second);
        m_items.clear();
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
    Map m_items;
};

// Order of pooled texts, also against a text that is no CString (a lookup
// makes no copy of the text looked up).
struct PooledTextLess {
    using is_transparent = void;
    bool operator()(const CString& a, const CString& b) const { return a.str() < b.str(); }
    bool operator()(const CString& a, std::string_view b) const { return std::string_view(a.str()) < b; }
    bool operator()(std::string_view a, const CString& b) const { return a < std::string_view(b.str()); }
};

// Text (exact, case-sensitive) -> its pooled copy: the entry's own key, so
// that a text takes no allocation beside its entry. Freeing an entry frees
// the copy with it; Free has nothing of its own to free.
class CStringHelper : public CAllocHelper<CString, char, PooledTextLess> {
public:
    ~CStringHelper() override { FreeAll(); }
    void Free(char* value) override { (void)value; }
    // The pooled copy of the text, null when it is not pooled.
    char* Find(std::string_view text) const {
        auto it = m_items.find(text);
        return it == m_items.end() ? nullptr : it->second;
    }
    // Pools the text (once): its pooled copy.
    const char* Intern(std::string_view text) {
        auto it = m_items.lower_bound(text);
        if (it != m_items.end() && std::string_view(it->first.str()) == text) return it->second;
        it = m_items.emplace_hint(it, CString(text), nullptr);
        it->second = const_cast<char*>(it->first.GetString());
        return it->second;
    }
};

// Pin-node key -> the pin node.
class CSymPinHelper : public CAllocHelper<_SymPin, _SymPin, SymPinLess> {
public:
    ~CSymPinHelper() override { FreeAll(); }
    void Free(_SymPin* value) override { delete value; }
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
