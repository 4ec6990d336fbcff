// The grid of a loaded game's cell values, row first. Each row keeps its cells only up to its last
// non-zero one (the cells after it read 0), all rows in one block, so a file of short lines costs
// what its lines hold and not rows x columns. Copies share the block until one of them is changed,
// so the map buffer can draw from the grid the game plays on without a copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lf::core {

class MapCells {
    struct Block {
        int columns = 0;
        int64_t rows = 0;
        std::vector<int16_t> cells;
        // Each run of RowsPerBase rows has its base and an offset from it for every row and for the
        // end of its last row, so row r's cells lie from bases[r / RowsPerBase] + offsets[i] to
        // the base + offsets[i + 1], where i = r + r / RowsPerBase.
        std::vector<uint16_t> offsets;
        std::vector<uint64_t> bases;
    };

public:
    // Rows are found by a 16-bit offset from a 64-bit base that each run of RowsPerBase rows
    // shares: that many rows of MaxColumns cells fit 16 bits, so the index costs about 2 bytes a row.
    static constexpr int MaxColumns = 1023;
    static constexpr size_t RowsPerBase = 64;

    MapCells() = default;
    // A dense grid of `columns` cells a row, as tests and benchmarks build theirs; a last row
    // shorter than the others reads 0 past its cells.
    MapCells(const std::vector<int16_t>& cells, int columns);

    // Builds a grid row by row without ever holding rows x columns cells.
    class Builder {
    public:
        // `cellCapacity` is the room reserved for the stored cells, a bound the caller knows.
        Builder(int columns, int64_t rows, size_t cellCapacity);
        // The next row from its first `count` cells (the rest are 0); trailing zeros are not stored.
        void AppendRow(const int16_t* cells, size_t count);
        // The rows appended so far as a grid; the builder is empty afterwards.
        MapCells Finish();

    private:
        friend class MapCells;
        // Appends the row as given, trailing zeros and all.
        void AppendStored(const int16_t* cells, size_t count);

        std::shared_ptr<Block> block_;
    };

    int Columns() const { return block_ ? block_->columns : 0; }
    int64_t Rows() const { return block_ ? block_->rows : 0; }
    // Cells of the whole grid, rows x columns, stored or not.
    size_t size() const { return static_cast<size_t>(Columns()) * static_cast<size_t>(Rows()); }
    bool empty() const { return size() == 0; }

    // The cell at a row and column inside the grid. Inline and branch-light: the motion of every
    // enemy asks for several cells in every frame.
    int16_t At(int64_t row, int64_t column) const {
        const size_t r = static_cast<size_t>(row), i = r + r / RowsPerBase;
        const size_t offset = offsets_[i], c = static_cast<size_t>(column);
        return c < offsets_[i + 1] - offset ? cells_[bases_[r / RowsPerBase] + offset + c] : int16_t{0};
    }
    // The stored cells of a row inside the grid: every cell after them is 0.
    std::span<const int16_t> Row(int64_t row) const {
        const size_t r = static_cast<size_t>(row), i = r + r / RowsPerBase;
        return {cells_ + bases_[r / RowsPerBase] + offsets_[i], static_cast<size_t>(offsets_[i + 1] - offsets_[i])};
    }
    // By the index of the whole grid, row * Columns() + column.
    int16_t operator[](size_t i) const {
        const auto columns = static_cast<size_t>(Columns());
        return At(static_cast<int64_t>(i / columns), static_cast<int64_t>(i % columns));
    }
    // Writing gives this copy full rows of its own first (only tests change a grid).
    int16_t& operator[](size_t i);
    void clear();

    // Cells the block holds, and the bytes it has taken for them and its row index.
    size_t StoredCells() const { return block_ ? block_->cells.size() : 0; }
    size_t StoredBytes() const;

    // Every cell of the grid, row first.
    std::vector<int16_t> Dense() const;

    // Equal as whole grids, however their rows are stored.
    friend bool operator==(const MapCells& a, const MapCells& b);
    friend bool operator==(const MapCells& a, const std::vector<int16_t>& b) { return a.SameCells(b.data(), b.size()); }

private:
    explicit MapCells(std::shared_ptr<Block> block);
    void Point();
    bool SameCells(const int16_t* dense, size_t count) const;

    std::shared_ptr<Block> block_;
    // The block's arrays, kept here so a cell is read without going through the block.
    const int16_t* cells_ = nullptr;
    const uint16_t* offsets_ = nullptr;
    const uint64_t* bases_ = nullptr;
};

}  // namespace lf::core
