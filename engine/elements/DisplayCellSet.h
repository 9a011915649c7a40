#pragma once
// The grid cells an element stands in: distinct, in CellKey order (route,
// then group). Most elements stand in one or two cells, so the first two
// are held in the set itself and only a longer set takes memory of its own;
// the grid build adds each element's cells in order, which appends.

#include "engine/elements/CellKey.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

class DisplayCellSet {
public:
    using value_type = CellKey;
    using const_iterator = const CellKey*;
    using iterator = const_iterator;
    using size_type = std::size_t;

    DisplayCellSet() = default;
    DisplayCellSet(std::initializer_list<CellKey> keys) {
        for (const CellKey& k : keys) insert(k);
    }
    DisplayCellSet(const DisplayCellSet& other) { CopyFrom(other); }
    DisplayCellSet(DisplayCellSet&& other) noexcept { TakeFrom(other); }
    DisplayCellSet& operator=(const DisplayCellSet& other) {
        if (this != &other) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    DisplayCellSet& operator=(DisplayCellSet&& other) noexcept {
        if (this != &other) {
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    ~DisplayCellSet() { Release(); }

    const_iterator begin() const { return Data(); }
    const_iterator end() const { return Data() + size_; }
    bool empty() const { return size_ == 0; }
    size_type size() const { return size_; }
    bool contains(const CellKey& key) const;

    // As std::set::insert: the key's place and whether it was added.
    // Iterators and references are invalid after an insertion.
    std::pair<const_iterator, bool> insert(const CellKey& key);
    void clear() {
        Release();
        size_ = 0;
    }

    friend bool operator==(const DisplayCellSet& a, const DisplayCellSet& b);

private:
    static constexpr std::uint32_t kInline = 2;
    bool OnHeap() const { return capacity_ > kInline; }
    CellKey* Data() { return OnHeap() ? storage_.heap : storage_.local; }
    const CellKey* Data() const { return OnHeap() ? storage_.heap : storage_.local; }
    void Grow();
    void Release();                          // frees the heap part; size kept
    void CopyFrom(const DisplayCellSet& other); // into an empty, released set
    void TakeFrom(DisplayCellSet& other);       // into an empty, released set

    union Storage {
        CellKey local[kInline];
        CellKey* heap;
        Storage() : local{} {}
    } storage_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
};
