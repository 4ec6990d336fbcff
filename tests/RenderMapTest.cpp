#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GameFixtures.h"
#include "game/LoadGame.h"
#include "game/RenderMap.h"
#include "platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;

namespace {

// Each demo game as the map buffer shows it, compared with the picture kept beside the tests.
// LEAPFORGE_UPDATE_RENDERS=1 rewrites the kept pictures after a deliberate change of a game.
class RenderMapTest : public ::testing::TestWithParam<const char*> {};

// The demo game `name` rendered (with or without its objects) against the picture kept as
// renders/NAME.png or renders/NAME-objects.png.
void ExpectRenderMatches(const std::string& name, bool objects) {
    fs::path games = fs::path(LEAPFORGE_SOURCE_DIR) / "games" / name;
    fs::path lfa;
    for (const auto& entry : fs::directory_iterator(games))
        if (entry.path().extension() == ".lfa") lfa = entry.path();
    ASSERT_FALSE(lfa.empty()) << games;

    lf::testing::TempDir temp;
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    lf::state::Engine e;
    e.io = backend.GetServices();
    auto outcome = lf::game::LoadGameOutcome(e, lfa.string());
    ASSERT_EQ(outcome.result, lf::game::LoadOutcome::Loaded) << outcome.boxText;

    fs::path out = temp.path() / "map.png";
    ASSERT_TRUE(lf::game::RenderMap(e, out.string(), objects));
    fs::path reference = fs::path(LEAPFORGE_FIXTURES) / "renders" / (name + (objects ? "-objects" : "") + ".png");
    if (std::getenv("LEAPFORGE_UPDATE_RENDERS")) fs::copy_file(out, reference, fs::copy_options::overwrite_existing);

    lf::core::Surface rendered, kept;
    ASSERT_TRUE(backend.images.Load(out.string(), rendered));
    ASSERT_TRUE(backend.images.Load(reference.string(), kept)) << reference;
    EXPECT_EQ(rendered.Width(), 32 * e.Game.Columns());
    EXPECT_EQ(rendered.Height(), 32 * e.Game.Rows());
    EXPECT_TRUE(rendered == kept) << "render of " << name << " differs from " << reference;
}

TEST_P(RenderMapTest, DemoGameMatchesItsReference) { ExpectRenderMatches(GetParam(), false); }

TEST_P(RenderMapTest, DemoGameWithObjectsMatchesItsReference) { ExpectRenderMatches(GetParam(), true); }

// Each object cell's frame in its colour, the sprites over the empty tile, and nothing without
// --objects. Tiles are flat colours (TileColor), so every pixel tells what was drawn.
TEST(RenderMapObjects, EachObjectCellIsFramedAndItsSpriteDrawn) {
    using namespace lf::game;
    using lf::testing::TileColor;
    lf::testing::TempDir temp;
    lf::testing::WriteFile(temp / "g" / "game.lfa",
                           lf::testing::Game({"0202020202", "0001040506", "0202020202"}, "Objects"));
    lf::testing::WriteTileset(temp / "g" / "tiles.bmp");
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    lf::state::Engine e;
    e.io = backend.GetServices();
    ASSERT_EQ(LoadGameOutcome(e, (temp / "g" / "game.lfa").string()).result, LoadOutcome::Loaded);

    const lf::core::Surface plain = MapOverview(e, false);
    const lf::core::Surface drawn = MapOverview(e, true);
    struct Case {
        int column;
        uint32_t frame, inside;  // inside: white masks keep the empty tile, and the sprite goes over it by XOR
    } cases[] = {
        {1, StartFrameColor, TileColor(11) ^ TileColor(0)},    // the player's standing sprite
        {2, BouncerFrameColor, TileColor(11) ^ TileColor(7)},  // x 224
        {3, WalkerFrameColor, TileColor(11) ^ TileColor(8)},   // x 256
        {4, GoalFrameColor, TileColor(14)},                    // the goal tile itself
    };
    for (const Case& c : cases) {
        const int x = 32 * c.column, y = 32;
        EXPECT_EQ(drawn.At(x, y), c.frame) << "corner of column " << c.column;
        EXPECT_EQ(drawn.At(x + 31, y + 31), c.frame) << "far corner of column " << c.column;
        EXPECT_EQ(drawn.At(x + 16, y + 16), c.inside) << "middle of column " << c.column;
        EXPECT_NE(plain.At(x, y), c.frame) << "column " << c.column << " framed without objects";
    }
    EXPECT_EQ(drawn.At(16, 48), plain.At(16, 48)) << "an empty cell changed";
    EXPECT_EQ(drawn.At(16, 16), TileColor(12)) << "a wall changed";
}

INSTANTIATE_TEST_SUITE_P(Games, RenderMapTest, ::testing::Values("1-meadow", "2-caverns", "3-tower"),
                         [](const auto& info) { return std::string(info.param).substr(2); });

}  // namespace
