#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/MapBuffer.h"
#include "core/MapCells.h"
#include "core/Surface.h"
#include "engine/Screen.h"
#include "state/Checked.h"
#include "state/Engine.h"

namespace lf::core {
namespace {
using namespace lf::engine;

using state::RGB;
using state::WalkerFacing;
using state::WalkerState;

// The coordinates are narrowed to 16 bits, as the engine stores them, so callers must pass values
// that fit.
state::Walker WalkerAt(int x, int y, WalkerState st, WalkerFacing facing) {
    state::Walker w;
    w.X = static_cast<int16_t>(x);
    w.Y = static_cast<int16_t>(y);
    w.State = st;
    w.Facing = facing;
    return w;
}

state::Bouncer BouncerAt(int x, int y, bool alive) {
    state::Bouncer b;
    b.X = static_cast<int16_t>(x);
    b.Y = static_cast<int16_t>(y);
    b.Alive = alive;
    return b;
}

// Picture pixel of tile t: tells apart the tile and the position inside it, never black.
uint32_t Code(int tile, int x, int y) {
    // The tile number plus one goes into bits 16 and up, y into bits 8 to 15 and x into the low
    // byte: Code(4, 8, 0) is 0x050008. Adding one keeps tile 0 at position (0, 0) different from
    // black. x and y must stay below 256, or they would run into the next field.
    return (static_cast<uint32_t>(tile + 1) << 16) | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x);
}

// A tileset of `tiles` sprite cells whose pictures are Code(...) and whose masks are all figure (black),
// so a sprite drawn over anything shows exactly its picture.
std::shared_ptr<Surface> CodedTileset(int tiles, int height = 64) {
    auto set = std::make_shared<Surface>(32 * tiles, height);
    // Only the upper 32 rows are painted. A new Surface is black, so the rows below serve as the
    // all-figure mask without further work.
    for (int y = 0; y < std::min(32, height); ++y)
        for (int x = 0; x < set->Width(); ++x) set->At(x, y) = Code(x / 32, x % 32, y);
    return set;
}

// As a code this would be tile 89 at row 90, and no tile has that many rows, so a drawn pixel can
// never be mistaken for it.
constexpr uint32_t Background = 0x5A5A5A;

// The fixture is built anew for each test. Tests that draw several cases refill the buffer
// themselves, so that pixels of an earlier case do not count.
struct ScreenFixture : ::testing::Test {
    state::Engine e;
    void SetUp() override {
        e.Display.Tileset = CodedTileset(11);
        e.Display.ScreenBuffer = Surface(224, 224, Background);
    }
    // Which tile (0-based) lands at a screen pixel, or -1 for the untouched background.
    int TileAt(int x, int y) const {
        // Black gives -1 as well, since its tile field is 0 and one is subtracted. Tests that must
        // tell black from the untouched background read the pixel itself.
        uint32_t v = e.Display.ScreenBuffer.At(x, y);
        return v == Background ? -1 : static_cast<int>(v >> 16) - 1;
    }
};

// Per byte, F0 AND 3C is 30 and F0 XOR 3C is CC. ANDing with white and XORing onto black are the
// two cases a masked sprite relies on: the first keeps the destination, the second shows the
// picture as it is. The 2 x 2 rectangle at (1, 1) is probed at two of its corners and just outside
// them.
TEST(RasterOps, EachOperationCombinesDestinationAndSourceBitwise) {
    struct Case {
        RasterOp op;
        uint32_t dst, src, expected;
    } cases[] = {
        {RasterOp::SrcCopy, 0x123456, 0xABCDEF, 0xABCDEF},   {RasterOp::SrcAnd, 0xF0F0F0, 0x3C3C3C, 0x303030},
        {RasterOp::SrcAnd, 0x123456, 0xFFFFFF, 0x123456},    {RasterOp::SrcInvert, 0xF0F0F0, 0x3C3C3C, 0xCCCCCC},
        {RasterOp::SrcInvert, 0x000000, 0x123456, 0x123456},
    };
    for (const Case& c : cases) {
        Surface dst(4, 4, c.dst), src(4, 4, c.src);
        BitBlt(dst, 1, 1, 2, 2, src, 0, 0, c.op);
        EXPECT_EQ(dst.At(1, 1), c.expected);
        EXPECT_EQ(dst.At(2, 2), c.expected);
        EXPECT_EQ(dst.At(0, 0), c.dst) << "outside the rectangle";
        EXPECT_EQ(dst.At(3, 3), c.dst) << "outside the rectangle";
    }
}

// Clipping must not shift the picture: with the destination at (-2, -2), pixel (0, 0) shows source
// pixel (2, 2). With the source at (-2, -2), the first two rows and columns copied are black and
// source pixel (0, 0) lands at (4, 4).
TEST(RasterOps, DestinationIsClippedAndSourceOutsideReadsBlack) {
    Surface src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.At(x, y) = Code(0, x, y);
    struct Case {
        int dx, dy, sx, sy;
    } cases[] = {{-2, -2, 0, 0}, {6, 6, 0, 0}, {-1, 5, 0, 0}, {2, 2, -2, -2}, {0, 0, 2, 3}};
    for (const Case& c : cases) {
        Surface dst(8, 8, Background);
        BitBlt(dst, c.dx, c.dy, 4, 4, src, c.sx, c.sy, RasterOp::SrcCopy);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= c.dx && x < c.dx + 4 && y >= c.dy && y < c.dy + 4;
                // Get accepts positions outside the surface and gives black there, so the expected
                // value needs no case of its own.
                uint32_t expected = inside ? src.Get(x - c.dx + c.sx, y - c.dy + c.sy) : Background;
                ASSERT_EQ(dst.At(x, y), expected)
                    << "case " << c.dx << "," << c.dy << "," << c.sx << "," << c.sy << " at " << x << "," << y;
            }
        }
    }
}

