/*
 * Builds, reads and compares grids whose rows are stored without their trailing zeros. The builder
 * appends rows to a block and hands it over in Finish, which also writes the last end offset, so
 * the block is readable only from then on. Whole-grid operations walk the rows and take cells past
 * a stored row as 0.
 */
#include "core/MapCells.h"

#include <algorithm>
#include <stdexcept>

namespace lf::core {

MapCells::Builder::Builder(int columns, int64_t rows, size_t cellCapacity) : block_(std::make_shared<Block>()) {
    // The bound keeps offsets within 16 bits: 64 rows of 1023 cells end at 65472, while 1024
    // columns would reach 65536 and wrap to 0.
    if (columns < 1 || columns > MaxColumns) throw std::invalid_argument("a grid row holds 1 to 1023 cells");
    block_->columns = columns;
    const auto rowCount = static_cast<size_t>(std::max<int64_t>(rows, 0));
    // Rounded up: 65 rows make 2 runs and so 67 offsets, one a row and one for the end of each
    // run.
    const size_t runs = (rowCount + RowsPerBase - 1) / RowsPerBase;
    block_->cells.reserve(cellCapacity);
    block_->offsets.reserve(rowCount + runs);
    block_->bases.reserve(runs);
}

void MapCells::Builder::AppendRow(const int16_t* cells, size_t count) {
    count = std::min(count, static_cast<size_t>(block_->columns));
    while (count > 0 && cells[count - 1] == 0) --count;
    AppendStored(cells, count);
}

void MapCells::Builder::AppendStored(const int16_t* cells, size_t count) {
    Block& b = *block_;
    // Row 64 opens the second run: the end of row 63 goes to offsets[64] and its own start, 0 from
    // the new base, to offsets[65], the index that 64 + 64 / 64 gives.
    if (static_cast<size_t>(b.rows) % RowsPerBase == 0) {
        // The run before ends, and this row starts the next one.
        if (b.rows > 0) b.offsets.push_back(static_cast<uint16_t>(b.cells.size() - b.bases.back()));
        b.bases.push_back(b.cells.size());
    }
    b.offsets.push_back(static_cast<uint16_t>(b.cells.size() - b.bases.back()));
    b.cells.insert(b.cells.end(), cells, cells + count);
    ++b.rows;
}

MapCells MapCells::Builder::Finish() {
    Block& b = *block_;
    // Closes the last run; without rows there is no base to subtract.
    if (b.rows > 0) b.offsets.push_back(static_cast<uint16_t>(b.cells.size() - b.bases.back()));
    return MapCells(std::move(block_));
}

MapCells::MapCells(std::shared_ptr<Block> block) : block_(std::move(block)) { Point(); }

MapCells::MapCells(const std::vector<int16_t>& cells, int columns) {
    const auto width = static_cast<size_t>(columns);
    // The zero check only avoids the division, as the builder then refuses the width. 7 cells in 3
    // columns make 3 rows, the last with 1 cell.
    const size_t rows = width == 0 ? 0 : (cells.size() + width - 1) / width;
    Builder builder(columns, static_cast<int64_t>(rows), cells.size());
    for (size_t r = 0; r < rows; ++r)
        builder.AppendRow(cells.data() + r * width, std::min(width, cells.size() - r * width));
    *this = builder.Finish();
}

// Must follow every change of block_, or the cached pointers refer to the old arrays.
void MapCells::Point() {
    cells_ = block_ ? block_->cells.data() : nullptr;
    offsets_ = block_ ? block_->offsets.data() : nullptr;
    bases_ = block_ ? block_->bases.data() : nullptr;
}

int16_t& MapCells::operator[](size_t i) {
    // Full rows, so that every cell has its place in the block: row r starts at r * Columns().
    if (block_.use_count() > 1 || StoredCells() != size()) {
        const std::vector<int16_t> dense = Dense();
        const auto columns = static_cast<size_t>(Columns());
        Builder full(Columns(), Rows(), dense.size());
        // AppendRow would trim trailing zeros again, and i would no longer be the cell's place in
        // the block.
        for (size_t at = 0; at < dense.size(); at += columns) full.AppendStored(dense.data() + at, columns);
        *this = full.Finish();
    }
    return block_->cells[i];
}

void MapCells::clear() {
    block_.reset();
    Point();
}

size_t MapCells::StoredBytes() const {
    if (!block_) return 0;
    return block_->cells.capacity() * sizeof(int16_t) + block_->offsets.capacity() * sizeof(uint16_t) +
           block_->bases.capacity() * sizeof(uint64_t);
}

std::vector<int16_t> MapCells::Dense() const {
    std::vector<int16_t> dense(size(), 0);
    for (int64_t r = 0; r < Rows(); ++r) {
        const std::span<const int16_t> row = Row(r);
        std::copy(row.begin(), row.end(), dense.begin() + static_cast<std::ptrdiff_t>(r * Columns()));
    }
    return dense;
}

bool MapCells::SameCells(const int16_t* dense, size_t count) const {
    if (count != size()) return false;
    const auto columns = static_cast<size_t>(Columns());
    for (int64_t r = 0; r < Rows(); ++r) {
        const int16_t* full = dense + static_cast<size_t>(r) * columns;
        const std::span<const int16_t> row = Row(r);
        if (!std::equal(row.begin(), row.end(), full) ||
            std::any_of(full + row.size(), full + columns, [](int16_t v) { return v != 0; }))
            return false;
    }
    return true;
}

bool operator==(const MapCells& a, const MapCells& b) {
    // Differing shapes are equal only if neither has cells, such as 5 columns by 0 rows and a
    // default grid.
    if (a.Columns() != b.Columns() || a.Rows() != b.Rows()) return a.empty() && b.empty();
    for (int64_t r = 0; r < a.Rows(); ++r) {
        std::span<const int16_t> x = a.Row(r), y = b.Row(r);
        // With x the shorter row, {3} equals {3, 0}: the shared part matches and the surplus is 0.
        if (x.size() > y.size()) std::swap(x, y);
        const auto zero = [](int16_t v) { return v == 0; };
        if (!std::equal(x.begin(), x.end(), y.begin()) || !std::all_of(y.begin() + x.size(), y.end(), zero))
            return false;
    }
    return true;
}

}  // namespace lf::core
