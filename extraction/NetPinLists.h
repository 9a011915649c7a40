#pragma once
// The store's pin lists: pooled net name (by pointer) -> the list of pin
// nodes on the net (the nodes are the pin node table's). Lists made by the
// table (ListOf) lie in blocks of its own rather than each in an allocation;
// a list filed from outside (Insert) is owned by pointer and deleted with the
// table. A list stays where it is until its net is erased or the table is
// emptied.
//
// The entries are kept in an array sorted by the net pointer: nets mostly
// come in that order (the order they were pooled in) and go at the end after
// one comparison. A net out of order goes into a second, smaller sorted
// array, merged into the first when it grows past its bound or when the
// lists are walked.

#include "extraction/SymKey.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class NetPinLists {
public:
    using List = std::vector<_SymPin*>;
    struct Entry {
        const char* first; // the pooled net name
        List* second;
    };

    NetPinLists() = default;
    NetPinLists(const NetPinLists&) = delete;
    NetPinLists& operator=(const NetPinLists&) = delete;
    ~NetPinLists() = default;

    // The net's list; null when it has none.
    List* Lookup(const char* net) const {
        if (const Entry* entry = Find(m_sorted, net)) return entry->second;
        const Entry* aside = m_aside.empty() ? nullptr : Find(m_aside, net);
        return aside ? aside->second : nullptr;
    }
    // Files a list made by the caller (by new) under a net that has none:
    // the table owns it then. False (the list stays with the caller) when
    // the net has a list.
    bool Insert(const char* net, List* list) {
        if (Lookup(net)) return false;
        m_inserted.emplace_back(list);
        File(net, list);
        return true;
    }
    // The net's list, made empty (in the table's blocks) when it has none.
    List& ListOf(const char* net) {
        if (!m_sorted.empty() && m_sorted.back().first == net) return *m_sorted.back().second;
        if (List* list = Lookup(net)) return *list;
        List* made = &m_made.emplace_back();
        File(net, made);
        return *made;
    }
    // Drops the net's list (freed when the table owns it by pointer); false
    // when the net has none.
    bool Erase(const char* net) {
        Merge();
        const auto it = LowerBound(m_sorted, net);
        if (it == m_sorted.end() || it->first != net) return false;
        List* list = it->second;
        m_sorted.erase(it);
        const auto owned = std::find_if(m_inserted.begin(), m_inserted.end(),
                                        [list](const std::unique_ptr<List>& p) { return p.get() == list; });
        if (owned != m_inserted.end()) m_inserted.erase(owned);
        else list->clear(); // a made list stays in its block, empty
        return true;
    }

    // The nets and their lists in the order of the net pointers. The walk
    // holds until the next net is filed or erased.
    std::span<const Entry> Items() const {
        Merge();
        return m_sorted;
    }
    std::size_t Count() const { return m_sorted.size() + m_aside.size(); }
    bool IsEmpty() const { return Count() == 0; }

    // Empties the table and frees every list.
    void FreeAll() {
        std::vector<Entry>().swap(m_sorted);
        std::vector<Entry>().swap(m_aside);
        m_inserted.clear();
        m_inserted.shrink_to_fit();
        std::deque<List>().swap(m_made);
    }

private:
    // The aside array takes nets in the middle (each moving those after it)
    // up to this many, and nets at its end up to as many as the sorted
    // array holds; past that it is merged.
    static constexpr std::size_t kAsideMost = 256;

    static bool Less(const char* a, const char* b) { return std::less<const char*>()(a, b); }
    static std::vector<Entry>::iterator LowerBound(std::vector<Entry>& entries, const char* net) {
        return std::lower_bound(entries.begin(), entries.end(), net,
                                [](const Entry& e, const char* n) { return Less(e.first, n); });
    }
    static const Entry* Find(const std::vector<Entry>& entries, const char* net) {
        if (entries.empty() || Less(entries.back().first, net)) return nullptr;
        const auto it = std::lower_bound(entries.begin(), entries.end(), net,
                                         [](const Entry& e, const char* n) { return Less(e.first, n); });
        return it->first == net ? &*it : nullptr;
    }

    // Files a net that has no list yet.
    void File(const char* net, List* list) {
        if (m_sorted.empty() || Less(m_sorted.back().first, net)) {
            m_sorted.push_back({net, list});
            return;
        }
        auto at = LowerBound(m_aside, net);
        if (at != m_aside.end() && m_aside.size() >= kAsideMost) {
            Merge();
            at = m_aside.end();
        }
        m_aside.insert(at, Entry{net, list});
        if (m_aside.size() > std::max(kAsideMost, m_sorted.size())) Merge();
    }

    // Merges the aside array into the sorted one, from the back, in place.
    void Merge() const {
        if (m_aside.empty()) return;
        std::size_t left = m_sorted.size(), right = m_aside.size();
        m_sorted.resize(left + right);
        for (std::size_t to = left + right; right > 0;) {
            if (left > 0 && Less(m_aside[right - 1].first, m_sorted[left - 1].first)) m_sorted[--to] = m_sorted[--left];
            else m_sorted[--to] = m_aside[--right];
        }
        m_aside.clear();
    }

    // Mutable: a walk merges them first.
    mutable std::vector<Entry> m_sorted;
    mutable std::vector<Entry> m_aside;
    std::deque<List> m_made;                       // lists made by ListOf
    std::vector<std::unique_ptr<List>> m_inserted; // lists filed by Insert
};
