/*
 * Keeps distinct keys in a sorted array, inside the object for up to two and on the heap beyond
 * that. The capacity alone tells which member of the storage union is live, so storage and
 * capacity must change together.
 */
#include "engine/elements/DisplayCellSet.h"

#include <algorithm>

bool DisplayCellSet::contains(const CellKey& key) const {
    return std::binary_search(begin(), end(), key);
}

std::pair<DisplayCellSet::const_iterator, bool> DisplayCellSet::insert(const CellKey& key) {
    // The grid build comes with each element's cells in order: an append.
    CellKey* data = Data();
    std::size_t at = size_;
    // When the last key is not below the new one, the search must end inside the array, so
    // data[at] is readable.
    if (size_ != 0 && !(data[size_ - 1] < key)) {
        at = static_cast<std::size_t>(std::lower_bound(data, data + size_, key) - data);
        if (data[at] == key) return {data + at, false};
    }
    if (size_ == capacity_) {
        Grow();
        data = Data();
    }
    // Inserting B into {A, C} grows the capacity from 2 to 4, moves C to slot 2 and puts B in slot
    // 1.
    std::move_backward(data + at, data + size_, data + size_ + 1);
    data[at] = key;
    ++size_;
    return {data + at, true};
}

void DisplayCellSet::Grow() {
    const std::uint32_t capacity = capacity_ * 2;
    CellKey* heap = new CellKey[capacity];
    std::copy(Data(), Data() + size_, heap);
    if (OnHeap()) delete[] storage_.heap;
    // The pointer overlays the inline keys, so they must be copied out first.
    storage_.heap = heap;
    capacity_ = capacity;
}

void DisplayCellSet::Release() {
    if (OnHeap()) delete[] storage_.heap;
    storage_.local[0] = CellKey{};
    storage_.local[1] = CellKey{};
    capacity_ = kInline;
}

void DisplayCellSet::CopyFrom(const DisplayCellSet& other) {
    if (other.size_ > kInline) {
        storage_.heap = new CellKey[other.size_];
        capacity_ = other.size_;
    }
    std::copy(other.begin(), other.end(), Data());
    size_ = other.size_;
}

void DisplayCellSet::TakeFrom(DisplayCellSet& other) {
    if (other.OnHeap()) {
        storage_.heap = other.storage_.heap;
        capacity_ = other.capacity_;
        // Dropping the pointer here keeps the two sets from freeing the same array.
        other.storage_.local[0] = CellKey{};
        other.storage_.local[1] = CellKey{};
        other.capacity_ = kInline;
    } else {
        std::copy(other.begin(), other.end(), storage_.local);
    }
    size_ = other.size_;
    other.size_ = 0;
}

bool operator==(const DisplayCellSet& a, const DisplayCellSet& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
