/*
 * Puts enemies on small character maps, runs single frames through play::MoveBouncers or
 * play::MoveWalkers and checks the engine state they leave: position, speed, facing, walker state,
 * game mode and sounds. Cells are 32 pixels wide and high, and y grows downwards, so a negative
 * SpeedY points up. Enemies are added before the move call, and the order of adding gives their
 * index. The second argument of the move functions decides whether contact with the player counts,
 * so tests of movement alone pass false.
 */
#include <gtest/gtest.h>

#include "play/Enemies.h"
#include "state/Checked.h"
#include "support/EngineFixture.h"

namespace lf {
namespace {

using lf::testing::EngineFixture;

// 16 x 12 cells with a floor in row 8 and open air above.
std::vector<std::string> OpenMap() {
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[8] = std::string(16, '#');
    return rows;
}

struct Enemies : EngineFixture {
    explicit Enemies(const std::vector<std::string>& rows = OpenMap()) : EngineFixture(rows) { Place(160, 224); }
    void AddBouncer(int x, int y, int sx, int sy, bool alive = true) {
        // BouncerLast is the index of the last entry, not a count, and starts at -1, so raising it
        // first puts the first bouncer in entry 0. The casts do not check, so the arguments must
        // fit 16 bits.
        int i = ++e.Enemies.BouncerLast;
        e.Enemies.Bouncers[i].X = static_cast<int16_t>(x);
        e.Enemies.Bouncers[i].Y = static_cast<int16_t>(y);
        e.Enemies.Bouncers[i].SpeedX = static_cast<int16_t>(sx);
        e.Enemies.Bouncers[i].SpeedY = static_cast<int16_t>(sy);
        e.Enemies.Bouncers[i].Alive = alive;
    }
    // A walker on the floor row 7 (y 224) unless told otherwise.
    void AddWalker(int x, float speed, int y = 224) {
        int i = ++e.Enemies.WalkerLast;
        e.Enemies.Walkers[i].X = static_cast<int16_t>(x);
        e.Enemies.Walkers[i].Y = static_cast<int16_t>(y);
        e.Enemies.Walkers[i].Speed = speed;
        e.Enemies.Walkers[i].Facing = lf::state::WalkerFacing::Right;
        e.Enemies.Walkers[i].State = lf::state::WalkerState::Walking;
    }
};

TEST(Bouncers, ContactNeedsBothDistancesUnder20) {
    struct Case {
        int dx, dy;
        bool alive;
        bool contact;
        bool hits;
    };
    // Both distances must be below 20: -19, 19 hits, while -20, -19 misses on x alone. The last
    // two cases show that a dead bouncer, or a call without contact, does no harm even at distance
    // 0.
    const Case cases[] = {
        {19, 0, true, true, true},   {-19, 19, true, true, true},   {20, 0, true, true, false},
        {0, -20, true, true, false}, {-20, -19, true, true, false}, {0, 0, false, true, false},
        {0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy << " alive " << c.alive << " contact " << c.contact);
        Enemies m;
        m.Place(192, 160);
        // Speed 0 keeps the bouncer where it is (the edge tests only flip the sign of 0).
        m.AddBouncer(192 + c.dx, 160 + c.dy, 0, 0, c.alive ? 1 : 0);
        play::MoveBouncers(m.e, c.contact);
        EXPECT_EQ(m.e.Loop.Mode, c.hits ? state::GameMode::MissHit : state::GameMode::Play);
    }
}

TEST(Bouncers, ReboundOffWallsSnapsToTheCell) {
    auto rows = OpenMap();
    rows[3][8] = '#';  // x 256..287, y 96..127
    Enemies m(rows);
    m.AddBouncer(222, 96, 5, 0);  // right edge reaches 258: into the wall
    play::MoveBouncers(m.e, false);
    EXPECT_EQ(m.e.Enemies.Bouncers[0].X, 224);  // the start of its own cell
    EXPECT_EQ(m.e.Enemies.Bouncers[0].SpeedX, -5);

    m.AddBouncer(160, 222, 0, 4);  // bottom edge into the floor at row 8 (y 256)
    play::MoveBouncers(m.e, false);
    EXPECT_EQ(m.e.Enemies.Bouncers[1].Y, 224);
    EXPECT_EQ(m.e.Enemies.Bouncers[1].SpeedY, -4);
}

TEST(Bouncers, EdgeBoundsComeFromTheMapBuffersOuterSize) {
    // 16 columns: outer width 516, reverse when X > 452 or X < 32; 12 rows: Y > 324 or Y < 32.
    struct Case {
        int x, y, sx, sy, expectSx, expectSy;
    };
    // The edge is tested on the position before the move, and the limit itself is still inside: at
    // 452 the speed stays 2 although the move leads to 454, at 453 it turns to -2. The upper
    // limits are the outer size less 64, as in 516 - 64 = 452.
    const Case cases[] = {
        {452, 200, 2, 3, 2, 3}, {453, 200, 2, 3, -2, 3}, {32, 200, -2, 3, -2, 3}, {31, 200, -2, 3, 2, 3},
        {200, 324, 2, 3, 2, 3}, {200, 325, 2, 3, 2, -3}, {200, 31, 2, -3, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        std::vector<std::string> rows(12, std::string(16, '.'));
        Enemies m(rows);
        m.AddBouncer(c.x, c.y, c.sx, c.sy);
        play::MoveBouncers(m.e, false);
        EXPECT_EQ(m.e.Enemies.Bouncers[0].SpeedX, c.expectSx);
        EXPECT_EQ(m.e.Enemies.Bouncers[0].SpeedY, c.expectSy);
    }
}

TEST(Bouncers, ASpawnInTheFirstColumnTrembles) {
    std::vector<std::string> rows(12, std::string(16, '.'));
    Enemies m(rows);
    m.AddBouncer(0, 160, 3, 0);
    std::vector<int> xs;
    // The edge test looks at the position, not at the direction. From 0 the speed turns to -3 and
    // x becomes -3; that is still below 32, so the speed turns back to 3 and x returns to 0.
    for (int i = 0; i < 4; ++i) {
        play::MoveBouncers(m.e, false);
        xs.push_back(m.e.Enemies.Bouncers[0].X);
    }
    EXPECT_EQ(xs, (std::vector<int>{-3, 0, -3, 0}));
}

TEST(Walkers, SpeedsBelowAndAbove2Point5Move2And3PixelsAFrame) {
    struct Case {
        float speed;
        int perFrame;
    };
    // The position is kept in whole pixels and the fraction is not carried over: four frames at
    // 1.6 give 108, not 106. The half in 2.5 goes to the even 2, so 2.5 belongs to the slower
    // group.
    const Case cases[] = {{1.6f, 2}, {2.4f, 2}, {2.5f, 2}, {2.6f, 3}, {3.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Enemies m;
        m.AddWalker(100, c.speed);
        for (int i = 1; i <= 4; ++i) {
            play::MoveWalkers(m.e, false);
            EXPECT_EQ(m.e.Enemies.Walkers[0].X, 100 + i * c.perFrame);
        }
    }
}

TEST(Walkers, TurnAtAWallAndAtAGap) {
    struct Case {
        const char* name;
        int column, row;
        char cell;
        bool turns;
    };
    // Of the cells tried, only '#' ahead turns the walker, while '#', 'H' and '9' below carry it
    // and '.' does not.
    const Case cases[] = {
        {"wall ahead", 5, 7, '#', true},
        {"gap below the right edge", 5, 8, '.', true},
        {"hazard below is ground", 5, 8, 'H', false},
        {"decoration below is ground", 5, 8, '9', false},
        {"hazard ahead does not stop", 5, 7, 'H', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = OpenMap();
        rows[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.cell;
        Enemies m(rows);
        m.AddWalker(128 - 31 + 30, 2.0f);  // x 127 -> 129: right edge 160 enters column 5
        play::MoveWalkers(m.e, false);
        EXPECT_EQ(m.e.Enemies.Walkers[0].X, 129);  // the position is not corrected
        // A turn at a wall or gap changes the speed's sign and the facing; the rebound at the map
        // edge changes the speed alone.
        EXPECT_EQ(m.e.Enemies.Walkers[0].Speed < 0, c.turns);
        EXPECT_EQ(m.e.Enemies.Walkers[0].Facing,
                  c.turns ? lf::state::WalkerFacing::Left : lf::state::WalkerFacing::Right);
    }
}

TEST(Walkers, EdgeReboundKeepsTheFacingAndAFirstColumnSpawnTrembles) {
    Enemies m;
    m.AddWalker(0, 2.0f);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        play::MoveWalkers(m.e, false);
        xs.push_back(m.e.Enemies.Walkers[0].X);
    }
    EXPECT_EQ(xs, (std::vector<int>{-2, 0, -2, 0}));
    EXPECT_EQ(m.e.Enemies.Walkers[0].Facing, lf::state::WalkerFacing::Right);

    // 16 columns: outer width 516, reverse when X > 450.
    Enemies right;
    right.AddWalker(451, 2.0f);
    play::MoveWalkers(right.e, false);
    EXPECT_EQ(right.e.Enemies.Walkers[0].X, 449);
    Enemies inside;
    // 450 is not past the limit, and 0.4 rounds to no movement, so only the edge test could turn
    // the speed here.
    inside.AddWalker(450, 0.4f);
    play::MoveWalkers(inside.e, false);
    EXPECT_GT(inside.e.Enemies.Walkers[0].Speed, 0.0f);
}

TEST(Walkers, StompAndSideHitWindows) {
    // dx, dy: walker position minus player position; speed 0.4 rounds away, so the walker stays.
    struct Case {
        int dx, dy, speedX;
        bool stomped;
        bool hit;
    };
    // A stomp needs x within 21 and y from 27 above to 30 below. A side hit starts at 22 and
    // reaches 25 when the player stands still, further when he moves towards the walker: 29 hits
    // at speed 4 but not at -4. Its y distance may be 17 but not 18.
    const Case cases[] = {
        {21, 0, 0, true, false},   {-21, 0, 0, true, false}, {22, 0, 0, false, true},   {25, 0, 0, false, true},
        {26, 0, 0, false, false},  {29, 0, 4, false, true},  {29, 0, -4, false, false}, {0, -27, 0, true, false},
        {0, -28, 0, false, false}, {0, 30, 0, true, false},  {0, 31, 0, false, false},  {22, 17, 0, false, true},
        {22, 18, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy << " speed " << c.speedX);
        Enemies m;
        m.Place(192, 192);
        m.e.Player.SpeedX = static_cast<int16_t>(c.speedX);
        // Over open air the walker may turn, but -0.4 rounds to no movement just as 0.4 does, so
        // dx and dy hold.
        m.AddWalker(192 + c.dx, 0.4f, 192 + c.dy);
        play::MoveWalkers(m.e, true);
        EXPECT_EQ(m.e.Enemies.Walkers[0].State,
                  c.stomped ? lf::state::WalkerState::Stomped : lf::state::WalkerState::Walking);
        EXPECT_EQ(m.e.Loop.Mode, c.hit ? state::GameMode::MissHit : state::GameMode::Play);
        if (c.stomped) {
            EXPECT_EQ(m.e.Player.SpeedY, -10);
            EXPECT_TRUE(m.e.Player.InAir);
            EXPECT_EQ(m.e.Player.Pose, lf::state::PlayerPose::Airborne);
        }
    }
}

TEST(Walkers, TwoStompsInOneFrameEachBounceAndSound) {
    Enemies m;
    m.Place(192, 192);
    m.e.Game.StompBounce = 12;
    // The offsets from the player are -12, 8 and 8, 18, both in the stomp window. The bounce is
    // set, not added: two stomps at 12 give -12, not -24.
    m.AddWalker(180, 0.4f, 200);
    m.AddWalker(200, 0.4f, 210);
    play::MoveWalkers(m.e, true);
    EXPECT_EQ(m.e.Enemies.Walkers[0].State, lf::state::WalkerState::Stomped);
    EXPECT_EQ(m.e.Enemies.Walkers[1].State, lf::state::WalkerState::Stomped);
    EXPECT_EQ(m.e.Player.SpeedY, -12);
    EXPECT_EQ(m.sound.Count("play SFX_Enemy from 0"), 2);

    // A defeated walker neither moves nor harms.
    int x = m.e.Enemies.Walkers[1].X;
    // At 3.0 a living walker would move, so an unchanged x comes from the stomped state.
    m.e.Enemies.Walkers[1].Speed = 3.0f;
    play::MoveWalkers(m.e, true);
    EXPECT_EQ(m.e.Enemies.Walkers[1].X, x);
    EXPECT_EQ(m.e.Loop.Mode, state::GameMode::Play);
}

TEST(Walkers, WithoutContactNothingTouchesThePlayer) {
    Enemies m;
    m.Place(192, 192);
    // With contact, the first would be stomped and the second, 23 to the side, would hit the
    // player.
    m.AddWalker(192, 0.4f, 192);
    m.AddWalker(215, 0.4f, 192);
    play::MoveWalkers(m.e, false);
    EXPECT_EQ(m.e.Enemies.Walkers[0].State, lf::state::WalkerState::Walking);
    EXPECT_EQ(m.e.Loop.Mode, state::GameMode::Play);
    EXPECT_TRUE(m.sound.commands.empty());
}

TEST(Walkers, AWalkerInTheLastRowTakesTheMapEdgeAsGround) {
    std::vector<std::string> rows(6, std::string(16, '.'));
    Enemies m(rows);
    // Row 5 is the last, so the ground cell would be in row 6, outside the grid, where
    // state::MapCell throws. The walker goes on as over a floor.
    m.AddWalker(100, 2.0f, 32 * 5);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NO_THROW(play::MoveWalkers(m.e, false));
        EXPECT_EQ(m.e.Enemies.Walkers[0].X, 100 + 2 * i);
    }
}

}  // namespace
}  // namespace lf
