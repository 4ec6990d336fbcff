#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "play/PlayerMotion.h"
#include "state/Checked.h"
#include "support/EngineFixture.h"

namespace lf {
namespace {

using lf::testing::EngineFixture;

// 16 x 12 cells, a floor in row 8; a player standing on it has PlayerY 224.
std::vector<std::string> FlatMap() {
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[8] = std::string(16, '#');
    return rows;
}

struct Motion : EngineFixture {
    explicit Motion(const std::vector<std::string>& rows = FlatMap()) : EngineFixture(rows) {
        Place(160, 224);
        e.Player.InAir = false;
        e.Player.Facing = lf::state::PlayerFacing::Right;
    }
    void Step(bool controlled = true) {
        play::MovePlayer(e, controlled);
        ++e.Loop.FrameCount;
    }
};

TEST(PlayerMotion, CellAtTruncatesTowardZeroAndFailsOutsideTheGrid) {
    Motion m;
    m.e.Game.MapData[0] = 7;             // row 0, column 0
    m.e.Game.MapData[11 * 16 + 15] = 9;  // last row, last column
    struct Case {
        int px, py;
        std::optional<int16_t> cell;
    };
    const Case cases[] = {
        {0, 0, 7},
        {-1, 0, 7},
        {-31, -31, 7},
        {31, 31, 7},
        {511, 383, 9},
        {-32, 0, std::nullopt},
        {0, -32, std::nullopt},
        {512, 0, std::nullopt},
        {0, 384, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py);
        if (c.cell)
            EXPECT_EQ(play::CellAt(m.e, c.px, c.py), *c.cell);
        else
            EXPECT_THROW(play::CellAt(m.e, c.px, c.py), state::Failure);
    }
}

TEST(PlayerMotion, RunningAndBrakingSpeeds) {
    Motion m;
    std::vector<int> speeds;
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Right]);
    for (int i = 0; i < 6; ++i) {
        m.Step();
        speeds.push_back(m.e.Player.SpeedX);
    }
    EXPECT_EQ(m.e.Player.X, 160 + 1 + 2 + 3 + 4 + 4 + 4);
    EXPECT_EQ(m.e.Player.Facing, lf::state::PlayerFacing::Right);
    m.Up(m.e.Settings.Keys[lf::state::KeyRole::Right]);
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Left]);
    for (int i = 0; i < 6; ++i) {
        m.Step();
        speeds.push_back(m.e.Player.SpeedX);
    }
    EXPECT_EQ(speeds, (std::vector<int>{1, 2, 3, 4, 4, 4, 3, 2, 1, 0, -1, -2}));
    EXPECT_EQ(m.e.Player.Facing, lf::state::PlayerFacing::Left);
}

TEST(PlayerMotion, BothKeysBrakeLikeNone) {
    for (bool both : {false, true}) {
        SCOPED_TRACE(both ? "both keys" : "no key");
        Motion m;
        m.e.Player.SpeedX = -3;
        m.e.Player.Walking = true;
        if (both) {
            m.Down(m.e.Settings.Keys[lf::state::KeyRole::Left]);
            m.Down(m.e.Settings.Keys[lf::state::KeyRole::Right]);
        }
        std::vector<int> speeds;
        for (int i = 0; i < 4; ++i) {
            m.Step();
            speeds.push_back(m.e.Player.SpeedX);
        }
        EXPECT_EQ(speeds, (std::vector<int>{-2, -1, 0, 0}));
        EXPECT_FALSE(m.e.Player.Walking);
        EXPECT_EQ(m.e.Player.Facing, lf::state::PlayerFacing::Right);
    }
}

TEST(PlayerMotion, JumpRises120PixelsOver15FramesWithTheDefaults) {
    Motion m;
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Jump]);
    m.Step();
    m.Up(m.e.Settings.Keys[lf::state::KeyRole::Jump]);
    EXPECT_EQ(m.sound.Count("play SFX_Jump from 0"), 1);
    EXPECT_EQ(m.e.Player.Sprite, 5);  // jump cell facing right
    int highest = m.e.Player.Y, apexFrame = 1;
    for (int frame = 2; frame <= 40; ++frame) {
        m.Step();
        if (m.e.Player.Y < highest) {
            highest = m.e.Player.Y;
            apexFrame = frame;
        }
    }
    EXPECT_EQ(highest, 224 - 120);
    EXPECT_EQ(apexFrame, 15);
    EXPECT_EQ(m.e.Player.Y, 224);  // back on the floor
    EXPECT_EQ(m.sound.Count("play SFX_Jump from 0"), 1);
}