// A surface seen only through ReadRow: block transfers from it take the interface's own path.
class RowsOnly : public PixelSource {
public:
    // Keeps a reference and does not own the surface, so the surface must outlive this object.
    explicit RowsOnly(const Surface& s) : s_(s) {}
    int Width() const override { return s_.Width(); }
    int Height() const override { return s_.Height(); }
    void ReadRow(int x, int y, int count, uint32_t* out) const override { s_.ReadRow(x, y, count, out); }

private:
    const Surface& s_;
};

// Scatters the position code by an unsigned multiplication, whose wrap-around is well defined, and
// mixes in the salt. The same arguments give the same picture, and different salts make source and
// destination differ so that the three operations give distinguishable results. The pattern
// repeats every 256 pixels.
Surface Patterned(int width, int height, uint32_t salt) {
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.At(x, y) = (Code(0, x % 256, y % 256) * 2654435761u ^ salt) & 0xFFFFFFu;
    return s;
}

// Checks the faster paths against the plain ones: a direct surface against one read by rows, and
// the fused masked sprite against two separate transfers.
TEST(RasterOps, EverySourceKindAndTheMaskedSpriteCombineAlike) {
    const RasterOp ops[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert};
    // Wider than a read chunk, so the interface's path reads a row in several pieces.
    Surface src = Patterned(600, 40, 0x5A5A5A);
    RowsOnly rows(src);
    struct Case {
        int dx, dy, w, h, sx, sy;
    } cases[] = {{0, 0, 300, 30, 0, 0}, {-20, -5, 600, 40, -7, 3}, {250, 10, 300, 40, 590, -10}};
    // In the last case 70 columns fit before the right edge of the destination. The source starts
    // at column 590 of 600, so ten of them carry pixels and sixty read black, while the first ten
    // rows lie above the source.
    for (const Case& c : cases) {
        for (RasterOp op : ops) {
            Surface direct = Patterned(320, 48, 0x123456), viaRows = direct;
            BitBlt(direct, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, op);
            BitBlt(viaRows, c.dx, c.dy, c.w, c.h, rows, c.sx, c.sy, op);
            EXPECT_TRUE(direct == viaRows) << "case " << c.dx << "," << c.dy << " op " << static_cast<int>(op);
        }
    }
    // A masked sprite is the AND of its mask and then the XOR of its picture, clipped or not, with the
    // sprite or its mask partly outside the source.
    const int sprites[][6] = {{10, 10, 64, 0, 64, 32}, {-20, 30, 0, 0, 32, 8},  {300, -10, 100, 8, 200, 0},
                              {5, 5, 580, 0, 64, 32},  {5, 5, 64, 20, 64, -10}, {-40, 0, 0, 0, 32, 0}};
    // The six numbers are the destination, the picture position and the mask position. They
    // include a sprite clipped at the right edge, a picture running past column 599, a mask
    // starting ten rows above the source, and a sprite lying wholly left of the destination.
    for (const auto& p : sprites) {
        Surface fused = Patterned(320, 48, 0x777777), twice = fused;
        MaskedBlt(fused, p[0], p[1], 32, 32, src, p[2], p[3], p[4], p[5]);
        // The order matters: the AND first clears the figure's area, then the XOR puts the picture
        // there. The other way round, the mask would cut into the picture.
        BitBlt(twice, p[0], p[1], 32, 32, src, p[4], p[5], RasterOp::SrcAnd);
        BitBlt(twice, p[0], p[1], 32, 32, src, p[2], p[3], RasterOp::SrcInvert);
        EXPECT_TRUE(fused == twice) << "sprite at " << p[0] << "," << p[1] << " from " << p[2] << "," << p[3];
    }
}

// Within one row: a copy that overlaps its own source still moves the pixels as they were.
TEST(RasterOps, ASurfaceOntoItselfReadsEachRowBeforeWritingIt) {
    const RasterOp ops[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert};
    for (RasterOp op : ops) {
        Surface s = Patterned(40, 40, 0x0F0F0F), before = s, expected = s;
        BitBlt(expected, 3, 2, 30, 30, before, 0, 2, op);
        BitBlt(s, 3, 2, 30, 30, s, 0, 2, op);
        EXPECT_TRUE(s == expected) << "op " << static_cast<int>(op);
    }
}

// Each channel is (a * weight + b * (15 - weight)) / 15, so weight 15 gives the first colour and 0
// the second. For 100 and 255 at weight 1 that is 3670 / 15 = 244.67, cut to 244. Dividing only
// the difference would give 245, so the order of the steps matters.
TEST(BlendColor, MixesEachChannelWithTruncatingDivision) {
    struct Case {
        uint32_t a, b;
        int weight;
        uint32_t expected;
    } cases[] = {
        {RGB(12, 34, 56), RGB(200, 100, 50), 15, RGB(12, 34, 56)},
        {RGB(12, 34, 56), RGB(200, 100, 50), 0, RGB(200, 100, 50)},
        {RGB(100, 100, 100), RGB(255, 255, 255), 1, RGB(244, 244, 244)},
        {RGB(100, 100, 100), RGB(255, 255, 255), 8, RGB(172, 172, 172)},
        {RGB(255, 0, 0), RGB(255, 255, 255), 7, RGB(255, 136, 136)},
        {RGB(0, 0, 255), RGB(0, 0, 0), 14, RGB(0, 0, 238)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColor(c.a, c.b, c.weight), c.expected) << std::hex << c.a << " " << c.b << " w" << c.weight;
}

// The sprite is drawn at (10, 20), so its white half covers columns 10 to 25 and the figure 26 to
// 41. Where the mask is white the picture must be black, because the XOR would otherwise change
// the background that the AND kept.
TEST_F(ScreenFixture, SpriteShowsBackgroundWhereTheMaskIsWhite) {
    // Tile 0: left half of the mask white (background shows), picture black there.
    auto set = std::make_shared<Surface>(32, 64);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool figure = x >= 16;
            // Zero under the white half of the mask leaves the background unchanged by the XOR.
            set->At(x, y) = figure ? RGB(200, 10, 10) : 0;
            set->At(x, 32 + y) = figure ? 0 : 0xFFFFFF;
        }
    e.Display.Tileset = set;
    DrawSprite(e, 10, 20, 0, 0, 0, 32);
    EXPECT_EQ(e.Display.ScreenBuffer.At(10, 20), Background);
    EXPECT_EQ(e.Display.ScreenBuffer.At(25, 51), Background);
    EXPECT_EQ(e.Display.ScreenBuffer.At(26, 20), RGB(200, 10, 10));
    EXPECT_EQ(e.Display.ScreenBuffer.At(41, 51), RGB(200, 10, 10));
    EXPECT_EQ(e.Display.ScreenBuffer.At(42, 20), Background) << "sprite is 32 wide";
    EXPECT_EQ(e.Display.ScreenBuffer.At(26, 52), Background) << "sprite is 32 high";
}

