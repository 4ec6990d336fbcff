// Drawing operations of the frame procedures onto the screen buffer.
#pragma once
#include <cstdint>
#include <string>

#include "state/Engine.h"

namespace lf::engine {

void DrawView(state::Engine& e);
// Draws `tile` into the map buffer at cell (column, row) of the pre-drawing loop.
void DrawMapTile(state::Engine& e, int column, int row, int16_t tile);
void DrawSprite(state::Engine& e, int dstX, int dstY, int spriteX, int spriteY, int maskX, int maskY);
void DrawObjects(state::Engine& e);
void DrawSkinRect(state::Engine& e, int index);
// A 224 x 224 copy from the tileset at (srcX, srcY) to the screen buffer's top left.
void DrawTilesetPicture(state::Engine& e, int srcX, int srcY);
void DrawText(state::Engine& e, int x, int y, int size, uint32_t color, const std::string& text);
void DrawOutlinedText(state::Engine& e, int x, int y, int size, uint32_t outlineColor, uint32_t textColor,
                      const std::string& text);
uint32_t BlendColor(uint32_t colorA, uint32_t colorB, int weight);
void FillBox(state::Engine& e, int x1, int y1, int x2, int y2, uint32_t color);
void FillDisc(state::Engine& e, int x, int y, uint32_t color);
void DrawMenuBackground(state::Engine& e, int direction);
void PresentFrame(state::Engine& e);

// The built-in background tile (the menu backdrop at x 0..31).
core::Surface BuiltInBackgroundTile();

}  // namespace lf::engine
