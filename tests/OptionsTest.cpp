#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/Random.h"
#include "core/Screen.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/KeyScript.h"
#include "shell/Options.h"
#include "shell/Runner.h"
#include "shell/Startup.h"
#include "support/TempDir.h"

using namespace lf::shell;

TEST(Options, RunnerOptionsAndArgumentText) {
    Options o = ParseOptions({"--headless", "--frames", "40", "--screenshot", "12:a.png", "--seed", "7", "/develop"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 40);
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].first, 12);
    EXPECT_EQ(o.screenshots[0].second, "a.png");
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.commandLine, "/develop");
}

TEST(Options, BadValuesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--scale", "9"}, {"--scale", "0"}, {"--frames"}, {"--screenshot", "x.png"}, {"--bogus"}}) {
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << args[0];
    }
}

TEST(KeyScript, NamesCodesAndComments) {
    std::istringstream in("# header\n3 Space down\n4 32 up  # trailing\n\n10 left down\n11 Z up\n12 7 down\n");
    auto events = ParseKeyScript(in);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].key, 32);
    EXPECT_TRUE(events[0].down);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].key, 37);
    EXPECT_EQ(events[3].key, 'Z');
    EXPECT_EQ(events[4].key, '7');
}

TEST(KeyScript, MalformedLineNamesItsNumber) {
    std::istringstream in("1 Space down\n2 Space sideways\n");
    try {
        ParseKeyScript(in);
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos);
    }
}

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The runner options as a hidden harness relies on them, over the title menu without a game:
// FrameCount starts at 0 there and the background scrolls one pixel per frame.
TEST(RunnerOptions, FramesInputTraceAndScreenshotsCountTurnsAsTheLoopDoes) {
    lf::testing::TempDir temp;
    const fs::path dir = temp.path();
    fs::create_directories(dir / "system");
    {
        std::ofstream(dir / "keys.txt") << "3 Down down\n4 Down up\n";
    }
    Options options = ParseOptions({"--headless", "--frames", "6", "--input", (dir / "keys.txt").string(), "--trace",
                                    (dir / "t.jsonl").string(), "--sound-log", (dir / "s.log").string(),
                                    "--screenshot", "1:" + (dir / "one.png").string(), "--screenshot",
                                    "4:" + (dir / "four.png").string(), "--system-dir", (dir / "system").string()});
    lf::platform::HeadlessBackend backend{lf::platform::BackendOptions{}};
    lf::core::SeededRandom random(1);
    lf::state::Engine e;
    e.SystemDir = options.systemDir;
    e.io = backend.GetServices();
    e.io.random = &random;
    {
        Runner runner(e, options);
        Main(e, options, runner.Hooks());
    }

    // Six turns ran, traced after their frame procedures with the FrameCount they ran under;
    // the seventh turn delivered the close request and quit without a trace line.
    auto trace = Lines(dir / "t.jsonl");
    ASSERT_EQ(trace.size(), 6u);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(trace[f].rfind("{\"frame\": " + std::to_string(f) + ",", 0), 0u) << trace[f];
    // The Down pressed for frame 3 is seen in frame 3 (the key was up before, so the start-up
    // hold-back has been reset), not a frame early or late.
    EXPECT_NE(trace[2].find("\"cursor\": 0,"), std::string::npos);
    EXPECT_NE(trace[3].find("\"cursor\": 2,"), std::string::npos);

    auto sounds = Lines(dir / "s.log");
    ASSERT_EQ(sounds.size(), 2u + 1u + 9u);
    EXPECT_EQ(sounds[2], "3\tplay SFX_SystemMenuSelect from 0");
    EXPECT_EQ(sounds[3], "6\tclose SFX_Jump");  // the quit sequence, in the turn after the sixth
    EXPECT_EQ(sounds.back(), "6\tclose SFX_SystemMenuAccept");

    // Each screenshot holds the picture drawn in its own frame: the stone tile shifted by that frame.
    const lf::core::Surface tile = lf::core::BuiltInBackgroundTile();
    for (auto [frame, name] : {std::pair{1, "one.png"}, std::pair{4, "four.png"}}) {
        lf::core::Surface shot;
        ASSERT_TRUE(backend.images.Load((dir / name).string(), shot)) << name;
        ASSERT_EQ(shot.Width(), 224);
        int mismatches = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                mismatches += shot.At(x, y) != tile.At((x - frame + 32) % 32, (y - frame + 32) % 32);
        EXPECT_EQ(mismatches, 0) << name;
    }
}
