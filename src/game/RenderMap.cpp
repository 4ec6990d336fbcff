#include "game/RenderMap.h"

#include <optional>
#include <span>

namespace lf::game {

namespace {

constexpr int Cell = 32;

void Frame(core::Surface& picture, int x, int y, uint32_t color) {
    for (int i = 0; i < Cell; ++i) {
        picture.Set(x + i, y, color);
        picture.Set(x + i, y + Cell - 1, color);
        picture.Set(x, y + i, color);
        picture.Set(x + Cell - 1, y + i, color);
    }
}

// A sprite of the tileset's first row through its mask below it, as the play screen draws it.
void Sprite(core::Surface& picture, const state::Engine& e, int x, int y, int tileX) {
    if (e.Display.Tileset) core::MaskedBlt(picture, x, y, Cell, Cell, *e.Display.Tileset, tileX, 0, tileX, Cell);
}

void DrawObjects(core::Surface& picture, const state::Engine& e) {
    const state::GameData& g = e.Game;
    bool hasStart = false;
    // Start and goal cells are among a row's stored ones.
    for (int64_t r = 0; r < g.Rows(); ++r) {
        const std::span<const int16_t> row = g.MapData.Row(r);
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const int16_t cell = row[static_cast<size_t>(c)];
            hasStart = hasStart || cell == state::CellStart;
            if (cell == state::CellGoal) Frame(picture, Cell * c, static_cast<int>(Cell * r), GoalFrameColor);
        }
    }
    // Walkers start facing as their state's first frame shows them; bouncers have one sprite.
    for (int i = 0; i <= e.Enemies.WalkerLast; ++i) {
        const int x = static_cast<int>(e.Enemies.Walkers[i].HomeX), y = static_cast<int>(e.Enemies.Walkers[i].HomeY);
        Sprite(picture, e, x, y, 256);
        Frame(picture, x, y, WalkerFrameColor);
    }
    for (int i = 0; i <= e.Enemies.BouncerLast; ++i) {
        const int x = e.Enemies.Bouncers[i].HomeX, y = e.Enemies.Bouncers[i].HomeY;
        Sprite(picture, e, x, y, 224);
        Frame(picture, x, y, BouncerFrameColor);
    }
    // Without a start cell the start position is the previous game's: nothing to show.
    if (!hasStart) return;
    Sprite(picture, e, g.StartX, g.StartY, 0);
    Frame(picture, g.StartX, g.StartY, StartFrameColor);
}

}  // namespace

core::Surface MapOverview(const state::Engine& e, bool objects) {
    core::Surface picture(e.Display.MapPicture.Width(), e.Display.MapPicture.Height());
    core::BitBlt(picture, 0, 0, picture.Width(), picture.Height(), e.Display.MapPicture, 0, 0, core::RasterOp::SrcCopy);
    if (objects) DrawObjects(picture, e);
    return picture;
}

bool RenderMap(const state::Engine& e, const std::string& pngPath, bool objects) {
    if (!e.io.images) return false;
    std::optional<std::string> png = e.io.images->EncodePng(MapOverview(e, objects));
    return png && platform::RequireFiles(e.io).ReplaceFile(pngPath, *png);
}

}  // namespace lf::game