// Walkers are drawn first, then bouncers, then the player, and each later one covers the earlier
// ones. WalkerLast and BouncerLast are the last index in use, not counts, so 3 means four walkers.
TEST_F(ScreenFixture, ObjectsUseTheirTilesAndStatesInDrawingOrder) {
    e.Player.X = 500;
    e.Player.Y = 300;
    e.Player.Sprite = 4;
    // Screen position = map position - player + 96.
    e.Enemies.WalkerLast = 3;
    e.Enemies.Walkers = {{WalkerAt(404, 204, WalkerState::Walking, WalkerFacing::Left),
                          WalkerAt(504, 204, WalkerState::Walking, WalkerFacing::Right),
                          WalkerAt(534, 294, WalkerState::Stomped, WalkerFacing::Left),
                          WalkerAt(404, 304, WalkerState::Gone, WalkerFacing::Right)}};
    e.Enemies.BouncerLast = 2;
    // The third lies over the defeated walker and under the player.
    e.Enemies.Bouncers = {{BouncerAt(404, 404, true), BouncerAt(504, 404, false), BouncerAt(516, 304, true)}};
    DrawObjects(e);

    // The third bouncer at map (516, 304) lands at screen (112, 100). It therefore covers the
    // defeated walker at (130, 90) from x 130 to 143 and is itself covered by the player, who
    // fills 96 to 127 in both directions.
    struct Probe {
        int x, y, tile;
        const char* what;
    } probes[] = {
        {10, 10, 8, "walker facing 0"},       {110, 10, 9, "walker facing 1"},
        {150, 95, 10, "defeated walker"},     {10, 110, -1, "walker in state 0"},
        {10, 210, 7, "live bouncer"},         {110, 210, -1, "bouncer not alive"},
        {135, 110, 7, "bouncer over walker"}, {120, 110, 4, "player over bouncer"},
        {127, 127, 4, "player's last pixel"}, {128, 128, 7, "bouncer beyond the player"},
    };
    for (const Probe& p : probes) EXPECT_EQ(TileAt(p.x, p.y), p.tile) << p.what;
    // The position inside the tile follows the object's position.
    EXPECT_EQ(e.Display.ScreenBuffer.At(10, 10), Code(8, 10, 10));
    // This walker lands at (130, 90), so screen pixel (150, 95) is position (20, 5) inside its
    // tile.
    EXPECT_EQ(e.Display.ScreenBuffer.At(150, 95), Code(10, 20, 5));
    EXPECT_EQ(e.Display.ScreenBuffer.At(96, 96), Code(4, 0, 0));
}

// The walkers land at (-16, -20) and (210, 200). The first visible pixel of the clipped one must
// be (16, 20) of its tile, which shows that clipping moves the source position along with the
// destination.
TEST_F(ScreenFixture, ObjectsPartlyOffScreenAreClippedWithoutWrapping) {
    e.Player.X = 1000;
    e.Player.Y = 1000;
    e.Enemies.WalkerLast = 1;
    // 16 px off the left edge and 20 px off the top; 18 px off the right edge and 8 px off the bottom.
    e.Enemies.Walkers = {{WalkerAt(1000 - 96 - 16, 1000 - 96 - 20, WalkerState::Walking, WalkerFacing::Left),
                          WalkerAt(1000 - 96 + 210, 1000 - 96 + 200, WalkerState::Walking, WalkerFacing::Left)}};
    e.Enemies.BouncerLast = 0;
    e.Enemies.Bouncers = {{BouncerAt(1000 - 96 - 400, 1000, true)}};  // wholly outside
    DrawObjects(e);
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 0), Code(8, 16, 20));
    EXPECT_EQ(e.Display.ScreenBuffer.At(15, 11), Code(8, 31, 31));
    EXPECT_EQ(e.Display.ScreenBuffer.At(16, 0), Background);
    EXPECT_EQ(e.Display.ScreenBuffer.At(223, 223), Code(8, 13, 23));
    EXPECT_EQ(e.Display.ScreenBuffer.At(210, 200), Code(8, 0, 0));
    // Nothing comes round the other side: only the visible parts and the player changed.
    int changed = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 224; ++x) changed += TileAt(x, y) != -1;
    // 16 x 12 pixels remain of the first walker, 14 x 24 of the second, and the player is whole.
    // None of them overlap, so the areas can be added; a larger count would mean pixels appeared
    // elsewhere.
    EXPECT_EQ(changed, 16 * 12 + 14 * 24 + 32 * 32);
}

