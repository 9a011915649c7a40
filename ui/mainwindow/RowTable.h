#pragma once
// Rows of values of varying length kept in one array, with where each row
// starts: row i is a span of the values added between the i-th and the
// (i + 1)-th EndRow. Made once and read by row, without an allocation per
// row.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

template <class T>
class RowTable {
public:
    void clear() {
        values_.clear();
        ends_.clear();
    }
    void reserve(std::size_t rows, std::size_t values) {
        ends_.reserve(rows);
        values_.reserve(values);
    }
    // Adds a value to the row being made (the row after the last ended).
    void push_back(T value) { values_.push_back(std::move(value)); }
    // Ends the row being made; it may be empty.
    void EndRow() { ends_.push_back(values_.size()); }

    // Rows ended so far.
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::span<const T> operator[](std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return std::span<const T>(values_.data() + begin, ends_[row] - begin);
    }

private:
    std::vector<T> values_;
    std::vector<std::size_t> ends_;   // per row, one past its last value
};
