#pragma once
// The store's pin nodes: one node for each key and pin (SymPinLess), made
// when it is first filed and kept where it is until the table is emptied, so
// that a node handed out stays valid for the life of the store.
//
// The nodes lie one after the other in blocks of the table's own; the table
// keeps their addresses in an array sorted by the nodes' keys. Nodes are
// mostly filed in ascending order (the net build files its pins sorted):
// such a node goes at the end of the array after one comparison. A node
// filed out of order goes into a second, smaller sorted array beside it,
// which is merged into the first when it grows past its bound or when the
// nodes are walked. Against an ordered map of copies, a node takes 40 bytes
// rather than 104, and filing one in order no search.

#include "extraction/SymKey.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class PinNodeTable {
public:
    // What the walk gives for one node: its key (the node itself, whose key
    // and pin never change) and the node.
    struct Entry {
        const _SymPin& first;
        _SymPin* second;
    };
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Entry;

        Iterator() = default;
        explicit Iterator(_SymPin* const* at) : m_at(at) {}
        Entry operator*() const { return Entry{**m_at, *m_at}; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++m_at;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.m_at != b.m_at; }

    private:
        _SymPin* const* m_at = nullptr;
    };
    // The nodes in key order.
    struct Range {
        Iterator first, last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };

    PinNodeTable() = default;
    PinNodeTable(const PinNodeTable&) = delete;
    PinNodeTable& operator=(const PinNodeTable&) = delete;
    ~PinNodeTable() = default;

    // Files a copy of the node when no node of the same key and pin is
    // filed: the table's copy, or null (nothing filed) when the key is taken.
    _SymPin* File(const _SymPin& node) {
        const SymPinLess less;
        if (m_aside.empty() && (m_sorted.empty() || less(*m_sorted.back(), node))) {
            _SymPin* copy = Copy(node);
            m_sorted.push_back(copy);
            return copy;
        }
        return FileOutOfOrder(node);
    }

    // The node of the key's key and pin (its net is not compared); null when
    // none is filed.
    _SymPin* Lookup(const _SymPin& key) const {
        if (_SymPin* node = Find(m_sorted, key)) return node;
        return m_aside.empty() ? nullptr : Find(m_aside, key);
    }

    // Room for count more nodes, each in the array and in one block, so that
    // neither grows (the array copied) while they are filed.
    void Reserve(std::size_t count) {
        m_sorted.reserve(m_sorted.size() + m_aside.size() + count);
        if (count > m_left) NewBlock(count);
    }

    // The nodes in key order. The walk holds until the next node is filed
    // (the array may then move); the nodes themselves stay where they are.
    Range Items() const {
        if (!m_aside.empty()) MergeAside();
        return Range{Iterator(m_sorted.data()), Iterator(m_sorted.data() + m_sorted.size())};
    }
    std::size_t Count() const { return m_sorted.size() + m_aside.size(); }
    bool IsEmpty() const { return Count() == 0; }

    // Empties the table and frees its nodes.
    void FreeAll() {
        std::vector<_SymPin*>().swap(m_sorted);
        std::vector<_SymPin*>().swap(m_aside);
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_free = nullptr;
        m_left = 0;
        m_room = 0;
    }

private:
    static_assert(std::is_trivially_destructible_v<_SymPin> && std::is_trivially_copyable_v<_SymPin>,
                  "a node is left in its block without being ended");
    static constexpr std::size_t kFirstBlock = 64;        // nodes
    static constexpr std::size_t kLargestBlock = 32768;   // nodes (1 MiB)
    // The aside array takes nodes in the middle (each moving those after
    // it) up to this many, and nodes at its end up to as many as the sorted
    // array holds; past that it is merged.
    static constexpr std::size_t kAsideMost = 256;

    // The node of the key in one sorted array; null when absent.
    static _SymPin* Find(const std::vector<_SymPin*>& nodes, const _SymPin& key) {
        const SymPinLess less;
        if (nodes.empty() || less(*nodes.back(), key)) return nullptr;
        const auto it = std::lower_bound(nodes.begin(), nodes.end(), key,
                                         [&less](const _SymPin* node, const _SymPin& k) { return less(*node, k); });
        return less(key, **it) ? nullptr : *it;
    }

    // Out of line: the filing in order stays small.
    [[gnu::noinline]] _SymPin* FileOutOfOrder(const _SymPin& node) {
        const SymPinLess less;
        if (Lookup(node)) return nullptr;
        _SymPin* copy = Copy(node);
        if (m_sorted.empty() || less(*m_sorted.back(), node)) {
            m_sorted.push_back(copy);
            return copy;
        }
        auto at = std::lower_bound(m_aside.begin(), m_aside.end(), node,
                                   [&less](const _SymPin* n, const _SymPin& k) { return less(*n, k); });
        if (at != m_aside.end() && m_aside.size() >= kAsideMost) {
            MergeAside();
            at = m_aside.end();
        }
        m_aside.insert(at, copy);
        if (m_aside.size() > std::max(kAsideMost, m_sorted.size())) MergeAside();
        return copy;
    }

    // Merges the aside array into the sorted one, from the back, in place.
    void MergeAside() const {
        const SymPinLess less;
        std::size_t left = m_sorted.size(), right = m_aside.size();
        m_sorted.resize(left + right);
        for (std::size_t to = left + right; right > 0;) {
            if (left > 0 && less(*m_aside[right - 1], *m_sorted[left - 1])) m_sorted[--to] = m_sorted[--left];
            else m_sorted[--to] = m_aside[--right];
        }
        m_aside.clear();
    }

    // Inline: every filing makes a copy; a new block is seldom needed.
    [[gnu::always_inline]] _SymPin* Copy(const _SymPin& node) {
        if (m_left == 0) [[unlikely]]
            NewBlock(std::clamp(m_room, kFirstBlock, kLargestBlock));
        _SymPin* copy = ::new (static_cast<void*>(m_free)) _SymPin(node);
        m_free += sizeof(_SymPin);
        --m_left;
        return copy;
    }
    // A block of room for count nodes, left untouched until they are filed.
    [[gnu::noinline]] void NewBlock(std::size_t count) {
        m_blocks.emplace_back(new std::byte[count * sizeof(_SymPin)]);
        m_free = m_blocks.back().get();
        m_left = count;
        m_room += count;
    }

    // Addresses of the nodes, sorted by key; the two arrays hold no node
    // twice. Mutable: a walk merges them first.
    mutable std::vector<_SymPin*> m_sorted;
    mutable std::vector<_SymPin*> m_aside;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_free = nullptr; // the next free room for a node, in the last block
    std::size_t m_left = 0;      // nodes that fit there
    std::size_t m_room = 0;      // nodes the blocks hold in all
};