// The limit is met exactly: 32704 - 33 + 96 is 32767 and still fits, while a player at 32 gives
// 32768 and fails. The other cases apply the same rule to y and to the lower limit, where -3000 -
// 30000 + 96 is below -32768.
TEST_F(ScreenFixture, ScreenPositionsBeyondSixteenBitsFailTheFrameAtThatObject) {
    // A walker in the last column of a 1023-column map while the player is still near the left edge:
    // 32704 - PlayerX + 96 no longer fits 16 bits once PlayerX is below 33.
    struct Case {
        int16_t playerX, playerY, farX, farY;
        bool fails;
    } cases[] = {
        {64, 300, 32704, 300, false},  {33, 300, 32704, 300, false},   {32, 300, 32704, 300, true},
        {0, 300, 32704, 300, true},    {500, 0, 500, 32704, true},     {30000, 300, -3000, 300, true},
        {500, 300, 500, -32700, true}, {500, 300, 500, -32000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playerX << "," << c.playerY << " far " << c.farX << "," << c.farY);
        e.Display.ScreenBuffer = Surface(224, 224, Background);
        e.Player.X = c.playerX;
        e.Player.Y = c.playerY;
        e.Player.Sprite = 3;
        e.Enemies.WalkerLast = 1;
        // The first walker lands at the top left.
        e.Enemies.Walkers = {{WalkerAt(c.playerX - 96, c.playerY - 96, WalkerState::Walking, WalkerFacing::Left),
                              WalkerAt(c.farX, c.farY, WalkerState::Walking, WalkerFacing::Left)}};
        e.Enemies.BouncerLast = 0;
        // Lands at (192, 96), clear of the player at (96, 96), so each can be probed separately.
        e.Enemies.Bouncers = {{BouncerAt(c.playerX + 96, c.playerY, true)}};
        if (c.fails) {
            EXPECT_THROW(DrawObjects(e), state::Failure);
            // Drawing ends at the failing walker: the one before it is there, the bouncer and the player are not.
            EXPECT_EQ(TileAt(0, 0), 8);
            EXPECT_EQ(TileAt(192, 96), -1);
            EXPECT_EQ(TileAt(96, 96), -1);
        } else {
            EXPECT_NO_THROW(DrawObjects(e));
            EXPECT_EQ(TileAt(192, 96), 7);
            EXPECT_EQ(TileAt(96, 96), 3);
        }
    }
    // A dead walker and a bouncer that is not alive are not placed at all, so they cannot fail.
    e.Player.X = 0;
    e.Enemies.WalkerLast = 0;
    e.Enemies.Walkers = {{WalkerAt(32704, 0, WalkerState::Gone, WalkerFacing::Left)}};
    e.Enemies.BouncerLast = 0;
    e.Enemies.Bouncers = {{BouncerAt(32704, 0, false)}};
    EXPECT_NO_THROW(DrawObjects(e));
}

// The last valid index is the capacity minus one, so a last index equal to the capacity reaches
// one entry too far. The failure comes when that entry is reached, not before drawing starts,
// which is why the walker in the final slot is still visible.
TEST_F(ScreenFixture, EnemyTablesBeyondTheirSizeFailTheFrame) {
    e.Player.X = 500;
    e.Player.Y = 500;
    e.Enemies.WalkerLast = state::WalkerCapacity;
    e.Enemies.Walkers.fill(state::Walker{});
    e.Enemies.Walkers[state::WalkerCapacity - 1].State = WalkerState::Walking;
    e.Enemies.Walkers[state::WalkerCapacity - 1].X = 500 - 96;  // the last walker in the table lands at (0, 0)
    e.Enemies.Walkers[state::WalkerCapacity - 1].Y = 500 - 96;
    EXPECT_THROW(DrawObjects(e), state::Failure);
    EXPECT_EQ(TileAt(0, 0), 8) << "the walkers inside the table are drawn before the failure";
    EXPECT_EQ(TileAt(96, 96), -1) << "the player is not drawn";
    // A last index of -1 means no walkers, so the second failure can only come from the bouncers.
    e.Enemies.WalkerLast = -1;
    e.Enemies.BouncerLast = state::BouncerCapacity;
    EXPECT_THROW(DrawObjects(e), state::Failure);
}

// A 3 x 2 map over a tileset 150 x 24: tile 4 lies partly and tile 7 wholly outside it, tile -1
// left of it, rows 24-31 of every tile are missing, and one cell is never drawn.
struct MapFixture : ScreenFixture {
    std::shared_ptr<Surface> tileset;
    Surface predrawn{96, 64};  // what a fully pre-drawn bitmap would hold
    void SetUp() override {
        // The base set-up must run first, since it puts in its own tileset, which is then replaced
        // by the smaller one.
        ScreenFixture::SetUp();
        tileset = std::make_shared<Surface>(150, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 150; ++x) tileset->At(x, y) = Code(x / 32, x % 32, y);
        e.Display.Tileset = tileset;
        e.Display.MapPicture.Resize(3, 2);
        const int16_t tiles[2][3] = {{0, 4, 7}, {-1, 2, 0}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 2) continue;  // never drawn
                DrawMapTile(e, column, row, tiles[row][column]);
                // Tile 4 starts at x 128 and the tileset ends at 150, so 22 of its columns are
                // copied and the other ten read black.
                BitBlt(predrawn, 32 * column, 32 * row, 32, 32, *tileset, 32 * tiles[row][column], 0,
                       RasterOp::SrcCopy);
            }
    }
};

