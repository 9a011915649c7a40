#pragma once
// An ordered table of the extraction store kept as one array in key order,
// for the tables of small entries (keys, a key and a pointer) that the
// symbol walk files: the walk's keys mostly ascend as they are made, so an
// entry mostly goes at the end of the array, and the array holds the entries
// alone, without the links and colour of a tree node beside each. (A later
// drawing's keys that reuse handles pooled before go before its other keys:
// the entries they pass are moved, which is cheap for small entries only.) A table is used as the ordered map or set it stands for
// (find, count, at, operator[], insert, walking in key order); an entry
// filed before the last key is put in its place and the entries after it
// move up by one. Filing moves entries, so no reference to an entry is
// kept across filing in the same table.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace storetable {

// The entries of a flat table, in one block of memory of their own.
template <class Entry>
class FlatEntries {
    static_assert(std::is_nothrow_move_constructible_v<Entry>, "entries are moved as the array grows");

public:
    FlatEntries() = default;
    FlatEntries(const FlatEntries& other) {
        Reserve(other.m_size);
        for (std::size_t i = 0; i < other.m_size; ++i) std::construct_at(m_data + i, other.m_data[i]);
        m_size = other.m_size;
    }
    FlatEntries& operator=(const FlatEntries& other) {
        if (this != &other) {
            FlatEntries copy(other);
            Swap(copy);
        }
        return *this;
    }
    ~FlatEntries() {
        Clear();
        ::operator delete(static_cast<void*>(m_data));
    }

    Entry* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }

    void Swap(FlatEntries& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }
    void Clear() {
        std::destroy(m_data, m_data + m_size);
        m_size = 0;
    }
    // Room for count entries in all, made at once.
    void Reserve(std::size_t count) {
        if (count <= m_capacity) return;
        Entry* room = static_cast<Entry*>(::operator new(count * sizeof(Entry)));
        for (std::size_t i = 0; i < m_size; ++i) {
            std::construct_at(room + i, std::move(m_data[i]));
            std::destroy_at(m_data + i);
        }
        ::operator delete(static_cast<void*>(m_data));
        m_data = room;
        m_capacity = count;
    }
    // Puts the entry made of the arguments at index at, the entries from
    // there on one further: the entry's place.
    template <class... Args>
    Entry* EmplaceAt(std::size_t at, Args&&... args) {
        if (at == m_size) {
            if (m_size == m_capacity) Reserve(m_capacity < 8 ? 8 : m_capacity * 2);
            Entry* placed = std::construct_at(m_data + m_size, std::forward<Args>(args)...);
            ++m_size;
            return placed;
        }
        // Made before anything moves, so that a throwing construction leaves
        // the entries as they were.
        Entry made(std::forward<Args>(args)...);
        if (m_size == m_capacity) Reserve(m_capacity * 2);
        std::construct_at(m_data + m_size, std::move(m_data[m_size - 1]));
        for (std::size_t i = m_size - 1; i > at; --i) {
            std::destroy_at(m_data + i);
            std::construct_at(m_data + i, std::move(m_data[i - 1]));
        }
        std::destroy_at(m_data + at);
        Entry* placed = std::construct_at(m_data + at, std::move(made));
        ++m_size;
        return placed;
    }
    void EraseAt(std::size_t at) {
        for (std::size_t i = at; i + 1 < m_size; ++i) {
            std::destroy_at(m_data + i);
            std::construct_at(m_data + i, std::move(m_data[i + 1]));
        }
        std::destroy_at(m_data + m_size - 1);
        --m_size;
    }

private:
    Entry* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The place of the first entry whose key (keyOf) is not before the key: a
// key after the last one is answered without a search.
template <class Entry, class K, class Compare, class KeyOf>
std::size_t LowerIndex(const Entry* data, std::size_t size, const K& key, const Compare& less, KeyOf keyOf) {
    if (size == 0 || less(keyOf(data[size - 1]), key)) return size;
    const Entry* at =
        std::partition_point(data, data + size, [&](const Entry& entry) { return less(keyOf(entry), key); });
    return static_cast<std::size_t>(at - data);
}

// Whether the entry at place i (as LowerIndex gave it) holds the key.
template <class Entry, class K, class Compare, class KeyOf>
bool Holds(const Entry* data, std::size_t size, std::size_t i, const K& key, const Compare& less, KeyOf keyOf) {
    return i < size && !less(key, keyOf(data[i]));
}

// Takes the key's entry out: 1 when there was one, else 0.
template <class Entry, class K, class Compare, class KeyOf>
std::size_t EraseKey(FlatEntries<Entry>& entries, const K& key, const Compare& less, KeyOf keyOf) {
    const std::size_t i = LowerIndex(entries.Data(), entries.Size(), key, less, keyOf);
    if (!Holds(entries.Data(), entries.Size(), i, key, less, keyOf)) return 0;
    entries.EraseAt(i);
    return 1;
}

} // namespace storetable

