#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "shell/Trace.h"

namespace fs = std::filesystem;
using lf::shell::TraceLine;

namespace {

// The line of a frame that ran to its end, as every trace so far has written it.
const std::string RanThrough =
    "{\"frame\": 7, \"mode\": 1, \"failed\": false, \"loaded\": 0, \"cursor\": 0, \"x\": 0, \"y\": 0, \"sx\": 0, "
    "\"sy\": 0, \"air\": false, \"pose\": 0, \"pframe\": 0, \"time\": 0, \"walkers\": [], \"bouncers\": []}";

// RanThrough with `failed` in place of its false.
std::string WithFailed(const std::string& failed) {
    std::string line = RanThrough;
    const std::string field = "\"failed\": false";
    return line.replace(line.find(field), field.size(), "\"failed\": " + failed);
}

}  // namespace

TEST(Trace, AFrameThatRanThroughKeepsItsLine) {
    lf::state::Engine e;
    EXPECT_EQ(TraceLine(e, 7, std::nullopt), RanThrough);
}

TEST(Trace, AFailedFrameCarriesItsMessageAsAJsonString) {
    lf::state::Engine e;
    struct Case {
        std::string message, json;
    } cases[] = {
        {"division by zero: AnimInterval is 0", "\"division by zero: AnimInterval is 0\""},
        {"a \"quoted\" name\\path", "\"a \\\"quoted\\\" name\\\\path\""},
        {"line\nbreak\x01", "\"line\\nbreak\\u0001\""},
        {"5 \xEF\xBC\x9A \xE3\x82\xBF\xE3\x82\xA4\xE3\x83\xAB",
         "\"5 \xEF\xBC\x9A \xE3\x82\xBF\xE3\x82\xA4\xE3\x83\xAB\""},
        {"", "\"\""},  // still a failure, not false
    };
    for (const Case& c : cases) EXPECT_EQ(TraceLine(e, 7, c.message), WithFailed(c.json)) << c.message;
}

// The program run on a game whose AnimInterval is 0: every walking frame divides by zero there.
TEST(Trace, WalkingWithAnimIntervalZeroFailsThoseFramesAndTheLoopGoesOn) {
    lf::testing::TempDir dir;
    const fs::path game = fs::path(LEAPFORGE_FIXTURES) / "play" / "anim-interval-zero.lfa";
    std::ofstream(dir.path() / "keys.txt") << "102 Right down\n104 Right up\n";
    const fs::path trace = dir.path() / "t.jsonl";
    std::string command = std::string("\"") + LEAPFORGE_BINARY + "\" --headless --frames 10 --input \"" +
                          (dir.path() / "keys.txt").string() + "\" --trace \"" + trace.string() +
                          "\" --seed 1 --system-dir \"" + (dir.path() / "system").string() + "\" --play \"" +
                          game.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u);
    const std::string ranThrough = "\"failed\": false, ";
    const std::string failed = "\"failed\": \"division by zero: AnimInterval is 0\", ";
    for (size_t i = 0; i < lines.size(); ++i) {
        const int frame = 100 + static_cast<int>(i);
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].rfind("{\"frame\": " + std::to_string(frame) + ", \"mode\": 3, ", 0), 0u);
        // The right key walks at 102 and 103; from 104 the player stands again.
        const bool walking = frame == 102 || frame == 103;
        EXPECT_NE(lines[i].find(walking ? failed : ranThrough), std::string::npos);
    }
    // The failing step comes after the move: the player moved on while those frames failed.
    EXPECT_NE(lines[3].find("\"x\": 163, "), std::string::npos);
}
