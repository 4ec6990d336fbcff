#include "game/StartRound.h"

#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "core/Keys.h"
#include "save/SaveFile.h"

namespace lf {
namespace {

using lf::testing::PlayEngine;

// Start at (96, 64); walkers at (160, 64) and (224, 192); bouncers at (256, 32) and (64, 192).
std::vector<std::string> RoundMap() {
    return {"..........", "........B.", "...S.W....", "..........", "..........",
            "..........", "..B....W..", "##########", "..........", ".........."};
}

TEST(StartRound, DrawsEnemySpeedsInOrder) {
    PlayEngine p(RoundMap());
    // walker 0, walker 1, bouncer 0 (x, y), bouncer 1 (x, y equal to x, y again)
    p.random.values = {0.0, 0.999, 0.5, 0.5, 0.0, 0.0, 0.75};
    ASSERT_TRUE(game::StartRound(p.e, false));
    EXPECT_EQ(p.random.draws, 7);
    EXPECT_FLOAT_EQ(p.e.WalkerSpeed[0], 1.5f);
    EXPECT_FLOAT_EQ(p.e.WalkerSpeed[1], static_cast<float>(0.999 * 1.5 + 1.5));
    EXPECT_EQ(p.e.BouncerSpeedX[0], 4);  // 3.5 to the even neighbour
    EXPECT_EQ(p.e.BouncerSpeedY[0], 3);
    EXPECT_EQ(p.e.BouncerSpeedX[1], 2);
    EXPECT_EQ(p.e.BouncerSpeedY[1], 4);  // 2 equalled the x speed: drawn again
    for (int i = 0; i <= 1; ++i) {
        EXPECT_EQ(p.e.WalkerState[i], 1);
        EXPECT_EQ(p.e.WalkerFacing[i], 1);
        EXPECT_EQ(p.e.BouncerAlive[i], 1);
    }
    EXPECT_EQ(p.e.WalkerX[1], 224);
    EXPECT_EQ(p.e.WalkerY[1], 192);
    EXPECT_EQ(p.e.BouncerX[1], 64);
    EXPECT_EQ(p.e.BouncerY[1], 192);
}

TEST(StartRound, NewRoundPlacesThePlayerAtRestAndStartsTheMusic) {
    struct Case { bool bgm, sound; };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.bgm);
        PlayEngine p(RoundMap());
        p.e.BgmOn = c.bgm;
        p.e.SoundOn = c.sound;
        p.e.SpeedX = 3;
        p.e.SpeedY = -5;
        p.e.Pose = 2;
        p.e.Walking = true;
        p.e.Facing = 0;
        p.e.SaveNoticeUntil = 170;
        p.e.WalkerState[0] = 2;  // defeated in an earlier round
        p.Hold(p.e.KeyJump);
        p.Release(p.e.KeyJump);  // a tap before the start no longer counts
        ASSERT_TRUE(game::StartRound(p.e, false));
        EXPECT_EQ(p.e.PlayerX, 96);
        EXPECT_EQ(p.e.PlayerY, 64);
        EXPECT_EQ(p.e.TimeLeft, 1000);
        EXPECT_EQ(p.e.Facing, 3);
        EXPECT_TRUE(p.e.InAir);
        EXPECT_EQ(p.e.SpeedX, 0);
        EXPECT_EQ(p.e.SpeedY, 0);
        EXPECT_EQ(p.e.Pose, 0);
        EXPECT_FALSE(p.e.Walking);
        EXPECT_EQ(p.e.SaveNoticeUntil, p.e.FrameCount);
        EXPECT_EQ(p.e.WalkerState[0], 1);
        EXPECT_FALSE(core::IsKeyDown(p.e, p.e.KeyJump));
        EXPECT_EQ(p.sound.Count("play BGM_Game from 0"), c.bgm ? 1 : 0);
    }
}

