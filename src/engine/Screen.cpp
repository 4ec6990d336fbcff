#include "engine/Screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "state/Checked.h"

namespace lf::engine {

using core::RasterOp;
using core::Surface;

namespace {

constexpr int Tile = state::CellSize;
constexpr int View = state::ScreenSize;
// The player always lands here on the screen; everything else is drawn relative to it.
constexpr int PlayerScreenPos = 96;

const Surface& Tileset(const state::Engine& e) {
    static const Surface empty;
    return e.Display.Tileset ? *e.Display.Tileset : empty;
}

// Disc of radius 5 in a 10 x 10 box from (x - 5, y - 5): a pixel belongs to it when its centre lies
// within 5 of the box centre, as a filled ellipse in that box comes out. '#' marks the outline
// (a disc pixel with a side neighbour outside the disc), 'o' the interior.
constexpr std::array<std::string_view, 10> DiscRows = {
    "...####...", ".##oooo##.", ".#oooooo#.", "#oooooooo#", "#oooooooo#",
    "#oooooooo#", "#oooooooo#", ".#oooooo#.", ".##oooo##.", "...####...",
};

// '#' the darker grey of the stones, '.' the lighter grey of the joints.
constexpr std::array<std::string_view, 32> StoneRows = {
    ".##################.#.##########",  // 0
    ".####..##########...#.#..#######",  // 1
    ".####..############.#.#..#######",  // 2
    ".####..############.#.#..#######",  // 3
    ".#.................##....#..###.",  // 4
    ".##.#####.##..#.##.####.####.#..",  // 5
    ".######.#.######.#.#############",  // 6
    ".######.#.######.#.#############",  // 7
    ".######.#.######.#.#############",  // 8
    ".######.#.######.#.#############",  // 9
    "................#.........#.....",  // 10
    ".##..#.##.#.#.###.#.##..#.#..#.#",  // 11
    "##############.############.####",  // 12
    "##..##########.########.###.####",  // 13
    "##..##########.############.####",  // 14
    "##..##########.############.####",  // 15
    "...#..#.......#.........#.......",  // 16
    "#.#####.#...#.##..#.##.##.#.##.#",  // 17
    "##########.#########.#.#########",  // 18
    "##########.#..###.##.#.######..#",  // 19
    ".#########.#########.#.######..#",  // 20
    ".#.#######.#########.#.######..#",  // 21
    "..........................#.....",  // 22
    "#..#...#.#.###.#.##.##..#.#.#.#.",  // 23
    "#####.######.##############.####",  // 24
    "#.###.###.#..#####..###.###.####",  // 25
    "#####.###.##.#####..#######..###",  // 26
    "#####.######.#####..#######..###",  // 27
    "........##..........#...........",  // 28
    "...#.##.####..#...#.###.#..#...#",  // 29
    "#.##############.############.##",  // 30
    "..##############.##.########...#",  // 31
};

}  // namespace

void DrawView(state::Engine& e) {
    BitBlt(e.Display.ScreenBuffer, 0, 0, View, View, e.Display.MapPicture, state::To16(e.Player.X - PlayerScreenPos),
           state::To16(e.Player.Y - PlayerScreenPos), RasterOp::SrcCopy);
}

void DrawMapTile(state::Engine& e, int column, int row, int16_t tile) {
    // The map buffer reads its cells through the tileset in force when they are drawn.
    e.Display.MapPicture.SetTileset(e.Display.Tileset);
    e.Display.MapPicture.SetTile(column, row, tile);
}

void DrawSprite(state::Engine& e, int dstX, int dstY, int spriteX, int spriteY, int maskX, int maskY) {
    MaskedBlt(e.Display.ScreenBuffer, dstX, dstY, Tile, Tile, Tileset(e), spriteX, spriteY, maskX, maskY);
}

namespace {

// Screen position of an object: the sprite positions are 16-bit, and so is every step of the
// sum, so a far object on a wide map can fail the frame.
int16_t ScreenPos(int16_t objectPos, int16_t playerPos) {
    return state::To16(state::To16(objectPos - playerPos) + PlayerScreenPos);
}

}  // namespace

void DrawObjects(state::Engine& e) {
    // Table indices beyond the fixed sizes are a failure of the frame, as any subscript out of range.
    auto walker = [](int i) {
        if (i >= state::WalkerCapacity)
            throw state::Failure("walker " + std::to_string(i) + " beyond the walker table");
        return static_cast<size_t>(i);
    };
    auto bouncer = [](int i) {
        if (i >= state::BouncerCapacity)
            throw state::Failure("bouncer " + std::to_string(i) + " beyond the bouncer table");
        return static_cast<size_t>(i);
    };
    // 1. Walkers.
    for (int i = 0; i <= e.Enemies.WalkerLast; ++i) {
        size_t w = walker(i);
        if (e.Enemies.Walkers[w].State == state::WalkerState::Walking) {
            int tileX = 256 + Tile * static_cast<int>(e.Enemies.Walkers[w].Facing);
            DrawSprite(e, ScreenPos(e.Enemies.Walkers[w].X, e.Player.X), ScreenPos(e.Enemies.Walkers[w].Y, e.Player.Y),
                       tileX, 0, tileX, Tile);
        } else if (e.Enemies.Walkers[w].State == state::WalkerState::Stomped) {
            DrawSprite(e, ScreenPos(e.Enemies.Walkers[w].X, e.Player.X), ScreenPos(e.Enemies.Walkers[w].Y, e.Player.Y),
                       320, 0, 320, Tile);
        }
    }
    // 2. Bouncers.
    for (int i = 0; i <= e.Enemies.BouncerLast; ++i) {
        size_t b = bouncer(i);
        if (!e.Enemies.Bouncers[b].Alive) continue;
        DrawSprite(e, ScreenPos(e.Enemies.Bouncers[b].X, e.Player.X), ScreenPos(e.Enemies.Bouncers[b].Y, e.Player.Y),
                   224, 0, 224, Tile);
    }
    // 3. The player.
    int playerX = Tile * e.Player.Sprite;
    DrawSprite(e, PlayerScreenPos, PlayerScreenPos, playerX, 0, playerX, Tile);
}

void DrawSkinRect(state::Engine& e, int index) {
    if (index < 0 || index >= state::SkinRectCount)
        throw state::Failure("skin rectangle " + std::to_string(index) + " outside the skin table");
    const state::SkinRect& r = e.Game.SkinRects[static_cast<size_t>(index)];
    BitBlt(e.Display.ScreenBuffer, r.DstX, r.DstY, r.Width, r.Height, Tileset(e), r.SrcX, r.SrcY, RasterOp::SrcCopy);
}

void DrawTilesetPicture(state::Engine& e, int srcX, int srcY) {
    BitBlt(e.Display.ScreenBuffer, 0, 0, View, View, Tileset(e), srcX, srcY, RasterOp::SrcCopy);
}

void DrawText(state::Engine& e, int x, int y, int size, uint32_t color, const std::string& text) {
    if (!e.io.text || text.empty()) return;
    e.io.text->DrawText(e.Display.ScreenBuffer, x, y, size, color, text);
}

void DrawOutlinedText(state::Engine& e, int x, int y, int size, uint32_t outlineColor, uint32_t textColor,
                      const std::string& text) {
    DrawText(e, x, y - 1, size, outlineColor, text);
    DrawText(e, x - 1, y, size, outlineColor, text);
    DrawText(e, x, y + 1, size, outlineColor, text);
    DrawText(e, x + 1, y, size, outlineColor, text);
    DrawText(e, x, y, size, textColor, text);
}

uint32_t BlendColor(uint32_t colorA, uint32_t colorB, int weight) {
    // Integer mixing per channel; the division drops the remainder.
    auto mix = [&](int shift) {
        uint32_t a = (colorA >> shift) & 0xFFu, b = (colorB >> shift) & 0xFFu;
        long long value = (static_cast<long long>(a) * weight + static_cast<long long>(b) * (15 - weight)) / 15;
        return static_cast<uint32_t>(value) & 0xFFu;
    };
    return mix(0) | (mix(8) << 8) | (mix(16) << 16);
}

// The rectangle runs from the smaller to the larger coordinate on each axis, the larger one
// excluded: a box from y 139 to y 140 is the single row 139, whichever corner comes first.
void FillBox(state::Engine& e, int x1, int y1, int x2, int y2, uint32_t color) {
    Surface& s = e.Display.ScreenBuffer;
    int left = std::max(0, std::min(x1, x2)), right = std::min(s.Width(), std::max(x1, x2));
    int top = std::max(0, std::min(y1, y2)), bottom = std::min(s.Height(), std::max(y1, y2));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) s.At(x, y) = color;
}

