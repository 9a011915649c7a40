#pragma once
// An ordered table of the extraction store whose nodes lie in blocks of the
// table's own: the nodes of one table stay together in the order they were
// filed, so that walking the table (and destroying it) runs through memory
// in order, and the blocks go at once with the table rather than node by
// node. A table is used as the ordered map or set it is. A copy of a table
// files the entries anew in blocks of the copy's own; a pmr map or set
// assigned from a table copies into its own memory resource. Emptying a
// table keeps its blocks until the table goes (the store's tables are
// filed once and read).

#include <cstddef>
#include <functional>
#include <map>
#include <memory_resource>
#include <set>

namespace storetable {

// The blocks, a base of the table so that they are made before its nodes
// and freed after them.
class TableBlocks {
protected:
    static constexpr std::size_t kFirstBlock = 4096;
    std::pmr::monotonic_buffer_resource m_blocks{kFirstBlock};
};

} // namespace storetable

template <class K, class V, class Compare = std::less<K>>
class StoreMap : private storetable::TableBlocks, public std::pmr::map<K, V, Compare> {
public:
    using Base = std::pmr::map<K, V, Compare>;
    StoreMap() : Base(&m_blocks) {}
    StoreMap(const StoreMap& other) : TableBlocks(), Base(other.begin(), other.end(), &m_blocks) {}
    StoreMap& operator=(const StoreMap& other) {
        Base::operator=(other);
        return *this;
    }
};

template <class K, class Compare = std::less<K>>
class StoreSet : private storetable::TableBlocks, public std::pmr::set<K, Compare> {
public:
    using Base = std::pmr::set<K, Compare>;
    StoreSet() : Base(&m_blocks) {}
    StoreSet(const StoreSet& other) : TableBlocks(), Base(other.begin(), other.end(), &m_blocks) {}
    StoreSet& operator=(const StoreSet& other) {
        Base::operator=(other);
        return *this;
    }
};
