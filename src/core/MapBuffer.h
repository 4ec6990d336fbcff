// The map buffer: one tile number per cell over a shared tileset, so its memory grows with the
// number of cells, while reading it gives exactly the pixels of a fully pre-drawn bitmap. The
// tiles of a loaded map are not stored at all: they follow from the grid's cells, which the
// buffer shares with the game.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/MapCells.h"
#include "core/Surface.h"

namespace lf::core {

class MapBuffer : public PixelSource {
public:
    MapBuffer() = default;
    // Drawable area of columns x rows cells; outer size adds the 2-pixel border on each side.
    void Resize(int columns, int rows);
    void SetTileset(std::shared_ptr<const Surface> tileset) { tileset_ = std::move(tileset); }
    void SetTile(int column, int row, int16_t tile);
    // Which tile a cell value is drawn with.
    using TileRule = int16_t (*)(int16_t cell) noexcept;
    // Every cell of the grid drawn with its tile by `rule`; a later SetTile gives the buffer tiles
    // of its own.
    void DrawCells(MapCells cells, TileRule rule);
    int16_t TileAt(int column, int row) const;

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int Width() const override { return columns_ * 32; }
    int Height() const override { return rows_ * 32; }
    int OuterWidth() const { return columns_ * 32 + 4; }
    int OuterHeight() const { return rows_ * 32 + 4; }
    void ReadRow(int x, int y, int count, uint32_t* out) const override;
    // Straight from the tileset's rows, one run per cell.
    void CombineRow(int x, int y, int count, uint32_t* out, RasterOp op) const override;

private:
    template <RasterOp Op>
    void CombineCells(int x, int inY, std::span<const int16_t> cells, TileRule rule, long long first, long long last,
                      uint32_t* out) const;

    // Turns drawn cells into tiles of the buffer's own.
    void KeepTiles();

    int columns_ = 0;
    int rows_ = 0;
    std::vector<int16_t> tiles_;
    MapCells cells_;  // the drawn grid, while rule_ is set and tiles_ unused
    TileRule rule_ = nullptr;
    std::shared_ptr<const Surface> tileset_;
};

}  // namespace lf::core