TEST(PlayerMotion, JumpRefusedWhenAWallIsInTheRowAbove) {
    struct Case {
        const char* name;
        int playerX;
        int wallColumn;
        bool jumps;
    };
    const Case cases[] = {
        {"wall above", 160, 5, false},
        {"wall above the right half", 176, 6, false},
        {"wall above the left half", 176, 5, false},
        {"wall beside the row above", 160, 6, true},
        {"no wall", 160, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = FlatMap();
        if (c.wallColumn >= 0) rows[6][static_cast<size_t>(c.wallColumn)] = '#';
        Motion m(rows);
        m.Place(c.playerX, 224);
        m.Down(m.e.Settings.Keys[lf::state::KeyRole::Jump]);
        m.Step();
        EXPECT_EQ(m.e.Player.SpeedY < 0, c.jumps);
        EXPECT_EQ(m.sound.Count("play SFX_Jump from 0"), c.jumps ? 1 : 0);
    }
}

TEST(PlayerMotion, StandingIsATwoFrameCycleAndJumpsOnlyStartOnItsGroundedFrames) {
    Motion m;
    // Without keys the player stays at 224 while InAir alternates.
    std::vector<bool> inAir;
    for (int i = 0; i < 4; ++i) {
        m.Step();
        EXPECT_EQ(m.e.Player.Y, 224);
        inAir.push_back(m.e.Player.InAir);
    }
    EXPECT_EQ(inAir, (std::vector<bool>{true, false, true, false}));
    m.Step();  // airborne again
    ASSERT_TRUE(m.e.Player.InAir);
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Jump]);
    m.Step();  // InAir was true: no jump, lands
    EXPECT_EQ(m.e.Player.SpeedY, 0);
    EXPECT_FALSE(m.e.Player.InAir);
    m.Step();  // one frame late, the jump starts
    EXPECT_EQ(m.e.Player.SpeedY, -14);
    EXPECT_EQ(m.e.Player.Y, 224 - 15);
}

TEST(PlayerMotion, WalkingOffALedgeKeepsTheWalkUntilTheThirdFrame) {
    auto rows = FlatMap();
    for (size_t c = 9; c < 16; ++c) rows[8][c] = '.';  // the floor ends at x 287
    Motion m(rows);
    m.Place(288, 224);
    m.e.Player.Walking = true;
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Right]);
    using lf::state::PlayerPose;
    struct Expect {
        bool walking;
        PlayerPose pose;
    };
    const Expect frames[] = {{true, PlayerPose::Grounded},
                             {true, PlayerPose::Grounded},
                             {false, PlayerPose::Airborne},
                             {false, PlayerPose::Airborne}};
    for (const Expect& f : frames) {
        m.Step();
        EXPECT_EQ(m.e.Player.Walking, f.walking);
        EXPECT_EQ(m.e.Player.Pose, f.pose);
        EXPECT_TRUE(m.e.Player.InAir);
    }
    EXPECT_GT(m.e.Player.Y, 224);
}

TEST(PlayerMotion, StartsOutsideTheMarginsArePulledInOnlyFromLeftAndTop) {
    Motion m;
    m.Place(0, 0);
    m.e.Player.InAir = true;
    std::vector<int> xs, ys;
    for (int i = 0; i < 4; ++i) {
        m.Step();
        xs.push_back(m.e.Player.X);
        ys.push_back(m.e.Player.Y);
    }
    EXPECT_EQ(xs, (std::vector<int>{32, 64, 96, 96}));
    EXPECT_EQ(ys[0], 32);
    EXPECT_EQ(ys[1], 64);
    EXPECT_EQ(ys[2], 96);

    Motion right;
    right.Place(416, 224);  // beyond the right margin 384: snaps to its own cell and stays there
    for (int i = 0; i < 3; ++i) right.Step();
    EXPECT_EQ(right.e.Player.X, 416);
}

TEST(PlayerMotion, WalkPhaseFollowsTheFrameCounter) {
    Motion m;
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Right]);
    for (int i = 0; i < 16; ++i) {
        int count = m.e.Loop.FrameCount;
        m.Step();
        ASSERT_TRUE(m.e.Player.Walking);
        EXPECT_EQ(m.e.Player.Sprite, (count % 8) < 4 ? 3 : 4) << "frame " << count;
    }
}

TEST(PlayerMotion, SensorFailuresEndTheStepAndKeepEarlierChanges) {
    // A start in the last column: the first move right reads past the grid.
    auto rows = FlatMap();
    Motion m(rows);
    m.Place(480, 224);
    m.Down(m.e.Settings.Keys[state::KeyRole::Right]);
    EXPECT_THROW(m.Step(), state::Failure);
    EXPECT_EQ(m.e.Player.X, 481);
    EXPECT_EQ(m.e.Player.SpeedX, 1);

    Motion zero;
    zero.e.Game.AnimInterval = 0;
    zero.Down(zero.e.Settings.Keys[state::KeyRole::Right]);
    EXPECT_THROW(zero.Step(), state::Failure);
}

