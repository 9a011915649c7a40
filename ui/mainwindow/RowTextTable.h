#pragma once
// Rows of texts kept in one character array, with where each text ends and
// where each row's texts end: row i holds the texts added between the i-th
// and the (i + 1)-th EndRow. Made once and read by row; a row's texts are
// views into the table, valid until it changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RowTextTable {
public:
    // The texts of one row.
    class Row {
    public:
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        std::string_view operator[](std::size_t k) const {
            const std::size_t begin = k == 0 ? start_ : ends_[k - 1];
            return std::string_view(chars_ + begin, ends_[k] - begin);
        }

    private:
        friend class RowTextTable;
        Row(const char* chars, const std::uint32_t* ends, std::size_t start, std::size_t count)
            : chars_(chars), ends_(ends), start_(start), count_(count) {}
        const char* chars_;
        const std::uint32_t* ends_; // the row's first text's end
        std::size_t start_;         // where the row's first text begins
        std::size_t count_;
    };

    void clear() {
        chars_.clear();
        textEnds_.clear();
        rowEnds_.clear();
    }
    void reserve(std::size_t rows, std::size_t texts) {
        rowEnds_.reserve(rows);
        textEnds_.reserve(texts);
    }
    // Adds a text to the row being made (the row after the last ended).
    void push_back(std::string_view text) {
        chars_.append(text);
        textEnds_.push_back(static_cast<std::uint32_t>(chars_.size()));
    }
    // Ends the row being made; it may be empty.
    void EndRow() { rowEnds_.push_back(textEnds_.size()); }

    // Rows ended so far.
    std::size_t size() const { return rowEnds_.size(); }
    bool empty() const { return rowEnds_.empty(); }
    Row operator[](std::size_t row) const {
        const std::size_t first = row == 0 ? 0 : rowEnds_[row - 1];
        const std::size_t start = first == 0 ? 0 : textEnds_[first - 1];
        return Row(chars_.data(), textEnds_.data() + first, start, rowEnds_[row] - first);
    }

private:
    std::string chars_;
    std::vector<std::uint32_t> textEnds_; // per text, one past its last character
    std::vector<std::size_t> rowEnds_;    // per row, one past its last text
};