// The outer size is four more than the 96 x 64 pixels of the map in each direction, though reads
// use the inner coordinates.
TEST_F(MapFixture, MapBufferReadsExactlyLikeAPredrawnBitmap) {
    EXPECT_EQ(e.Display.MapPicture.OuterWidth(), 100);
    EXPECT_EQ(e.Display.MapPicture.OuterHeight(), 68);
    // The views include ones that miss the map altogether: from -300 the view ends at -77, from 96
    // it starts just right of the map, and from (-224, -224) it ends one pixel before it. From
    // (95, 63) the map's last pixel alone is visible.
    const int offsets[][2] = {{0, 0}, {5, 7}, {-40, -3}, {-300, 10}, {70, 50}, {95, 63}, {96, 0}, {-224, -224}};
    const RasterOp ops[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert};
    for (const auto& o : offsets) {
        for (RasterOp op : ops) {
            Surface fromMap = Patterned(224, 224, 0x3C3C3C), fromBitmap = fromMap;
            BitBlt(fromMap, 0, 0, 224, 224, e.Display.MapPicture, o[0], o[1], op);
            BitBlt(fromBitmap, 0, 0, 224, 224, predrawn, o[0], o[1], op);
            EXPECT_TRUE(fromMap == fromBitmap) << "view from " << o[0] << "," << o[1] << " op " << static_cast<int>(op);
        }
    }
}

// Every row of the buffer and a little black around it.
std::vector<uint32_t> WholeMap(const MapBuffer& map) {
    // Leaves five columns on each side and one row above and below, so that reads just outside the
    // map are compared too.
    std::vector<uint32_t> pixels(static_cast<size_t>(map.Width() + 10) * (map.Height() + 2));
    for (int y = -1; y <= map.Height(); ++y)
        map.ReadRow(-5, y, map.Width() + 10, pixels.data() + static_cast<size_t>(y + 1) * (map.Width() + 10));
    return pixels;
}

// A grid drawn through its tile rule reads as its tiles drawn one by one, and stays as drawn when
// the grid it shares is changed afterwards or a tile is drawn over one of its cells.
TEST_F(MapFixture, CellsDrawnByTheirRuleReadLikeTheirTilesDrawnOneByOne) {
    MapCells cells({5, 9, 12, 4, 7, 5}, 3);  // tiles 0, 4, 7 / -1, 2, 0 by the rule below
    const auto rule = [](int16_t cell) noexcept { return static_cast<int16_t>(cell - 5); };
    MapBuffer fromCells, oneByOne;
    fromCells.DrawCells(cells, rule);
    fromCells.SetTileset(tileset);
    oneByOne.Resize(3, 2);
    oneByOne.SetTileset(tileset);
    for (int i = 0; i < 6; ++i) oneByOne.SetTile(i % 3, i / 3, rule(cells[static_cast<size_t>(i)]));

    cells[1] = 6;
    EXPECT_EQ(fromCells.TileAt(1, 0), 4);
    EXPECT_EQ(fromCells.OuterWidth(), 100);
    EXPECT_EQ(fromCells.OuterHeight(), 68);
    EXPECT_TRUE(WholeMap(fromCells) == WholeMap(oneByOne));

    fromCells.SetTile(2, 1, 4);
    oneByOne.SetTile(2, 1, 4);
    EXPECT_EQ(fromCells.TileAt(0, 1), -1);
    EXPECT_TRUE(WholeMap(fromCells) == WholeMap(oneByOne));
}

// A row keeps its cells up to its last non-zero one; the cells after it read 0, drawn with the
// rule's tile of 0, exactly as the same grid drawn cell by cell.
TEST_F(MapFixture, ShortRowsDrawTheirStoredCellsThenTheTileOfAnEmptyCell) {
    const std::vector<int16_t> dense = {2, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2};
    const MapCells cells(dense, 4);
    ASSERT_EQ(cells.StoredCells(), 6u);
    const auto rule = [](int16_t cell) noexcept { return static_cast<int16_t>(cell + 1); };
    MapBuffer fromCells, oneByOne;
    fromCells.DrawCells(cells, rule);
    fromCells.SetTileset(tileset);
    oneByOne.Resize(4, 3);
    oneByOne.SetTileset(tileset);
    for (int i = 0; i < 12; ++i) oneByOne.SetTile(i % 4, i / 4, rule(dense[static_cast<size_t>(i)]));
    EXPECT_EQ(fromCells.TileAt(3, 0), 1);
    EXPECT_TRUE(WholeMap(fromCells) == WholeMap(oneByOne));
    // Reads that start inside a stored cell and end past the row's stored ones, by every operation.
    for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert}) {
        for (int x : {-7, 20, 50, 70, 100}) {
            Surface a = Patterned(60, 3, 0x3C3C3C), b = a;
            BitBlt(a, 0, 0, 60, 3, fromCells, x, 31, op);
            BitBlt(b, 0, 0, 60, 3, oneByOne, x, 31, op);
            EXPECT_TRUE(a == b) << "x " << x << ", op " << static_cast<int>(op);
        }
    }
}

// Rows of every stored length, over more than one run of rows that share a base, read their
// cells; a changed copy leaves the grid it was copied from alone.
TEST(MapCells, ReadsEveryCellHoweverItsRowsAreStored) {
    const int columns = 7, rows = 150;
    std::vector<int16_t> dense(static_cast<size_t>(columns) * rows, 0);
    size_t stored = 0;
    for (int r = 0; r < rows; ++r) {
        const int length = r % (columns + 1);  // 0 (an empty row) to every cell
        for (int c = 0; c < length; ++c)
            dense[static_cast<size_t>(r * columns + c)] = static_cast<int16_t>(c == length - 1 ? r % 9 + 1 : c % 3);
        stored += static_cast<size_t>(length);
    }
    const MapCells cells(dense, columns);
    EXPECT_EQ(cells.Rows(), rows);
    EXPECT_EQ(cells.size(), dense.size());
    EXPECT_EQ(cells.StoredCells(), stored);
    EXPECT_EQ(cells, dense);
    EXPECT_EQ(cells.Dense(), dense);
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(cells.Row(r).size(), static_cast<size_t>(r % (columns + 1))) << "row " << r;
        for (int c = 0; c < columns; ++c)
            ASSERT_EQ(cells.At(r, c), dense[static_cast<size_t>(r * columns + c)]) << "row " << r << ", column " << c;
    }

    MapCells changed = cells;
    changed[static_cast<size_t>(140 * columns + 6)] = 4;
    dense[static_cast<size_t>(140 * columns + 6)] = 4;
    EXPECT_EQ(changed, dense);
    EXPECT_EQ(changed.At(140, 6), 4);
    EXPECT_EQ(cells.At(140, 6), 0);
    // Stored in full rows now, still the same grid as one built from the same cells.
    EXPECT_EQ(changed.StoredCells(), dense.size());
    EXPECT_EQ(changed, MapCells(dense, columns));
    EXPECT_FALSE(changed == cells);
}

