#pragma once
// An element's places in the main grid. Route r is grid row r + 2; the element
// at position g of a route occupies columns 3g + 3 (name), 3g + 4 (kind) and
// 3g + 5 (state or operation cell). Row 1, column 5 is the power-source cell.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

struct CellKey {
    std::uint32_t group = 0; // position of the element in its route (0-based)
    std::uint32_t route = 0; // route index

    int Row() const { return static_cast<int>(route) + 2; }
    int NameColumn() const { return 3 * static_cast<int>(group) + 3; }
    int KindColumn() const { return 3 * static_cast<int>(group) + 4; }
    int StateColumn() const { return 3 * static_cast<int>(group) + 5; }

    friend bool operator==(const CellKey&, const CellKey&) = default;
    // Route first, then group.
    friend bool operator<(const CellKey& a, const CellKey& b) {
        if (a.route != b.route) return a.route < b.route;
        return a.group < b.group;
    }
};

// One key per occurrence of the element in the route rows, in key order and
// each once; it doubles as the element's list of routes for the blocking
// counts. An element stands in one or two places as a rule: those are kept
// in the set itself, so that a step's grid writes and blocking counts read
// them with the element; more go to an array of their own. An insert moves
// the keys (iterators and pointers into the set do not survive it).
class DisplayCellSet {
public:
    using value_type = CellKey;
    using const_iterator = const CellKey*;
    using iterator = const_iterator;
    using size_type = std::size_t;

    DisplayCellSet() = default;
    DisplayCellSet(std::initializer_list<CellKey> keys) {
        for (const CellKey& key : keys) insert(key);
    }
    DisplayCellSet(const DisplayCellSet& other) { CopyFrom(other); }
    DisplayCellSet(DisplayCellSet&& other) noexcept { TakeFrom(other); }
    DisplayCellSet& operator=(const DisplayCellSet& other) {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    DisplayCellSet& operator=(DisplayCellSet&& other) noexcept {
        if (this != &other) {
            clear();
            TakeFrom(other);
        }
        return *this;
    }
    ~DisplayCellSet() { clear(); }

    bool empty() const { return size_ == 0; }
    size_type size() const { return size_; }
    const_iterator begin() const { return Data(); }
    const_iterator end() const { return Data() + size_; }

    // The key's place, and whether it was not there before.
    std::pair<const_iterator, bool> insert(const CellKey& key) {
        const CellKey* at = std::lower_bound(begin(), end(), key);
        std::size_t place = static_cast<std::size_t>(at - begin());
        if (at != end() && *at == key) return {at, false};
        if (size_ == capacity_) Grow();
        CellKey* data = Data();
        for (std::size_t i = size_; i > place; --i) data[i] = data[i - 1];
        data[place] = key;
        ++size_;
        return {data + place, true};
    }
    const_iterator find(const CellKey& key) const {
        const CellKey* at = std::lower_bound(begin(), end(), key);
        return at != end() && *at == key ? at : end();
    }
    size_type count(const CellKey& key) const { return find(key) != end() ? 1 : 0; }
    // Empties the set and gives back its array.
    void clear() {
        delete[] heap_;
        heap_ = nullptr;
        size_ = 0;
        capacity_ = kInline;
    }

    friend bool operator==(const DisplayCellSet& a, const DisplayCellSet& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr std::uint32_t kInline = 2;
    const CellKey* Data() const { return heap_ ? heap_ : inline_; }
    CellKey* Data() { return heap_ ? heap_ : inline_; }
    void Grow() {
        const std::uint32_t capacity = capacity_ * 2;
        CellKey* grown = new CellKey[capacity];
        std::copy(begin(), end(), grown);
        delete[] heap_;
        heap_ = grown;
        capacity_ = capacity;
    }
    void CopyFrom(const DisplayCellSet& other) {
        if (other.size_ > kInline) {
            heap_ = new CellKey[other.size_];
            capacity_ = other.size_;
        }
        std::copy(other.begin(), other.end(), Data());
        size_ = other.size_;
    }
    void TakeFrom(DisplayCellSet& other) {
        if (other.heap_) {
            heap_ = other.heap_;
            capacity_ = other.capacity_;
            other.heap_ = nullptr;
            other.capacity_ = kInline;
        } else {
            std::copy(other.begin(), other.end(), inline_);
        }
        size_ = other.size_;
        other.size_ = 0;
    }

    CellKey* heap_ = nullptr; // null: the keys lie in inline_
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
    CellKey inline_[kInline];
};

constexpr int kSourceCellRow = 1;
constexpr int kSourceCellColumn = 5;
