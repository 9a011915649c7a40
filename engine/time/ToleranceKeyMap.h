#pragma once
// ToleranceKeyMap: an ordered map with a floating-point key in which keys
// closer than the point tolerance count as one key.
//
// Key a orders before key b when a < b and b - a is more than the tolerance
// t (the value of g_pointTolerance at the time of the call); keys within t of
// each other are the same key. That relation is not transitive (10, 10.00008
// and 10.00016 are each within 0.0001 of the next, while 10 and 10.00016 are
// not), so the entries are kept under their exact keys and every operation
// first looks for a stored key within t of the key it is given: an insert of
// a key equivalent to a stored one finds that entry, whose key stays as it
// was first stored. Stored keys are therefore more than t apart as long as
// the tolerance does not grow; should it grow, a key given may lie within t
// of two stored keys, and the smaller of them is the entry found.
//
// Apart from that, the map behaves as std::map: iterators, insert with and
// without a position hint, the lower-bound insert of operator[] and
// try_emplace, find, lower_bound, upper_bound, erase.

#include <cmath>
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

// The tolerance of every point and segment comparison of the system (0.0001
// when the library is loaded; each simulation start and the wiring gathering
// of the drawing checks set their own value). Defined with the net
// connectivity of the extraction store.
extern double g_pointTolerance;

template <class T>
class ToleranceKeyMap {
    using Base = std::map<double, T>;

public:
    using key_type = double;
    using mapped_type = T;
    using value_type = typename Base::value_type;
    using size_type = typename Base::size_type;
    using iterator = typename Base::iterator;
    using const_iterator = typename Base::const_iterator;
    using reverse_iterator = typename Base::reverse_iterator;
    using const_reverse_iterator = typename Base::const_reverse_iterator;

    // Whether two keys are the same key under the current tolerance.
    static bool SameKey(double a, double b) { return std::fabs(b - a) <= g_pointTolerance; }
    // Whether key a orders before key b under the current tolerance.
    static bool KeyBefore(double a, double b) { return a < b && !SameKey(a, b); }