// The widest rows fill a run of rows that share a base to its last 16-bit offset.
TEST(MapCells, FullRowsOfTheWidestGridReadAcrossTheirBases) {
    const int columns = MapCells::MaxColumns, rows = 2 * static_cast<int>(MapCells::RowsPerBase) + 3;
    std::vector<int16_t> dense(static_cast<size_t>(columns) * rows);
    for (size_t i = 0; i < dense.size(); ++i) dense[i] = static_cast<int16_t>(i % 97 + 1);
    const MapCells cells(dense, columns);
    for (const int r : {0, 63, 64, 127, 128, rows - 1})
        for (const int c : {0, 1, columns - 1})
            EXPECT_EQ(cells.At(r, c), dense[static_cast<size_t>(r) * columns + c]) << "row " << r << ", column " << c;
    EXPECT_EQ(cells, dense);
}

// The spans cover a piece of one cell, exactly one cell, two pixels across the border at 32, three
// cells from 20 to 79, and both edges of the map. Each is drawn one pixel high into a patterned
// surface, so a write before, behind, above or below the span shows up as a difference.
TEST_F(MapFixture, NarrowReadsWithinAndAcrossCellsMatchThePredrawnBitmap) {
    struct Case {
        int x, width;
    } cases[] = {{5, 10}, {0, 32}, {33, 30}, {31, 2}, {20, 60}, {40, 56}, {-3, 8}, {90, 12}, {64, 1}};
    const RasterOp ops[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert};
    for (const Case& c : cases) {
        for (RasterOp op : ops) {
            for (int y : {0, 20, 40}) {
                Surface fromMap = Patterned(100, 3, 0x3C3C3C), fromBitmap = fromMap;
                BitBlt(fromMap, 2, 1, c.width, 1, e.Display.MapPicture, c.x, y, op);
                BitBlt(fromBitmap, 2, 1, c.width, 1, predrawn, c.x, y, op);
                EXPECT_TRUE(fromMap == fromBitmap)
                    << "x " << c.x << " width " << c.width << " y " << y << " op " << static_cast<int>(op);
            }
        }
    }
    // Without a tileset every drawn cell reads black.
    e.Display.MapPicture.SetTileset(nullptr);
    Surface fromMap = Patterned(100, 3, 0x3C3C3C);
    BitBlt(fromMap, 0, 0, 100, 3, e.Display.MapPicture, 10, 0, RasterOp::SrcCopy);
    EXPECT_TRUE(fromMap == Surface(100, 3, 0));
}

// The player is drawn at (96, 96), so screen pixel (x, y) shows map pixel (x + PlayerX - 96, y +
// PlayerY - 96). Checking every third pixel keeps the loop short while still touching each cell in
// view.
TEST_F(MapFixture, ViewCentresThePlayerAndShowsBlackBeyondTheMap) {
    struct Case {
        int playerX, playerY;
    } cases[] = {{96, 96}, {100, 130}, {0, 0}, {40, 10}};
    for (const Case& c : cases) {
        e.Player.X = static_cast<int16_t>(c.playerX);
        e.Player.Y = static_cast<int16_t>(c.playerY);
        DrawView(e);
        for (int y = 0; y < 224; y += 3)
            for (int x = 0; x < 224; x += 3)
                ASSERT_EQ(e.Display.ScreenBuffer.At(x, y), predrawn.Get(x + c.playerX - 96, y + c.playerY - 96))
                    << "player " << c.playerX << "," << c.playerY << " pixel " << x << "," << y;
    }
    // With the player at (96, 96) screen and map coordinates are equal, so fixed pixels can be
    // named: (40, 0) is column 8 of tile 4, while (60, 0) is its column 28, at tileset x 156 and
    // thus past the edge at 150.
    e.Player.X = 96;
    e.Player.Y = 96;
    DrawView(e);
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 0), Code(0, 0, 0));
    EXPECT_EQ(e.Display.ScreenBuffer.At(40, 0), Code(4, 8, 0));
    EXPECT_EQ(e.Display.ScreenBuffer.At(60, 0), 0u) << "tile 4 beyond the tileset's right edge";
    EXPECT_EQ(e.Display.ScreenBuffer.At(40, 50), Code(2, 8, 18));
    EXPECT_EQ(e.Display.ScreenBuffer.At(40, 60), 0u) << "below the tileset's height";
    EXPECT_EQ(e.Display.ScreenBuffer.At(10, 40), 0u) << "tile -1 lies left of the tileset";
    EXPECT_EQ(e.Display.ScreenBuffer.At(70, 40), 0u) << "a cell never drawn is black";
    EXPECT_EQ(e.Display.ScreenBuffer.At(100, 10), 0u) << "right of the map";
}

// The origin is the player's position minus 96: -32700 gives -32796 and must fail before a pixel
// is written. The lowest origin that fits must draw, and it shows black because the map is far
// away.
TEST_F(MapFixture, ViewOriginBeyondSixteenBitsFailsTheFrame) {
    e.Display.ScreenBuffer = Surface(224, 224, Background);
    e.Player.X = -32700;
    e.Player.Y = 96;
    EXPECT_THROW(DrawView(e), state::Failure);
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 0), Background);
    e.Player.X = 96;
    e.Player.Y = -32672;  // -32768 exactly still fits
    EXPECT_NO_THROW(DrawView(e));
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 0), 0u);
}