TEST(StartRound, ResumeRestoresTheSaveAndRemovesNearbyEnemies) {
    // The player is saved at (128, 64) in mid-jump.
    PlayEngine p(RoundMap());
    p.Place(128, 64);
    p.e.TimeLeft = 321;
    p.e.InAir = false;
    p.e.Facing = 0;
    save::WriteSave(p.e);
    p.Place(0, 0);
    p.e.SpeedY = -9;
    // Walker 0 at (160, 64): 32 away, removed. Walker 1 at (224, 192): stays.
    // Bouncer 0 at (256, 32): 128 away, stays. Bouncer 1 at (64, 192): 128 below, stays.
    ASSERT_TRUE(game::StartRound(p.e, true));
    EXPECT_EQ(p.e.PlayerX, 128);
    EXPECT_EQ(p.e.PlayerY, 64);
    EXPECT_EQ(p.e.TimeLeft, 321);
    EXPECT_FALSE(p.e.InAir);
    EXPECT_EQ(p.e.Facing, 0);
    EXPECT_EQ(p.e.SpeedY, 0);  // a resumed player starts at rest
    EXPECT_EQ(p.e.WalkerState[0], 0);
    EXPECT_EQ(p.e.WalkerState[1], 1);
    EXPECT_EQ(p.e.BouncerAlive[0], 1);
    EXPECT_EQ(p.e.BouncerAlive[1], 1);
    EXPECT_EQ(p.sound.Count("play BGM_Game from 0"), 1);
}

TEST(StartRound, ResumeRemovalDistances) {
    // Enemy spawn offsets from the restored position, just inside and just outside.
    struct Case { int dx, dy; bool walkerRemoved, bouncerRemoved; };
    const Case cases[] = {
        {63, 31, true, true}, {64, 0, false, true}, {0, 32, false, true}, {-63, -31, true, true},
        {95, 95, false, true}, {96, 0, false, false}, {0, -96, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        PlayEngine p(std::vector<std::string>(12, std::string(12, '.')));
        p.e.WalkerLast = 0;
        p.e.WalkerHomeX[0] = static_cast<float>(192 + c.dx);
        p.e.WalkerHomeY[0] = static_cast<float>(192 + c.dy);
        p.e.BouncerLast = 0;
        p.e.BouncerHomeX[0] = static_cast<int16_t>(192 + c.dx);
        p.e.BouncerHomeY[0] = static_cast<int16_t>(192 + c.dy);
        p.Place(192, 192);
        save::WriteSave(p.e);
        ASSERT_TRUE(game::StartRound(p.e, true));
        EXPECT_EQ(p.e.WalkerState[0], c.walkerRemoved ? 0 : 1);
        EXPECT_EQ(p.e.BouncerAlive[0], c.bouncerRemoved ? 0 : 1);
    }
}

TEST(StartRound, ARefusedSaveStopsBeforeTheMusicAndAVanishedOneIsSkipped) {
    PlayEngine p(RoundMap());
    p.Place(128, 64);
    save::WriteSave(p.e);
    p.e.Game.MapLastCol = 8;  // the save is of another map width now
    p.Place(5, 6);
    EXPECT_FALSE(game::StartRound(p.e, true));
    EXPECT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.sound.Count("play BGM_Game from 0"), 0);
    EXPECT_EQ(p.e.PlayerX, 5);
    EXPECT_EQ(p.e.WalkerState[0], 1);  // the enemies were reset all the same

    PlayEngine gone(RoundMap());
    gone.Place(5, 6);
    gone.e.TimeLeft = 44;
    ASSERT_TRUE(game::StartRound(gone.e, true));
    EXPECT_TRUE(gone.dialogs.boxes.empty());
    EXPECT_EQ(gone.e.PlayerX, 5);
    EXPECT_EQ(gone.e.PlayerY, 6);
    EXPECT_EQ(gone.e.TimeLeft, 44);
    EXPECT_EQ(gone.sound.Count("play BGM_Game from 0"), 1);
}

}  // namespace
}  // namespace lf
