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
//
// A table whose entries hold nothing beyond its blocks (keys and values
// with nothing to end, or lists of such in the table's own memory) is not
// walked when it goes: its nodes are left to the blocks, which go at once.
// Where only the values hold something, the values alone are ended, in key
// order, and the nodes are left to the blocks likewise; values that hold
// something only at times are not visited when none of them does.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <type_traits>
#include <vector>

namespace storetable {

// Whether a key or value made in a table's memory holds nothing beyond it,
// so that it may go with the table's blocks without being ended. A value
// type that keeps its lists in the memory it is made with says so by a
// specialisation beside it.
template <class T>
struct HeldInBlocks : std::bool_constant<std::is_trivially_destructible_v<T>> {};
template <class T>
struct HeldInBlocks<std::pmr::vector<T>> : std::bool_constant<std::is_trivially_destructible_v<T>> {};

// Whether the values of a table hold nothing beyond its blocks at the moment
// the table goes. A value type that holds something beyond them only at
// times (a text that mostly points into a pool and now and then owns a
// copy) says so, and how to tell, by a specialisation beside it; its values
// are then left to the blocks with the nodes, unvisited, whenever none of
// them can hold anything.
template <class T>
struct HeldInBlocksNow {
    static bool Now() { return HeldInBlocks<T>::value; }
};

// The blocks, a base of the table so that they are made before its nodes
// and freed after them.
class TableBlocks {
protected:
    static constexpr std::size_t kFirstBlock = 4096;
    std::pmr::monotonic_buffer_resource m_blocks{kFirstBlock};
};

// Hands the nodes of a table over to a map of the same blocks that is never
// ended (nothing it holds needs it): the table is left empty, and its own
// end then walks no node. The blocks, freed after the table, take the nodes.
template <class Map>
void LeaveNodesToBlocks(Map& table, std::pmr::memory_resource* blocks) {
    union Left {
        Map map;
        Left() {}
        ~Left() {}
    } left;
    std::construct_at(&left.map, blocks);
    left.map.swap(table);
}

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
    ~StoreMap() {
        if constexpr (storetable::HeldInBlocks<K>::value && storetable::HeldInBlocks<V>::value) {
            storetable::LeaveNodesToBlocks<Base>(*this, &m_blocks);
        } else if constexpr (storetable::HeldInBlocks<K>::value) {
            // Only the values may have anything to end: where they have,
            // they are ended in key order (the order most nodes were filed
            // in, and lie in the blocks in), and the nodes are left to the
            // blocks.
            if (!storetable::HeldInBlocksNow<V>::Now())
                for (auto& entry : *this) std::destroy_at(&entry.second);
            storetable::LeaveNodesToBlocks<Base>(*this, &m_blocks);
        }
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
    ~StoreSet() {
        if constexpr (storetable::HeldInBlocks<K>::value) storetable::LeaveNodesToBlocks<Base>(*this, &m_blocks);
    }
};