// The shift is the frame number modulo 32, so frame 65 is drawn like frame 1. The backdrop always
// moves right, and down or up with the direction; once a game is loaded its own tile is used in
// place of the built-in one.
TEST_F(ScreenFixture, MenuBackgroundScrollsOnePixelPerFrame) {
    // The menu backdrop as after a load: x 0-31 the built-in tile, x 32-63 the game's tile.
    e.Display.MenuBackdrop = Surface(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) e.Display.MenuBackdrop.At(x, y) = Code(x / 32, x % 32, y);
    struct Case {
        int frame, direction, loaded, m;
    } cases[] = {{0, 1, 0, 0}, {1, 1, 0, 1}, {1, -1, 0, 1}, {32, -1, 1, 0}, {65, 1, 1, 1}, {63, -1, 1, 31}};
    for (const Case& c : cases) {
        e.Loop.FrameCount = c.frame;
        e.GameLoaded = c.loaded != 0;
        e.Display.ScreenBuffer = Surface(224, 224, Background);
        DrawMenuBackground(e, c.direction);
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 224; ++x) {
                // The remainder of a negative number is negative in C++, so 32 is added before the
                // second modulo: x 0 with a shift of 1 gives column 31 and not -1.
                int tx = ((x - c.m) % 32 + 32) % 32, ty = ((y - c.direction * c.m) % 32 + 32) % 32;
                ASSERT_EQ(e.Display.ScreenBuffer.At(x, y), Code(c.loaded, tx, ty))
                    << "frame " << c.frame << " direction " << c.direction << " at " << x << "," << y;
            }
    }
}

// A backdrop without the whole tile (narrower or lower than it) gives black where the tile is missing.
TEST_F(ScreenFixture, MenuBackgroundOfAPartTileIsBlackBeyondIt) {
    struct Case {
        int width, height, frame, direction;
    } cases[] = {{40, 32, 5, 1}, {64, 20, 7, -1}, {50, 10, 31, 1}};
    for (const Case& c : cases) {
        e.Display.MenuBackdrop = Surface(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) e.Display.MenuBackdrop.At(x, y) = Code(x / 32, x % 32, y);
        e.Loop.FrameCount = c.frame;
        e.GameLoaded = true;
        e.Display.ScreenBuffer = Surface(224, 224, Background);
        DrawMenuBackground(e, c.direction);
        const int m = c.frame % 32;
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 224; ++x) {
                int tx = ((x - m) % 32 + 32) % 32, ty = ((y - c.direction * m) % 32 + 32) % 32;
                bool inside = 32 + tx < c.width && ty < c.height;
                ASSERT_EQ(e.Display.ScreenBuffer.At(x, y), inside ? Code(1, tx, ty) : 0u)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
}

// Comparing the whole set of colours proves that both greys occur and that no third one does. The
// spots and row counts then fix the pattern without repeating the entire tile.
TEST(BuiltInBackgroundTile, IsTheStoneWallInTwoGreys) {
    Surface tile = BuiltInBackgroundTile();
    ASSERT_EQ(tile.Width(), 32);
    ASSERT_EQ(tile.Height(), 32);
    const uint32_t dark = RGB(231, 231, 231), light = RGB(251, 251, 251);
    std::set<uint32_t> colors(tile.Pixels().begin(), tile.Pixels().end());
    EXPECT_EQ(colors, (std::set<uint32_t>{dark, light}));
    struct Spot {
        int x, y;
        uint32_t color;
    } spots[] = {{0, 0, light},  {1, 0, dark},    {19, 0, light}, {20, 0, dark},   {31, 0, dark},
                 {5, 1, light},  {17, 1, light},  {1, 4, dark},   {2, 4, light},   {31, 4, light},
                 {16, 10, dark}, {26, 10, dark},  {0, 12, dark},  {14, 12, light}, {26, 22, dark},
                 {0, 30, dark},  {29, 30, light}, {0, 31, light}, {31, 31, dark}};
    for (const Spot& s : spots) EXPECT_EQ(tile.At(s.x, s.y), s.color) << s.x << "," << s.y;
    // Horizontal joints: rows 10 and 22 are light but for the one or two stones crossing them.
    auto darkCount = [&](int y) {
        int n = 0;
        // The comparison binds tighter than +=, so each dark pixel adds one.
        for (int x = 0; x < 32; ++x) n += tile.At(x, y) == dark;
        return n;
    };
    EXPECT_EQ(darkCount(10), 2);
    EXPECT_EQ(darkCount(22), 1);
    EXPECT_EQ(darkCount(28), 3);
}

// The corners are sorted on each axis separately before filling, so their order does not matter
// and the larger edge stays outside. From y 180 to 179 this fills row 179 alone, and two equal x
// values fill nothing.
TEST_F(ScreenFixture, FillBoxCoversSmallerToLargerCornerExcludingTheLarger) {
    struct Case {
        int x1, y1, x2, y2;
        int left, top, right, bottom;  // expected, right and bottom excluded
    } cases[] = {
        {0, 139, 224, 140, 0, 139, 224, 140},      // a one-pixel border line
        {0, 140, 224, 200, 0, 140, 224, 200},      // the band
        {0, 180, 224, 179, 0, 179, 224, 180},      // corners in reverse order
        {30, 40, 10, 20, 10, 20, 30, 40},          // both axes reversed
        {-10, -5, 5, 3, 0, 0, 5, 3},               // clipped at the top left
        {220, 210, 400, 300, 220, 210, 224, 224},  // clipped at the bottom right
        {50, 50, 50, 80, 0, 0, 0, 0},              // no width: nothing
    };
    for (const Case& c : cases) {
        e.Display.ScreenBuffer = Surface(224, 224, Background);
        FillBox(e, c.x1, c.y1, c.x2, c.y2, RGB(1, 2, 3));
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 224; ++x) {
                bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(e.Display.ScreenBuffer.At(x, y), inside ? RGB(1, 2, 3) : Background)
                    << "box " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
            }
    }
}

