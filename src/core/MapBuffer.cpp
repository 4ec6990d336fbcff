#include "core/MapBuffer.h"

#include <algorithm>
#include <cstring>

namespace lf::core {

namespace {
// A cell that was never drawn reads black, as a fresh bitmap does.
constexpr int16_t NoTile = INT16_MIN;
}  // namespace

void MapBuffer::Resize(int columns, int rows) {
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    cells_.clear();
    rule_ = nullptr;
    tiles_.assign(static_cast<size_t>(columns_) * rows_, NoTile);
}

void MapBuffer::DrawCells(MapCells cells, TileRule rule) {
    columns_ = cells.Columns();
    rows_ = static_cast<int>(cells.Rows());
    tiles_ = std::vector<int16_t>();
    cells_ = std::move(cells);
    rule_ = rule;
}

void MapBuffer::KeepTiles() {
    if (!rule_) return;
    const size_t count = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    tiles_.assign(count, rule_(0));
    for (int row = 0; row < rows_; ++row) {
        const std::span<const int16_t> stored = cells_.Row(row);
        for (size_t column = 0; column < stored.size(); ++column)
            tiles_[static_cast<size_t>(row) * columns_ + column] = rule_(stored[column]);
    }
    cells_.clear();
    rule_ = nullptr;
}

void MapBuffer::SetTile(int column, int row, int16_t tile) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
    KeepTiles();
    tiles_[static_cast<size_t>(row) * columns_ + column] = tile;
}

int16_t MapBuffer::TileAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return NoTile;
    return rule_ ? rule_(cells_.At(row, column)) : tiles_[static_cast<size_t>(row) * columns_ + column];
}

void MapBuffer::ReadRow(int x, int y, int count, uint32_t* out) const {
    CombineRow(x, y, count, out, RasterOp::SrcCopy);
}

namespace {

// One cell's run of a tileset row into out; whole cells are a fixed-size copy the compiler inlines.
template <RasterOp Op>
void CombineCellRun(const uint32_t* src, int run, uint32_t* out) {
    if constexpr (Op == RasterOp::SrcCopy) {
        if (run == 32)
            std::memcpy(out, src, 32 * sizeof(uint32_t));
        else
            std::memcpy(out, src, static_cast<size_t>(run) * sizeof(uint32_t));
    } else {
        CombinePixels(src, run, out, Op);
    }
}

}  // namespace

template <RasterOp Op>
void MapBuffer::CombineCells(int x, int inY, std::span<const int16_t> cells, TileRule rule, long long first,
                             long long last, uint32_t* out) const {
    const Surface* tiles = tileset_.get();
    if (!tiles) {
        CombineBlack(static_cast<int>(last - first), out + first, Op);
        return;
    }
    // Everything that does not change along the row is worked out once: a row holds a run per cell.
    const long long tilesWidth = tiles->Width();
    const bool rowInTileset = inY < tiles->Height();
    const uint32_t* tileRow =
        rowInTileset ? tiles->Pixels().data() + static_cast<size_t>(inY) * static_cast<size_t>(tilesWidth) : nullptr;
    auto cellRun = [&](int16_t tile, int inX, int run, uint32_t* to) {
        const long long from = 32LL * tile + inX;
        if (tile == NoTile)
            CombineBlack(run, to, Op);
        else if (rowInTileset && from >= 0 && from + run <= tilesWidth)
            CombineCellRun<Op>(tileRow + from, run, to);
        else  // partly or wholly outside the tileset: black there
            tiles->Surface::CombineRow(static_cast<int>(from), inY, run, to, Op);
    };
    // Inside the map, so never negative: the cell and the place in it are a shift and a mask.
    long long i = first;
    size_t cell = static_cast<unsigned>(x + i) / 32;
    // The tile of a cell: the cell itself, or what the rule derives from the game's grid, where
    // the cells past a row's stored ones are 0.
    auto tileOf = [&](size_t at) {
        const int16_t value = at < cells.size() ? cells[at] : int16_t{0};
        return rule ? rule(value) : value;
    };
    // A part of the first cell, then whole cells, then a part of the last one.
    if (const int inX = static_cast<int>(static_cast<unsigned>(x + i) % 32); inX != 0 && i < last) {
        const int run = static_cast<int>(std::min<long long>(last - i, 32 - inX));
        cellRun(tileOf(cell++), inX, run, out + i);
        i += run;
    }
    for (; last - i >= 32; i += 32) cellRun(tileOf(cell++), 0, 32, out + i);
    if (i < last) cellRun(tileOf(cell), 0, static_cast<int>(last - i), out + i);
}

void MapBuffer::CombineRow(int x, int y, int count, uint32_t* out, RasterOp op) const {
    if (count <= 0) return;
    if (y < 0 || y >= Height()) {
        CombineBlack(count, out, op);
        return;
    }
    // Black left and right of the map, cell runs for the part inside it.
    long long first = std::clamp<long long>(0LL - x, 0, count);
    long long last = std::clamp<long long>(static_cast<long long>(Width()) - x, first, count);
    CombineBlack(static_cast<int>(first), out, op);
    const std::span<const int16_t> cells =
        rule_ ? cells_.Row(y / 32)
              : std::span<const int16_t>(tiles_).subspan(static_cast<size_t>(y / 32) * columns_, columns_);
    int inY = y % 32;
    switch (op) {
        case RasterOp::SrcCopy:
            CombineCells<RasterOp::SrcCopy>(x, inY, cells, rule_, first, last, out);
            break;
        case RasterOp::SrcAnd:
            CombineCells<RasterOp::SrcAnd>(x, inY, cells, rule_, first, last, out);
            break;
        case RasterOp::SrcInvert:
            CombineCells<RasterOp::SrcInvert>(x, inY, cells, rule_, first, last, out);
            break;
    }
    CombineBlack(static_cast<int>(count - last), out + last, op);
}

}  // namespace lf::core