    iterator begin() noexcept { return entries_.begin(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator cbegin() const noexcept { return entries_.cbegin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator end() const noexcept { return entries_.end(); }
    const_iterator cend() const noexcept { return entries_.cend(); }
    reverse_iterator rbegin() noexcept { return entries_.rbegin(); }
    const_reverse_iterator rbegin() const noexcept { return entries_.rbegin(); }
    reverse_iterator rend() noexcept { return entries_.rend(); }
    const_reverse_iterator rend() const noexcept { return entries_.rend(); }

    bool empty() const noexcept { return entries_.empty(); }
    size_type size() const noexcept { return entries_.size(); }
    void clear() noexcept { entries_.clear(); }

    // The first entry whose key does not order before `key`: the smallest
    // stored key within the tolerance of it, else the first larger one.
    iterator lower_bound(double key) { return LowerBound(entries_, key); }
    const_iterator lower_bound(double key) const { return LowerBound(entries_, key); }
    // The first entry whose key orders after `key`.
    iterator upper_bound(double key) { return UpperBound(entries_, key); }
    const_iterator upper_bound(double key) const { return UpperBound(entries_, key); }
    std::pair<iterator, iterator> equal_range(double key) { return {lower_bound(key), upper_bound(key)}; }
    std::pair<const_iterator, const_iterator> equal_range(double key) const {
        return {lower_bound(key), upper_bound(key)};
    }

    // The entry of a stored key within the tolerance of `key`, else end().
    iterator find(double key) {
        const iterator it = lower_bound(key);
        return it != end() && SameKey(it->first, key) ? it : end();
    }
    const_iterator find(double key) const {
        const const_iterator it = lower_bound(key);
        return it != end() && SameKey(it->first, key) ? it : end();
    }
    bool contains(double key) const { return find(key) != end(); }
    size_type count(double key) const {
        const auto range = equal_range(key);
        return static_cast<size_type>(std::distance(range.first, range.second));
    }

    // Inserts unless an equivalent key is stored; the iterator names the
    // entry of the key, the flag whether it is new.
    std::pair<iterator, bool> insert(const value_type& value) { return try_emplace(value.first, value.second); }
    std::pair<iterator, bool> insert(value_type&& value) {
        return try_emplace(value.first, std::move(value.second));
    }
    // Insert with a position hint: the hint only speeds up the insert; an
    // equivalent stored key is found wherever it lies.
    iterator insert(const_iterator hint, const value_type& value) {
        return EmplaceNear(hint, value.first, value.second).first;
    }
    iterator insert(const_iterator hint, value_type&& value) {
        return EmplaceNear(hint, value.first, std::move(value.second)).first;
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first) insert(*first);
    }

    // Lower-bound insert: the stored equivalent entry, else a new entry
    // made from the arguments at the lower bound.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(double key, Args&&... args) {
        const iterator at = lower_bound(key);
        if (at != end() && SameKey(at->first, key)) return {at, false};
        return {entries_.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(key),
                                      std::forward_as_tuple(std::forward<Args>(args)...)),
                true};
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(double key, Args&&... args) {
        return try_emplace(key, std::forward<Args>(args)...);
    }
    T& operator[](double key) { return try_emplace(key).first->second; }

    // The value of an equivalent stored key; std::out_of_range when none.
    T& at(double key) {
        const iterator it = find(key);
        if (it == end()) return entries_.at(key); // throws
        return it->second;
    }
    const T& at(double key) const {
        const const_iterator it = find(key);
        if (it == end()) return entries_.at(key); // throws
        return it->second;
    }

    iterator erase(const_iterator position) { return entries_.erase(position); }
    iterator erase(iterator position) { return entries_.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return entries_.erase(first, last); }
    // Removes every stored key equivalent to `key`; the count removed.
    size_type erase(double key) {
        const auto range = equal_range(key);
        const size_type n = static_cast<size_type>(std::distance(range.first, range.second));
        entries_.erase(range.first, range.second);
        return n;
    }

    void swap(ToleranceKeyMap& other) noexcept { entries_.swap(other.entries_); }
    friend bool operator==(const ToleranceKeyMap& a, const ToleranceKeyMap& b) { return a.entries_ == b.entries_; }

private:
    template <class Map>
    static auto LowerBound(Map& map, double key) -> decltype(map.begin()) {
        // Stored keys are ordered exactly; the candidates lie from key - t on.
        // The keys that order before `key` are a prefix of them; the
        // rounding of key - t is mended by stepping to the exact boundary.
        auto it = map.lower_bound(key - g_pointTolerance);
        while (it != map.begin() && !KeyBefore(std::prev(it)->first, key)) --it;
        while (it != map.end() && KeyBefore(it->first, key)) ++it;
        return it;
    }
    template <class Map>
    static auto UpperBound(Map& map, double key) -> decltype(map.begin()) {
        // The keys that order after `key` are a suffix of them.
        auto it = map.upper_bound(key + g_pointTolerance);
        while (it != map.begin() && KeyBefore(key, std::prev(it)->first)) --it;
        while (it != map.end() && !KeyBefore(key, it->first)) ++it;
        return it;
    }
    template <class V>
    std::pair<iterator, bool> EmplaceNear(const_iterator hint, double key, V&& value) {
        // The hint is right when it is the entry just after the key's place
        // and neither neighbour is equivalent.
        if (hint == end() || KeyBefore(key, hint->first)) {
            const bool firstOrBefore = hint == begin() || KeyBefore(std::prev(hint)->first, key);
            if (firstOrBefore) return {entries_.emplace_hint(hint, key, std::forward<V>(value)), true};
        }
        return try_emplace(key, std::forward<V>(value));
    }

    Base entries_;
};