void FillDisc(state::Engine& e, int x, int y, uint32_t color) {
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            char c = DiscRows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (c == '.') continue;
            e.Display.ScreenBuffer.Set(x - 5 + column, y - 5 + row, c == '#' ? color : e.Display.FillColor);
        }
    }
}

void DrawMenuBackground(state::Engine& e, int direction) {
    int m = ((e.Loop.FrameCount % 32) + 32) % 32;
    int srcX = e.GameLoaded ? Tile : 0;  // the game's tile 11 once a game is loaded
    Surface& screen = e.Display.ScreenBuffer;
    const Surface& backdrop = e.Display.MenuBackdrop;
    // The grid of tiles from -1 to 7 covers the screen once over, each pixel from one whole tile:
    // the first row of tiles is drawn a span at a time, and every row below it repeats the row a
    // tile higher.
    const long long top = static_cast<long long>(direction) * m;
    const bool tileInside = srcX + Tile <= backdrop.Width() && Tile <= backdrop.Height();
    if (tileInside && screen.Width() > 0 && screen.Width() <= m + 8 * Tile && top <= Tile &&
        screen.Height() <= top + 8 * Tile) {
        const int width = screen.Width();
        for (int y = 0; y < std::min(Tile, screen.Height()); ++y) {
            const int tileY = static_cast<int>(((y - top) % Tile + Tile) % Tile);
            const uint32_t* tileRow =
                backdrop.Pixels().data() + static_cast<size_t>(tileY) * static_cast<size_t>(backdrop.Width()) + srcX;
            uint32_t* out = &screen.At(0, y);
            for (int x = 0, tileX = (Tile - m) % Tile; x < width; tileX = 0) {
                const int span = std::min(Tile - tileX, width - x);
                std::copy(tileRow + tileX, tileRow + tileX + span, out + x);
                x += span;
            }
        }
        for (int y = Tile; y < screen.Height(); ++y) {
            const uint32_t* above = &screen.At(0, y - Tile);
            std::copy(above, above + width, &screen.At(0, y));
        }
        return;
    }
    for (int r = -1; r <= 7; ++r)
        for (int c = -1; c <= 7; ++c)
            BitBlt(screen, Tile * c + m, Tile * r + direction * m, Tile, Tile, backdrop, srcX, 0, RasterOp::SrcCopy);
}

void PresentFrame(state::Engine& e) {
    if (e.io.window) e.io.window->Present(e.Display.ScreenBuffer);
}

Surface BuiltInBackgroundTile() {
    Surface tile(Tile, Tile);
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x)
            tile.At(x, y) = StoneRows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#'
                                ? state::RGB(231, 231, 231)
                                : state::RGB(251, 251, 251);
    return tile;
}

}  // namespace lf::engine
