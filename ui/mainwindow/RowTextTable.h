#pragma once
// Rows of texts kept in one character array, with where each text ends and
// where each row's texts end: row i holds the texts added between the i-th
// and the (i + 1)-th EndRow. Made once and read by row; a row's texts are
// views into the table, valid until it changes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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
        used_ = 0;
        textEnds_.clear();
        rowEnds_.clear();
    }
    void reserve(std::size_t rows, std::size_t texts) {
        rowEnds_.reserve(rows);
        textEnds_.reserve(texts);
    }
    // Adds a text to the row being made (the row after the last ended).
    void push_back(std::string_view text) {
        const std::size_t n = text.size();
        if (n > room_ - used_ || room_ == 0) Grow(n);
        if (n != 0) std::memcpy(chars_.get() + used_, text.data(), n);
        used_ += n;
        textEnds_.push_back(static_cast<std::uint32_t>(used_));
    }
    // Ends the row being made; it may be empty.
    void EndRow() { rowEnds_.push_back(textEnds_.size()); }

    // Rows ended so far.
    std::size_t size() const { return rowEnds_.size(); }
    bool empty() const { return rowEnds_.empty(); }
    Row operator[](std::size_t row) const {
        const std::size_t first = row == 0 ? 0 : rowEnds_[row - 1];
        const std::size_t start = first == 0 ? 0 : textEnds_[first - 1];
        return Row(chars_.get(), textEnds_.data() + first, start, rowEnds_[row] - first);
    }

private:
    static constexpr std::size_t kFirstRoom = 4096;
    // Room for n more bytes: twice the room, or more when that is short.
    void Grow(std::size_t n) {
        const std::size_t room = std::max({2 * room_, used_ + n, kFirstRoom});
        std::unique_ptr<char[]> chars(new char[room]);
        if (used_ != 0) std::memcpy(chars.get(), chars_.get(), used_);
        chars_ = std::move(chars);
        room_ = room;
    }

    std::unique_ptr<char[]> chars_; // used_ bytes of texts, room_ in all
    std::size_t used_ = 0;
    std::size_t room_ = 0;
    std::vector<std::uint32_t> textEnds_; // per text, one past its last character
    std::vector<std::size_t> rowEnds_;    // per row, one past its last text
};
