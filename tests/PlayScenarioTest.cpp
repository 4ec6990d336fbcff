// Fixture games played through the headless program with key scripts; the trace is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/Scenario.h"

namespace {

using lf::testing::Invocation;
using lf::testing::Mode;
using lf::testing::RunResult;
using lf::testing::Scenario;
using lf::testing::Turn;

void WriteGame(const Scenario& s, const std::vector<std::string>& rows, int timeLimit = 2000) {
    s.WriteGame("Scenario", rows, timeLimit);
}

// The game played at once, seed 1; key events as "FRAME KEY down|up" lines, frames counting from 100.
RunResult Play(const Scenario& s, const std::string& keys, int frames) {
    Invocation invocation;
    invocation.frames = frames;
    invocation.keys = keys;
    invocation.seed = 1;
    invocation.args = {"--play", s.game().string()};
    RunResult run = s.Run(invocation);
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
}

std::vector<Turn> PlayTurns(const Scenario& s, const std::string& keys, int frames) {
    return Play(s, keys, frames).trace.turns;
}

// 16 x 12 cells with a floor in row 8; the start is in row 7 at the given column.
std::vector<std::string> Flat(int startColumn = 5) {
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[8] = std::string(16, '#');
    rows[7][static_cast<size_t>(startColumn)] = 'S';
    return rows;
}

TEST(PlayScenario, RunningBrakingAndBothKeys) {
    Scenario s;
    WriteGame(s, Flat(4));
    auto rows =
        PlayTurns(s, "100 Right down\n106 Right up\n106 Left down\n112 Right down\n116 Left up\n116 Right up\n", 20);
    ASSERT_GE(rows.size(), 20u);
    std::vector<int> speeds;
    for (const Turn& r : rows) speeds.push_back(r.sx);
    // right: 1 2 3 4 4 4; left: 3 2 1 0 -1 -2; both: -1 0 0 0; none: 0 ...
    EXPECT_EQ(std::vector<int>(speeds.begin(), speeds.begin() + 16),
              (std::vector<int>{1, 2, 3, 4, 4, 4, 3, 2, 1, 0, -1, -2, -1, 0, 0, 0}));
}

TEST(PlayScenario, JumpHeightLowCeilingAndTheGroundedFrames) {
    {
        Scenario s;
        WriteGame(s, Flat());
        auto rows = PlayTurns(s, "110 Space down\n111 Space up\n", 60);
        int lowest = 10000, jumpFrame = -1;
        for (const Turn& r : rows) {
            lowest = std::min(lowest, r.y);
            if (jumpFrame < 0 && r.sy < 0) jumpFrame = r.frame;
        }
        EXPECT_EQ(lowest, 224 - 120);
        // The key is seen at frame 110 or, when the player is airborne in its standing cycle, refused.
        ASSERT_GE(jumpFrame, 110);
        const Turn& before = rows[static_cast<size_t>(jumpFrame - 100 - 1)];
        EXPECT_FALSE(before.air) << "a jump starts only after a grounded frame";
        EXPECT_EQ(rows.back().y, 224);
    }
    {
        Scenario s;
        auto map = Flat();
        map[6][5] = '#';
        WriteGame(s, map);
        RunResult run = Play(s, "104 Space down\n", 30);
        for (const Turn& r : run.trace.turns) EXPECT_GE(r.sy, 0) << "frame " << r.frame;
        for (const auto& sound : run.sounds) EXPECT_NE(sound.command, "play SFX_Jump from 0");
    }
}

TEST(PlayScenario, PullInFromTheLeftAndWalkingOffALedge) {
    Scenario s;
    auto map = Flat(0);
    for (size_t c = 9; c < 16; ++c) map[8][c] = '.';
    map[11] = std::string(16, '#');
    WriteGame(s, map);
    auto rows = PlayTurns(s, "104 Right down\n", 80);
    ASSERT_GE(rows.size(), 80u);
    EXPECT_EQ(rows[0].x, 32);
    EXPECT_EQ(rows[1].x, 64);
    EXPECT_EQ(rows[2].x, 96);
    // The floor ends at x 287: the jump cell shows from the third frame after the last landing.
    size_t lastLanding = 0, firstFallPose = 0;
    for (size_t f = 0; f < rows.size(); ++f) {
        if (rows[f].y == 224 && !rows[f].air) lastLanding = f;
        if (rows[f].y > 224 && rows[f].pose == 2) {
            firstFallPose = f;
            break;
        }
    }
    ASSERT_GT(lastLanding, 0u);
    EXPECT_EQ(firstFallPose, lastLanding + 3);
    EXPECT_EQ(rows[firstFallPose - 1].pose, 0);
    // It lands on the bottom margin (row 8, y 256) above the floor of row 11.
    EXPECT_EQ(rows.back().y, 256);
}

TEST(PlayScenario, WalkersMove2Or3PixelsAFrameAndTurnAtWallsAndGaps) {
    Scenario s;
    std::vector<std::string> map(12, std::string(32, '.'));
    map[4][30] = 'S';  // the player stands apart on a ledge
    map[5] = "...........................#####";
    map[7] = "W.#W.W....W.W...#.W..W..W.W.....";
    map[8] = "###########.####################";
    WriteGame(s, map);
    auto rows = PlayTurns(s, "", 200);
    ASSERT_GE(rows.size(), 200u);
    const size_t count = 9;
    ASSERT_EQ(rows[0].walkers.size(), count);
    std::set<int> sizes;
    int turns = 0;
    for (size_t f = 1; f < rows.size(); ++f) {
        for (size_t w = 1; w < count; ++w) {
            int dx = rows[f].walkers[w].x - rows[f - 1].walkers[w].x;
            EXPECT_TRUE(std::abs(dx) == 2 || std::abs(dx) == 3) << "walker " << w << " frame " << rows[f].frame;
            sizes.insert(std::abs(dx));
            turns += rows[f].walkers[w].facing != rows[f - 1].walkers[w].facing;
            // The walls at columns 2 and 16, the gap at column 11 and the right edge keep them in.
            int x = rows[f].walkers[w].x;
            EXPECT_TRUE(x > 64 && x <= 1028 - 66 + 3) << "walker " << w << " at " << x;
        }
        // The first walker spawned in column 0 trembles there.
        EXPECT_LE(std::abs(rows[f].walkers[0].x), 3);
    }
    EXPECT_EQ(sizes, (std::set<int>{2, 3}));
    EXPECT_GT(turns, 4);
}

TEST(PlayScenario, StompingAWalkerBouncesThePlayer) {
    Scenario s;
    std::vector<std::string> map(12, std::string(16, '.'));
    map[3][6] = 'S';
    map[7] = "#....#W#.......#";  // the walker is held between two walls
    map[8] = "################";
    WriteGame(s, map);
    RunResult run = Play(s, "", 40);
    const auto& rows = run.trace.turns;
    size_t stomp = 0;
    for (size_t f = 0; f < rows.size() && !stomp; ++f)
        if (rows[f].walkers[0].state == 2) stomp = f;
    ASSERT_GT(stomp, 0u) << "the falling player meets the walker";
    EXPECT_EQ(rows[stomp].sy, -10);
    EXPECT_TRUE(rows[stomp].air);
    EXPECT_EQ(rows[stomp].mode, Mode::Play);
    EXPECT_TRUE(run.Played("play SFX_Enemy from 0", rows[stomp].frame)) << run.soundLog;
}

TEST(PlayScenario, TimeUpWinsOverTheGoalOfTheSameFrameAndALimitOf0EndsAtOnce) {
    auto map = Flat(4);
    map[7][8] = 'G';
    int goalFrame = 0;
    {
        Scenario s;
        WriteGame(s, map);
        auto rows = PlayTurns(s, "100 Right down\n", 40);
        for (const Turn& r : rows) {
            if (r.mode == Mode::Goal) {
                goalFrame = r.frame;
                break;
            }
        }
        ASSERT_GT(goalFrame, 100);
    }
    struct Case {
        int limit;
        Mode mode;
    };
    // Frame 100 + T is the one in which time runs out.
    for (Case c : {Case{goalFrame - 100 + 1, Mode::Goal}, Case{goalFrame - 100, Mode::TimeUp}}) {
        SCOPED_TRACE(c.limit);
        Scenario s;
        WriteGame(s, map, c.limit);
        auto rows = PlayTurns(s, "100 Right down\n", goalFrame - 100 + 1);
        ASSERT_EQ(rows.back().frame, goalFrame);
        EXPECT_EQ(rows.back().mode, c.mode);
        EXPECT_EQ(rows[rows.size() - 2].mode, Mode::Play);
    }
    Scenario zero;
    WriteGame(zero, Flat(), 0);
    auto rows = PlayTurns(zero, "", 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].mode, Mode::TimeUp);
    EXPECT_EQ(rows[0].time, -1);
}

TEST(PlayScenario, AFrameReadingOutsideTheGridIsSkippedAndTheNextRuns) {
    Scenario s;
    WriteGame(s, Flat(15));
    auto rows = PlayTurns(s, "100 Right down\n101 Right up\n101 Left down\n", 6);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_TRUE(rows[0].failed);
    EXPECT_EQ(rows[0].time, 2000);  // the count-down of that frame was skipped
    EXPECT_TRUE(rows[1].failed);
    EXPECT_FALSE(rows[2].failed);
    EXPECT_EQ(rows[2].x, 480);
    EXPECT_EQ(rows[2].time, 1999);
}

}  // namespace
