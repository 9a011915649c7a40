#pragma once
// The cells of one sheet, by row, headers included. A row holds either no
// cell (nothing was ever written in it) or one for every column. The cells
// of the rows made lie in a few shared pieces of memory, each holding many
// rows, so that filling a sheet of many rows and freeing it is not an
// allocation per row. A row let go (the sheet made shorter) leaves its
// place to the next row made.
//
// The cell type is a template parameter so that the tests can count the
// cells made and destroyed; the grid's sheets hold SpreadCellRowsOf<SpreadCell>.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class Cell>
class SpreadCellRowsOf {
public:
    SpreadCellRowsOf() = default;
    SpreadCellRowsOf(const SpreadCellRowsOf&) = delete;
    SpreadCellRowsOf& operator=(const SpreadCellRowsOf&) = delete;
    SpreadCellRowsOf(SpreadCellRowsOf&& other) noexcept { Swap(other); }
    SpreadCellRowsOf& operator=(SpreadCellRowsOf&& other) noexcept {
        if (this != &other) {
            SpreadCellRowsOf gone(std::move(*this));
            Swap(other);
        }
        return *this;
    }
    ~SpreadCellRowsOf() { Clear(); }

    std::size_t RowCount() const { return rows_.size(); }
    std::size_t ColCount() const { return cols_; }

    // The cells of row r (ColCount of them), or null when the row holds none.
    Cell* Row(std::size_t r) { return rows_[r]; }
    const Cell* Row(std::size_t r) const { return rows_[r]; }
    // The cells of row r, made (every cell as a new one) when it has none.
    Cell* MakeRow(std::size_t r) {
        Cell*& cells = rows_[r];
        if (!cells) cells = NewRow();
        return cells;
    }

    // rowCount rows of colCount cells each: the rows past the count go, a
    // row kept keeps the cells that fit, in their columns, and gets new
    // cells for the columns added.
    void Resize(std::size_t rowCount, std::size_t colCount) {
        for (std::size_t r = rowCount; r < rows_.size(); ++r)
            if (rows_[r]) ReleaseRow(rows_[r]);
        rows_.resize(rowCount, nullptr);
        if (colCount == cols_) return;
        SpreadCellRowsOf other;
        other.cols_ = colCount;
        other.rows_.assign(rowCount, nullptr);
        const std::size_t keep = std::min(cols_, colCount);
        for (std::size_t r = 0; r < rowCount; ++r) {
            Cell* from = rows_[r];
            if (!from) continue;
            Cell* to = other.MakeRow(r);
            for (std::size_t c = 0; c < keep; ++c) to[c] = std::move(from[c]);
        }
        Swap(other);
    }

    // f(cells) for each row that holds cells, in row order.
    template <class F>
    void ForEachMadeRow(F&& f) {
        for (Cell* cells : rows_)
            if (cells) f(cells);
    }

    // The pieces of memory held (for the tests).
    std::size_t PieceCount() const { return pieces_.size(); }

private:
    // A piece holds up to this many bytes of rows (at least one row): small
    // enough to come from the heap's reused memory rather than a mapping of
    // its own.
    static constexpr std::size_t kPieceBytes = 64 * 1024;
    static constexpr std::size_t kFirstPieceRows = 16;

    struct Piece {
        Cell* cells;
        std::size_t rows;
    };

    void Swap(SpreadCellRowsOf& other) noexcept {
        rows_.swap(other.rows_);
        pieces_.swap(other.pieces_);
        freeRows_.swap(other.freeRows_);
        std::swap(cols_, other.cols_);
        std::swap(usedInLast_, other.usedInLast_);
    }

    // A row's place: one let go before, else the next of the last piece, else
    // the first of a new piece twice the size of the one before (up to
    // kPieceBytes).
    Cell* NewRow() {
        Cell* cells;
        if (!freeRows_.empty()) {
            cells = freeRows_.back();
            freeRows_.pop_back();
        } else {
            if (pieces_.empty() || usedInLast_ == pieces_.back().rows) {
                const std::size_t rowBytes = std::max<std::size_t>(cols_, 1) * sizeof(Cell);
                const std::size_t most = std::max<std::size_t>(kPieceBytes / rowBytes, 1);
                const std::size_t rows = std::min(pieces_.empty() ? kFirstPieceRows : 2 * pieces_.back().rows, most);
                void* memory = ::operator new(rows * rowBytes, std::align_val_t{alignof(Cell)});
                pieces_.push_back(Piece{static_cast<Cell*>(memory), rows});
                usedInLast_ = 0;
            }
            cells = pieces_.back().cells + usedInLast_ * cols_;
            ++usedInLast_;
        }
        std::uninitialized_value_construct_n(cells, cols_);
        return cells;
    }

    void ReleaseRow(Cell* cells) {
        std::destroy_n(cells, cols_);
        freeRows_.push_back(cells);
    }

    void Clear() {
        for (Cell* cells : rows_)
            if (cells) std::destroy_n(cells, cols_);
        for (const Piece& p : pieces_) ::operator delete(p.cells, std::align_val_t{alignof(Cell)});
        rows_.clear();
        pieces_.clear();
        freeRows_.clear();
        usedInLast_ = 0;
    }

    std::vector<Cell*> rows_;        // null: a row without cells
    std::vector<Piece> pieces_;
    std::vector<Cell*> freeRows_;    // places of rows let go, cells destroyed
    std::size_t cols_ = 0;
    std::size_t usedInLast_ = 0;     // rows placed in the last piece
};