template <class K, class V, class Compare = std::less<K>>
class FlatStoreMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using key_compare = Compare;
    using size_type = std::size_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    iterator begin() { return m_entries.Data(); }
    iterator end() { return m_entries.Data() + m_entries.Size(); }
    const_iterator begin() const { return m_entries.Data(); }
    const_iterator end() const { return m_entries.Data() + m_entries.Size(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    size_type size() const { return m_entries.Size(); }
    bool empty() const { return m_entries.Size() == 0; }
    void clear() { m_entries.Clear(); }
    // Room for count entries in all; the room grows at least twofold, so
    // that room asked again and again as drawings come moves each entry a
    // few times at most.
    void reserve(size_type count) {
        if (count > m_entries.Capacity()) m_entries.Reserve(std::max(count, m_entries.Capacity() * 2));
    }

    iterator lower_bound(const K& key) { return begin() + LowerIndex(key); }
    const_iterator lower_bound(const K& key) const { return begin() + LowerIndex(key); }
    iterator find(const K& key) {
        const std::size_t i = LowerIndex(key);
        return Holds(i, key) ? begin() + i : end();
    }
    const_iterator find(const K& key) const {
        const std::size_t i = LowerIndex(key);
        return Holds(i, key) ? begin() + i : end();
    }
    size_type count(const K& key) const { return Holds(LowerIndex(key), key) ? 1 : 0; }
    bool contains(const K& key) const { return count(key) != 0; }
    V& at(const K& key) {
        const iterator it = find(key);
        if (it == end()) throw std::out_of_range("FlatStoreMap::at");
        return it->second;
    }
    const V& at(const K& key) const {
        const const_iterator it = find(key);
        if (it == end()) throw std::out_of_range("FlatStoreMap::at");
        return it->second;
    }
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // The entry of the key, made of the arguments where the key is new.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        const std::size_t i = LowerIndex(key);
        if (Holds(i, key)) return {begin() + i, false};
        return {Place(i, key, std::forward<Args>(args)...), true};
    }
    // The same; the place is searched for from the key alone, a new last
    // key going at the end without a search.
    template <class... Args>
    iterator try_emplace(const_iterator, const K& key, Args&&... args) {
        return try_emplace(key, std::forward<Args>(args)...).first;
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    template <class... Args>
    std::pair<iterator, bool> emplace(const K& key, Args&&... args) {
        return try_emplace(key, std::forward<Args>(args)...);
    }
    size_type erase(const K& key) { return storetable::EraseKey(m_entries, key, m_less, KeyOf{}); }

private:
    struct KeyOf {
        const K& operator()(const value_type& entry) const { return entry.first; }
    };
    std::size_t LowerIndex(const K& key) const {
        return storetable::LowerIndex(m_entries.Data(), size(), key, m_less, KeyOf{});
    }
    bool Holds(std::size_t i, const K& key) const {
        return storetable::Holds(m_entries.Data(), size(), i, key, m_less, KeyOf{});
    }
    template <class... Args>
    iterator Place(std::size_t i, const K& key, Args&&... args) {
        return m_entries.EmplaceAt(i, std::piecewise_construct, std::forward_as_tuple(key),
                                   std::forward_as_tuple(std::forward<Args>(args)...));
    }

    storetable::FlatEntries<value_type> m_entries;
    [[no_unique_address]] Compare m_less;
};

template <class K, class Compare = std::less<K>>
class FlatStoreSet {
public:
    using key_type = K;
    using value_type = K;
    using key_compare = Compare;
    using size_type = std::size_t;
    using iterator = const K*;
    using const_iterator = const K*;
    using reverse_iterator = std::reverse_iterator<const_iterator>;
    using const_reverse_iterator = reverse_iterator;

    const_iterator begin() const { return m_entries.Data(); }
    const_iterator end() const { return m_entries.Data() + m_entries.Size(); }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    size_type size() const { return m_entries.Size(); }
    bool empty() const { return m_entries.Size() == 0; }
    void clear() { m_entries.Clear(); }

    const_iterator lower_bound(const K& key) const { return begin() + LowerIndex(key); }
    const_iterator find(const K& key) const {
        const std::size_t i = LowerIndex(key);
        return Holds(i, key) ? begin() + i : end();
    }
    size_type count(const K& key) const { return Holds(LowerIndex(key), key) ? 1 : 0; }
    bool contains(const K& key) const { return count(key) != 0; }

    // Files the key where it is new: its entry, and whether it was filed.
    std::pair<const_iterator, bool> insert(const K& key) {
        const std::size_t i = LowerIndex(key);
        if (Holds(i, key)) return {begin() + i, false};
        return {m_entries.EmplaceAt(i, key), true};
    }
    // The same; a new last key goes at the end without a search.
    const_iterator emplace_hint(const_iterator, const K& key) { return insert(key).first; }
    size_type erase(const K& key) { return storetable::EraseKey(m_entries, key, m_less, KeyOf{}); }

private:
    struct KeyOf {
        const K& operator()(const K& entry) const { return entry; }
    };
    std::size_t LowerIndex(const K& key) const {
        return storetable::LowerIndex(m_entries.Data(), size(), key, m_less, KeyOf{});
    }
    bool Holds(std::size_t i, const K& key) const {
        return storetable::Holds(m_entries.Data(), size(), i, key, m_less, KeyOf{});
    }

    storetable::FlatEntries<K> m_entries;
    [[no_unique_address]] Compare m_less;
};
