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

}  // namespace

TEST_P(RenderMapTest, DemoGameMatchesItsReference) {
    const std::string name = GetParam();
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
    ASSERT_TRUE(lf::game::RenderMap(e, out.string()));
    fs::path reference = fs::path(LEAPFORGE_FIXTURES) / "renders" / (name + ".png");
    if (std::getenv("LEAPFORGE_UPDATE_RENDERS")) fs::copy_file(out, reference, fs::copy_options::overwrite_existing);

    lf::core::Surface rendered, kept;
    ASSERT_TRUE(backend.images.Load(out.string(), rendered));
    ASSERT_TRUE(backend.images.Load(reference.string(), kept)) << reference;
    EXPECT_EQ(rendered.Width(), 32 * e.Game.Columns());
    EXPECT_EQ(rendered.Height(), 32 * e.Game.Rows());
    EXPECT_TRUE(rendered == kept) << "render of " << name << " differs from " << reference;
}

INSTANTIATE_TEST_SUITE_P(Games, RenderMapTest, ::testing::Values("1-meadow", "2-caverns", "3-tower"),
                         [](const auto& info) { return std::string(info.param).substr(2); });