TEST(PlayerMotion, AJumpTapDuringFramesThatFailBeforeTheJumpTestIsSeenLater) {
    // In the last column every step that ends right of 480 fails at the right sensor, before the
    // jump key is read, so a tap made meanwhile stays latched for the first step that gets there.
    Motion m;
    m.Place(480, 224);
    m.Down(m.e.Settings.Keys[state::KeyRole::Right]);
    EXPECT_THROW(m.Step(), state::Failure);
    m.Down(m.e.Settings.Keys[state::KeyRole::Jump]);
    m.Up(m.e.Settings.Keys[state::KeyRole::Jump]);
    m.Up(m.e.Settings.Keys[state::KeyRole::Right]);
    m.Down(m.e.Settings.Keys[state::KeyRole::Left]);
    EXPECT_THROW(m.Step(), state::Failure);  // braked to 0 at 481: fails again
    EXPECT_EQ(m.sound.Count("play SFX_Jump from 0"), 0);
    m.Step();  // 480 again: the latched tap jumps though the key is up
    EXPECT_EQ(m.e.Player.X, 480);
    EXPECT_EQ(m.e.Player.SpeedY, -14);
    EXPECT_EQ(m.e.Player.Y, 224 - 15);
    EXPECT_EQ(m.sound.Count("play SFX_Jump from 0"), 1);
}

TEST(PlayerMotion, UncontrolledStepDriftsAndBrakesOnlyOnLanding) {
    Motion m;
    m.e.Player.SpeedX = 4;
    m.e.Player.Sprite = 6;
    m.Down(m.e.Settings.Keys[lf::state::KeyRole::Left]);  // keys are not read
    std::vector<int> speeds;
    for (int i = 0; i < 6; ++i) {
        m.Step(false);
        speeds.push_back(m.e.Player.SpeedX);
    }
    EXPECT_EQ(speeds, (std::vector<int>{4, 3, 3, 2, 2, 1}));
    EXPECT_EQ(m.e.Player.X, 160 + 4 + 4 + 3 + 3 + 2 + 2);
    EXPECT_EQ(m.e.Player.Sprite, 6);
    EXPECT_EQ(m.e.Player.Y, 224);

    // No side or top margin: the player drifts left of 96 and rises above it.
    Motion drift;
    drift.Place(100, 100);
    drift.e.Player.SpeedX = -8;
    drift.e.Player.SpeedY = -10;
    drift.Step(false);
    EXPECT_EQ(drift.e.Player.X, 92);
    EXPECT_EQ(drift.e.Player.Y, 90);
}

TEST(PlayerMotion, AFallToTheBottomLandsWithinSixteenBitsOnAMapOfAnyHeight) {
    // Empty columns with no floor: the player falls until the bottom margin stops it. Past 1026 rows
    // the margin 32 x (MapLastRow - 3) lies beyond PlayerY's range; the last cell row that PlayerY
    // holds whole (y 32736 to 32767) takes its place.
    struct Case {
        int rows, fromY, landsAt;
    };
    for (Case c : {Case{20, 200, 32 * 16}, Case{1027, 32000, 32 * 1023}, Case{1028, 32000, 32736},
                   Case{1100, 32000, 32736}, Case{1100, 96, 32736}}) {
        for (bool controlled : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << c.rows << " rows from " << c.fromY << (controlled ? ", controlled" : ", uncontrolled"));
            Motion m(std::vector<std::string>(static_cast<size_t>(c.rows), std::string(8, '.')));
            m.Place(128, c.fromY);
            m.e.Player.InAir = true;
            const int frames = 3400;  // the 1100-row fall from 96 takes about 3300
            for (int i = 0; i < frames; ++i) ASSERT_NO_THROW(m.Step(controlled)) << "frame " << i;
            // Standing there: both halves of the two-frame cycle end on the same y (the controlled
            // step marks one of them airborne; the uncontrolled one leaves InAir alone).
            EXPECT_EQ(m.e.Player.Y, c.landsAt);
            bool inAir = m.e.Player.InAir;
            m.Step(controlled);
            EXPECT_EQ(m.e.Player.Y, c.landsAt);
            if (controlled) {
                EXPECT_NE(m.e.Player.InAir, inAir);
            }
        }
    }
}

}  // namespace
}  // namespace lf
