#include "core/MapBuffer.h"

#include <algorithm>

namespace lf::core {

namespace {
// A cell that was never drawn reads black, as a fresh bitmap does.
constexpr int16_t NoTile = INT16_MIN;
}  // namespace

void MapBuffer::Resize(int columns, int rows) {
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    tiles_.assign(static_cast<size_t>(columns_) * rows_, NoTile);
}

void MapBuffer::SetTile(int column, int row, int16_t tile) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
    tiles_[static_cast<size_t>(row) * columns_ + column] = tile;
}

int16_t MapBuffer::TileAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return NoTile;
    return tiles_[static_cast<size_t>(row) * columns_ + column];
}

void MapBuffer::ReadRow(int x, int y, int count, uint32_t* out) const {
    int i = 0;
    if (y < 0 || y >= Height()) {
        std::fill(out, out + count, 0u);
        return;
    }
    int row = y / 32, inY = y % 32;
    while (i < count) {
        int px = x + i;
        if (px < 0 || px >= Width()) {
            out[i++] = 0;
            continue;
        }
        int column = px / 32;
        int inX = px % 32;
        int run = std::min(count - i, 32 - inX);
        int16_t tile = tiles_[static_cast<size_t>(row) * columns_ + column];
        if (tile == NoTile || !tileset_) {
            std::fill(out + i, out + i + run, 0u);
        } else {
            tileset_->ReadRow(32 * tile + inX, inY, run, out + i);
        }
        i += run;
    }
}

}  // namespace lf::core