// The colour passed in draws the outline, while the interior takes e.Display.FillColor. The box
// reaches from 5 before the centre to 4 behind it, so a centre of (80, 130) gives columns 75 to 84
// and rows 125 to 134.
TEST_F(ScreenFixture, DiscIsRoundTenPixelsAcrossWithOutlineAndFill) {
    e.Display.FillColor = RGB(0, 200, 0);
    FillDisc(e, 80, 130, RGB(200, 0, 0));
    // Row widths from the top of the 10 x 10 box at (75, 125).
    const int widths[10] = {4, 8, 8, 10, 10, 10, 10, 8, 8, 4};
    for (int row = 0; row < 10; ++row) {
        int n = 0, first = -1;
        for (int x = 70; x < 90; ++x)
            if (e.Display.ScreenBuffer.At(x, 125 + row) != Background) {
                ++n;
                if (first < 0) first = x;
            }
        EXPECT_EQ(n, widths[row]) << "row " << row;
        // A row of width 4 starts at 78 and one of width 10 at 75. Checking both start and count
        // catches a row that has the right width but is shifted, and the scan from 70 to 89 would
        // notice pixels outside the box.
        EXPECT_EQ(first, 80 - widths[row] / 2) << "row " << row << " is centred";
    }
    EXPECT_EQ(e.Display.ScreenBuffer.At(80, 124), Background);
    EXPECT_EQ(e.Display.ScreenBuffer.At(80, 135), Background);
    EXPECT_EQ(e.Display.ScreenBuffer.At(75, 130), RGB(200, 0, 0)) << "outline at the left";
    EXPECT_EQ(e.Display.ScreenBuffer.At(78, 125), RGB(200, 0, 0)) << "outline at the top";
    EXPECT_EQ(e.Display.ScreenBuffer.At(80, 130), RGB(0, 200, 0)) << "interior in the fill colour";
    EXPECT_EQ(e.Display.ScreenBuffer.At(77, 127), RGB(0, 200, 0));

    // At the corner of the buffer it is clipped; nothing appears on the far sides.
    e.Display.ScreenBuffer = Surface(224, 224, Background);
    // Half of the box lies at negative positions here, and those pixels must be dropped rather
    // than carried over to the opposite edges.
    FillDisc(e, 0, 0, RGB(200, 0, 0));
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 0), RGB(0, 200, 0));
    for (int i = 0; i < 224; ++i) {
        EXPECT_EQ(e.Display.ScreenBuffer.At(223, i), Background);
        EXPECT_EQ(e.Display.ScreenBuffer.At(i, 223), Background);
    }
}

// The rectangle holds the source position, the screen position and the size, in that order. Source
// x 40 is column 8 of tile 1, and the last pixel copied is 19 columns and 9 rows further on. Index
// 16 is the last one accepted.
TEST_F(ScreenFixture, SkinRectAndTilesetPictureCopyFromTheTileset) {
    e.Game.SkinRects[16] = {40, 5, 100, 150, 20, 10};
    DrawSkinRect(e, 16);
    EXPECT_EQ(e.Display.ScreenBuffer.At(100, 150), Code(1, 8, 5));
    EXPECT_EQ(e.Display.ScreenBuffer.At(119, 159), Code(1, 27, 14));
    EXPECT_EQ(e.Display.ScreenBuffer.At(120, 150), Background);
    EXPECT_EQ(e.Display.ScreenBuffer.At(100, 160), Background);
    EXPECT_THROW(DrawSkinRect(e, 17), state::Failure);
    EXPECT_THROW(DrawSkinRect(e, -1), state::Failure);

    // Fills the whole screen from tileset column 64 on, so the right edge shows column 287, which
    // is column 31 of tile 8.
    DrawTilesetPicture(e, 64, 0);
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 0), Code(2, 0, 0));
    EXPECT_EQ(e.Display.ScreenBuffer.At(223, 31), Code(8, 31, 31));
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 40), 0u) << "below the coded row: the tileset's black";
    EXPECT_EQ(e.Display.ScreenBuffer.At(223, 223), 0u) << "outside the tileset reads black";
}

// Keeps a copy of each presented picture, so a test can compare it after the screen buffer has
// changed. The other calls do nothing or report an open, active window.
struct RecordingWindow : platform::Window {
    std::vector<Surface> presented;
    void PumpEvents() override {}
    void SetCloseHandler(std::function<bool()>) override {}
    void Present(const Surface& picture) override { presented.push_back(picture); }
    void SetTitle(const std::string&) override {}
    bool IsActive() override { return true; }
    void Show() override {}
    void Close() override {}
    bool IsOpen() const override { return true; }
    void RequestClose() override {}
};

// Without a text service or a window these calls must neither fail nor touch the buffer. One pixel
// is changed before the second present, so that the picture received is recognisably the current
// buffer and not a plain background.
TEST_F(ScreenFixture, MissingServicesDrawNothingAndPresentGoesToTheWindow) {
    DrawText(e, 10, 10, 16, 0xFFFFFF, "Time:1");
    DrawOutlinedText(e, 10, 10, 16, 0, 0xFFFFFF, "Time:1");
    PresentFrame(e);
    EXPECT_TRUE(e.Display.ScreenBuffer == Surface(224, 224, Background));

    RecordingWindow window;
    e.io.window = &window;
    e.Display.ScreenBuffer.At(3, 4) = RGB(9, 9, 9);
    PresentFrame(e);
    ASSERT_EQ(window.presented.size(), 1u);
    EXPECT_TRUE(window.presented[0] == e.Display.ScreenBuffer);
}

}  // namespace
}  // namespace lf::core
