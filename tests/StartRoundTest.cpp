/*
 * Checks the engine state that game::StartRound leaves behind for a new round (second argument
 * false) and for a resumed one (true). Each test builds an EngineFixture, sets up the values that
 * StartRound should replace or keep, calls it, and compares the player, the enemies or the sound
 * commands. A resume reads what save::WriteSave stored from the same fixture, so that call has to
 * come first. The last test pins down the order: enemies are reset, then the save is read, and the
 * music starts last.
 */
#include <gtest/gtest.h>

#include "engine/Keys.h"
#include "game/StartRound.h"
#include "save/SaveFile.h"
#include "support/EngineFixture.h"

namespace lf {
namespace {

using lf::testing::EngineFixture;

// Start at (96, 64); walkers at (160, 64) and (224, 192); bouncers at (256, 32) and (64, 192).
std::vector<std::string> RoundMap() {
    // A cell is 32 pixels wide and high: S in column 3 of row 2 stands at (3 * 32, 2 * 32) = (96,
    // 64). Enemies are numbered row by row, so the W of row 2 is walker 0.
    return {"..........", "........B.", "...S.W....", "..........", "..........",
            "..........", "..B....W..", "##########", "..........", ".........."};
}

TEST(StartRound, DrawsEnemySpeedsInOrder) {
    EngineFixture p(RoundMap());
    // walker 0, walker 1, bouncer 0 (x, y), bouncer 1 (x, y equal to x, y again)
    p.random.values = {0.0, 0.999, 0.5, 0.5, 0.0, 0.0, 0.75};
    // The walkers take 0.0 and 0.999 as draw * 1.5 + 1.5, giving 1.5 and 2.9985. Bouncer 0 takes
    // 0.5 twice and gets 4 and 3, so the axes scale a draw differently. Bouncer 1 gets 2 from 0.0
    // on both axes and draws 0.75 for y, the seventh draw.
    ASSERT_TRUE(game::StartRound(p.e, false));
    EXPECT_EQ(p.random.draws, 7);
    EXPECT_FLOAT_EQ(p.e.Enemies.Walkers[0].Speed, 1.5f);
    EXPECT_FLOAT_EQ(p.e.Enemies.Walkers[1].Speed, static_cast<float>(0.999 * 1.5 + 1.5));
    EXPECT_EQ(p.e.Enemies.Bouncers[0].SpeedX, 4);  // 3.5 to the even neighbour
    EXPECT_EQ(p.e.Enemies.Bouncers[0].SpeedY, 3);
    EXPECT_EQ(p.e.Enemies.Bouncers[1].SpeedX, 2);
    EXPECT_EQ(p.e.Enemies.Bouncers[1].SpeedY, 4);  // 2 equalled the x speed: drawn again
    for (int i = 0; i <= 1; ++i) {
        EXPECT_EQ(p.e.Enemies.Walkers[i].State, lf::state::WalkerState::Walking);
        EXPECT_EQ(p.e.Enemies.Walkers[i].Facing, lf::state::WalkerFacing::Right);
        EXPECT_EQ(p.e.Enemies.Bouncers[i].Alive, true);
    }
    EXPECT_EQ(p.e.Enemies.Walkers[1].X, 224);
    EXPECT_EQ(p.e.Enemies.Walkers[1].Y, 192);
    EXPECT_EQ(p.e.Enemies.Bouncers[1].X, 64);
    EXPECT_EQ(p.e.Enemies.Bouncers[1].Y, 192);
}

TEST(StartRound, NewRoundPlacesThePlayerAtRestAndStartsTheMusic) {
    struct Case {
        bool bgm, sound;
    };
    // Each case has one switch on and the other off, which shows that the music follows BgmOn and
    // not SoundOn.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.bgm);
        EngineFixture p(RoundMap());
        p.e.Settings.BgmOn = c.bgm;
        p.e.Settings.SoundOn = c.sound;
        p.e.Player.SpeedX = 3;
        p.e.Player.SpeedY = -5;
        p.e.Player.Pose = lf::state::PlayerPose::Airborne;
        p.e.Player.Walking = true;
        p.e.Player.Facing = lf::state::PlayerFacing::Left;
        p.e.Round.SaveNoticeUntil = 170;
        p.e.Enemies.Walkers[0].State = lf::state::WalkerState::Stomped;  // defeated in an earlier round
        p.Down(p.e.Settings.Keys[lf::state::KeyRole::Jump]);
        p.Up(p.e.Settings.Keys[lf::state::KeyRole::Jump]);  // a tap before the start no longer counts
        ASSERT_TRUE(game::StartRound(p.e, false));
        EXPECT_EQ(p.e.Player.X, 96);
        EXPECT_EQ(p.e.Player.Y, 64);
        EXPECT_EQ(p.e.Round.TimeLeft, 1000);
        EXPECT_EQ(p.e.Player.Facing, lf::state::PlayerFacing::Right);
        EXPECT_TRUE(p.e.Player.InAir);
        EXPECT_EQ(p.e.Player.SpeedX, 0);
        EXPECT_EQ(p.e.Player.SpeedY, 0);
        EXPECT_EQ(p.e.Player.Pose, lf::state::PlayerPose::Grounded);
        EXPECT_FALSE(p.e.Player.Walking);
        EXPECT_EQ(p.e.Round.SaveNoticeUntil, p.e.Loop.FrameCount);
        EXPECT_EQ(p.e.Enemies.Walkers[0].State, lf::state::WalkerState::Walking);
        EXPECT_FALSE(engine::IsKeyDown(p.e, p.e.Settings.Keys[lf::state::KeyRole::Jump]));
        EXPECT_EQ(p.sound.Count("play BGM_Game from 0"), c.bgm ? 1 : 0);
    }
}

TEST(StartRound, ResumeRestoresTheSaveAndRemovesNearbyEnemies) {
    // The player is saved at (128, 64) in mid-jump.
    EngineFixture p(RoundMap());
    p.Place(128, 64);
    // These values differ from those of a new round (1000 left, in the air, facing right), so a
    // resume that kept the new round's values would show.
    p.e.Round.TimeLeft = 321;
    p.e.Player.InAir = false;
    p.e.Player.Facing = lf::state::PlayerFacing::Left;
    save::WriteSave(p.e);
    // Moved away after saving, so that (128, 64) below can only come from the save.
    p.Place(0, 0);
    p.e.Player.SpeedY = -9;
    // Walker 0 at (160, 64): 32 away, removed. Walker 1 at (224, 192): stays.
    // Bouncer 0 at (256, 32): 128 away, stays. Bouncer 1 at (64, 192): 128 below, stays.
    ASSERT_TRUE(game::StartRound(p.e, true));
    EXPECT_EQ(p.e.Player.X, 128);
    EXPECT_EQ(p.e.Player.Y, 64);
    EXPECT_EQ(p.e.Round.TimeLeft, 321);
    EXPECT_FALSE(p.e.Player.InAir);
    EXPECT_EQ(p.e.Player.Facing, lf::state::PlayerFacing::Left);
    EXPECT_EQ(p.e.Player.SpeedY, 0);  // a resumed player starts at rest
    EXPECT_EQ(p.e.Enemies.Walkers[0].State, lf::state::WalkerState::Gone);
    EXPECT_EQ(p.e.Enemies.Walkers[1].State, lf::state::WalkerState::Walking);
    EXPECT_EQ(p.e.Enemies.Bouncers[0].Alive, true);
    EXPECT_EQ(p.e.Enemies.Bouncers[1].Alive, true);
    EXPECT_EQ(p.sound.Count("play BGM_Game from 0"), 1);
}

TEST(StartRound, ResumeRemovalDistances) {
    // Enemy spawn offsets from the restored position, just inside and just outside.
    struct Case {
        int dx, dy;
        bool walkerRemoved, bouncerRemoved;
    };
    // A walker goes when it is less than 64 away in x and less than 32 in y, a bouncer when it is
    // less than 96 away in both. So {64, 0} keeps the walker but removes the bouncer, and {96, 0}
    // keeps both.
    const Case cases[] = {
        {63, 31, true, true},  {64, 0, false, true},  {0, 32, false, true},   {-63, -31, true, true},
        {95, 95, false, true}, {96, 0, false, false}, {0, -96, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        EngineFixture p(std::vector<std::string>(12, std::string(12, '.')));
        p.e.Enemies.WalkerLast = 0;
        // The home is set, not the position, because StartRound puts enemies back at their homes.
        // For {63, 31} that is (255, 223), against a player saved at (192, 192).
        p.e.Enemies.Walkers[0].HomeX = static_cast<float>(192 + c.dx);
        p.e.Enemies.Walkers[0].HomeY = static_cast<float>(192 + c.dy);
        p.e.Enemies.BouncerLast = 0;
        p.e.Enemies.Bouncers[0].HomeX = static_cast<int16_t>(192 + c.dx);
        p.e.Enemies.Bouncers[0].HomeY = static_cast<int16_t>(192 + c.dy);
        p.Place(192, 192);
        save::WriteSave(p.e);
        ASSERT_TRUE(game::StartRound(p.e, true));
        EXPECT_EQ(p.e.Enemies.Walkers[0].State,
                  c.walkerRemoved ? lf::state::WalkerState::Gone : lf::state::WalkerState::Walking);
        EXPECT_EQ(p.e.Enemies.Bouncers[0].Alive, c.bouncerRemoved ? false : true);
    }
}

TEST(StartRound, ARefusedSaveStopsBeforeTheMusicAndAVanishedOneIsSkipped) {
    EngineFixture p(RoundMap());
    p.Place(128, 64);
    save::WriteSave(p.e);
    // The map has ten columns, so the last one was 9 when the save was written.
    p.e.Game.MapLastCol = 8;  // the save is of another map width now
    p.Place(5, 6);
    EXPECT_FALSE(game::StartRound(p.e, true));
    EXPECT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.sound.Count("play BGM_Game from 0"), 0);
    EXPECT_EQ(p.e.Player.X, 5);
    EXPECT_EQ(p.e.Enemies.Walkers[0].State, lf::state::WalkerState::Walking);  // the enemies were reset all the same

    // No save was written in this fixture. That counts as success without a box, and the round
    // goes on from the position and time already in the state.
    EngineFixture gone(RoundMap());
    gone.Place(5, 6);
    gone.e.Round.TimeLeft = 44;
    ASSERT_TRUE(game::StartRound(gone.e, true));
    EXPECT_TRUE(gone.dialogs.boxes.empty());
    EXPECT_EQ(gone.e.Player.X, 5);
    EXPECT_EQ(gone.e.Player.Y, 6);
    EXPECT_EQ(gone.e.Round.TimeLeft, 44);
    EXPECT_EQ(gone.sound.Count("play BGM_Game from 0"), 1);
}

}  // namespace
}  // namespace lf
