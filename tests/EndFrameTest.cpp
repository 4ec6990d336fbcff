#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "play/EndFrame.h"
#include "save/SaveFile.h"
#include "state/Constants.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;
using state::GameMode;

namespace {

constexpr int KeyDownCode = 40, KeyUpCode = 38, KeyJumpCode = 32;

struct EndFrameTest : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        PretendLoaded(false);
        // A 10 x 10 map, empty but for a floor of walls in the last row; the player in the middle.
        auto& g = e.Game;
        g.MapLastRow = 9;
        g.MapLastCol = 9;
        g.MapData = core::MapCells(std::vector<int16_t>(100, state::CellEmpty), 10);
        for (int col = 0; col < 10; ++col) g.MapData[9 * 10 + col] = state::CellWall;
        g.AnimInterval = 4;
        g.TimeLimit = 999;
        e.Player.X = 128;
        e.Player.Y = 128;
        e.Round.TimeLeft = 321;
        e.Loop.Mode = state::GameMode::Goal;
    }
    void End() { Frame(play::EndFrame); }
    // Runs frames until D (frame number minus Ending.StartFrame) reaches `d` for the next call.
    void RunTo(int d) {
        while (e.Loop.FrameCount - e.Ending.StartFrame < d) End();
    }
    int D() const { return e.Loop.FrameCount - e.Ending.StartFrame; }
    // Pixels of `colour` in a region of the screen buffer.
    int Count(int x0, int y0, int x1, int y1, uint32_t colour) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += e.Display.ScreenBuffer.At(x, y) == colour;
        return n;
    }
};

}  // namespace

TEST_F(EndFrameTest, EntryOfEachOutcome) {
    struct Case {
        state::GameMode found, sequence;
        int startOffset;
        const char* sound;
        int cursorAfter;
    };
    const Case cases[] = {
        {state::GameMode::Goal, GameMode::Clear, 30, "SFX_Clear", 0},
        {state::GameMode::TimeUp, GameMode::TimeOver, 0, "SFX_GameOver", 1},
        {state::GameMode::MissHit, GameMode::Miss, 0, "SFX_GameOver", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        SetUp();
        e.MenuCursor = 1;  // the round began with "Load"
        e.Player.Sprite = 2;
        e.Loop.Mode = c.found;
        int32_t f = e.Loop.FrameCount;
        End();
        EXPECT_EQ(e.Loop.Mode, c.sequence);
        EXPECT_EQ(e.Ending.StartFrame, f + c.startOffset);
        EXPECT_EQ(e.MenuCursor, c.cursorAfter);
        EXPECT_EQ(e.Player.Sprite, c.found == state::GameMode::Goal ? 2 : 6);
        EXPECT_EQ(e.Ending.BandHalfHeight, 0);
        EXPECT_EQ(e.Ending.FadeStep, 0);
        EXPECT_EQ(sound.Plays(c.sound), 1);
        EXPECT_TRUE(sound.Sent("stop BGM_Game notify"));
    }
}

TEST_F(EndFrameTest, UpwardKickRoundsHalvesToEven) {
    struct Case {
        double r;
        int timeUpKick, missKick;
    };
    // k = round(r * -4): -0.5 and -2.5 go to the even neighbours 0 and -2.
    for (Case c : {Case{0.0, -4, -6}, Case{0.125, -4, -6}, Case{0.2, -5, -7}, Case{0.375, -6, -8}, Case{0.625, -6, -8},
                   Case{0.99, -8, -10}}) {
        SCOPED_TRACE(c.r);
        for (state::GameMode found : {state::GameMode::TimeUp, state::GameMode::MissHit}) {
            SetUp();
            random.values = {c.r};
            e.Loop.Mode = found;
            // Read the kick before gravity: the entry frame moves the player once (+1 of gravity).
            End();
            int kick = found == state::GameMode::TimeUp ? c.timeUpKick : c.missKick;
            EXPECT_EQ(e.Player.SpeedY, kick + 1);
            EXPECT_EQ(e.Player.Y, 128 + kick);
        }
    }
}

TEST_F(EndFrameTest, ClearDeletesTheSaveAndTheMenuSkipsLoad) {
    PretendLoaded(true);
    ASSERT_TRUE(save::SaveExists(e));
    End();
    EXPECT_FALSE(save::SaveExists(e));
    RunTo(51);
    Tap(KeyDownCode);
    End();
    EXPECT_EQ(e.MenuCursor, 2);
    Tap(KeyUpCode);
    End();
    EXPECT_EQ(e.MenuCursor, 0);
}

TEST_F(EndFrameTest, MenuCursorMovesWithTheAcceptSound) {
    struct Case {
        bool saved;
        int from, key, to;
    };
    const Case cases[] = {
        {false, 0, KeyDownCode, 2}, {false, 2, KeyUpCode, 0},  {false, 0, KeyUpCode, 2},
        {false, 2, KeyDownCode, 0}, {true, 0, KeyDownCode, 1}, {true, 2, KeyUpCode, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key) + " saved " + std::to_string(c.saved));
        SetUp();
        e.Loop.Mode = state::GameMode::TimeUp;
        End();
        if (c.saved) PretendLoaded(true);
        RunTo(51);
        e.MenuCursor = static_cast<int16_t>(c.from);
        sound.commands.clear();
        Tap(c.key);
        End();
        EXPECT_EQ(e.MenuCursor, c.to);
        EXPECT_EQ(sound.Plays("SFX_Accept"), 1);
        EXPECT_EQ(sound.Plays("SFX_Select"), 0);
    }
}

TEST_F(EndFrameTest, TimelineOfEachSequence) {
    for (state::GameMode found : {state::GameMode::Goal, state::GameMode::TimeUp, state::GameMode::MissHit}) {
        SCOPED_TRACE(found);
        SetUp();
        e.Loop.Mode = found;
        const int32_t entry = e.Loop.FrameCount;
        End();
        const int lag = found == state::GameMode::Goal ? 30 : 0;
        // D of the frame in which each thing first happened.
        int bandAt = -1, bandFullAt = -1, fadeAt = -1, fadeFullAt = -1, titleAt = -1;
        Down(KeyDownCode);
        int cursorAt = -1;
        while (e.Loop.Mode != GameMode::Title && e.Loop.FrameCount < entry + 600) {
            int d = D();
            int16_t cursor = e.MenuCursor;
            End();
            if (bandAt < 0 && e.Ending.BandHalfHeight == 2) bandAt = d;
            if (bandFullAt < 0 && e.Ending.BandHalfHeight == 38) bandFullAt = d;
            if (fadeAt < 0 && e.Ending.FadeStep == 1) fadeAt = d;
            if (fadeFullAt < 0 && e.Ending.FadeStep == 15) fadeFullAt = d;
            if (cursorAt < 0 && e.MenuCursor != cursor) cursorAt = d;
            if (e.Loop.Mode == GameMode::Title) titleAt = d;
        }
        EXPECT_EQ(bandAt, 31);
        EXPECT_EQ(bandFullAt, 49);
        EXPECT_EQ(e.Ending.BandHalfHeight, 38);
        EXPECT_EQ(fadeAt, 46);
        EXPECT_EQ(fadeFullAt, 60);
        EXPECT_EQ(e.Ending.FadeStep, 15);
        EXPECT_EQ(cursorAt, 51);
        EXPECT_EQ(titleAt, 501);
        EXPECT_EQ(e.Ending.StartFrame + 501 - entry, 501 + lag);
        Up(KeyDownCode);
    }
}

TEST_F(EndFrameTest, BandCaptionAndMenuColoursOnScreen) {
    auto& c = e.Display.Colors;
    c[lf::state::ColorRole::Band] = state::RGB(200, 200, 0);
    c[lf::state::ColorRole::Outline] = state::RGB(0, 0, 0);
    c[lf::state::ColorRole::Text] = state::RGB(0, 250, 250);
    c[lf::state::ColorRole::Disabled] = state::RGB(90, 90, 90);
    c[lf::state::ColorRole::Cursor] = state::RGB(250, 0, 0);
    e.Loop.Mode = state::GameMode::TimeUp;
    End();
    RunTo(30);
    End();  // D 30: no band yet
    EXPECT_EQ(Count(0, 140, 224, 220, c[lf::state::ColorRole::Band]), 0);
    EXPECT_GT(Count(0, 60, 224, 110, c[lf::state::ColorRole::Text]), 0);  // "Time Over"
    RunTo(50);
    End();  // D 50: half height 38, from y 142 to 218 with a border line at each edge
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 150), c[lf::state::ColorRole::Band]);
    EXPECT_EQ(e.Display.ScreenBuffer.At(223, 200), c[lf::state::ColorRole::Band]);
    EXPECT_EQ(e.Display.ScreenBuffer.At(0, 216), c[lf::state::ColorRole::Band]);
    EXPECT_TRUE(e.Display.ScreenBuffer.At(0, 141) == c[lf::state::ColorRole::Outline] ||
                e.Display.ScreenBuffer.At(0, 142) == c[lf::state::ColorRole::Outline]);
    EXPECT_TRUE(e.Display.ScreenBuffer.At(0, 217) == c[lf::state::ColorRole::Outline] ||
                e.Display.ScreenBuffer.At(0, 218) == c[lf::state::ColorRole::Outline]);
    // D 50 is a fade frame: the cursor disc in the blended colour, the fill colour with it.
    uint32_t faded =
        engine::BlendColor(c[lf::state::ColorRole::Cursor], c[lf::state::ColorRole::Band], e.Ending.FadeStep);
    EXPECT_EQ(e.Ending.FadeStep, 5);
    EXPECT_EQ(e.Display.ScreenBuffer.At(60, 160 + 20 * e.MenuCursor), faded);
    EXPECT_EQ(e.Display.FillColor, faded);
    RunTo(61);
    End();  // full colours
    EXPECT_EQ(e.Display.ScreenBuffer.At(60, 160 + 20 * e.MenuCursor), c[lf::state::ColorRole::Cursor]);
    EXPECT_GT(Count(80, 168, 130, 186, c[lf::state::ColorRole::Disabled]), 0);  // "Load" greyed without a save
    EXPECT_GT(Count(80, 148, 160, 166, c[lf::state::ColorRole::Text]), 0);      // "ReStart"
    RunTo(500);
    End();
    EXPECT_EQ(e.Loop.Mode, GameMode::TimeOver);
    EXPECT_GT(Count(0, 60, 224, 110, c[lf::state::ColorRole::Text]), 0);
    End();  // D 501: back to the title, no caption drawn
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_EQ(Count(0, 60, 224, 110, c[lf::state::ColorRole::Text]), 0);
}

TEST_F(EndFrameTest, HeldJumpAcceptsOnlyWhenReleasedFromD51) {
    struct Case {
        int releaseAt;
        bool accepted;
    };
    // releaseAt: D of the first call that sees the key up.
    for (Case c : {Case{40, false}, Case{51, false}, Case{52, true}, Case{70, true}}) {
        SCOPED_TRACE(c.releaseAt);
        SetUp();
        e.Loop.Mode = state::GameMode::TimeUp;
        e.MenuCursor = 2;   // "Return Main"
        Down(KeyJumpCode);  // held from play
        End();
        RunTo(c.releaseAt);
        Up(KeyJumpCode);
        RunTo(c.releaseAt + 3);
        EXPECT_EQ(e.Loop.Mode == GameMode::Title, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(e.MenuCursor, 0);
        }
    }
}

TEST_F(EndFrameTest, ReStartBeginsANewRound) {
    e.Loop.Mode = state::GameMode::MissHit;
    End();
    RunTo(55);
    sound.commands.clear();
    Tap(KeyJumpCode);
    End();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Play);
    EXPECT_EQ(e.Round.TimeLeft, e.Game.TimeLimit);
    EXPECT_EQ(sound.Plays("SFX_Accept"), 1);
}

TEST_F(EndFrameTest, RefusedLoadLeavesTheMenuAsItWas) {
    e.Loop.Mode = state::GameMode::TimeUp;
    e.MenuCursor = 1;
    End();
    PretendLoaded(true);  // unreadable save
    RunTo(60);
    Tap(KeyJumpCode);
    int32_t f = e.Loop.FrameCount;
    End();
    EXPECT_EQ(e.Loop.Mode, GameMode::TimeOver);
    EXPECT_EQ(e.MenuCursor, 1);
    EXPECT_EQ(e.KeyWait[KeyJumpCode], f);  // the next action needs a new press
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "セーブデータが不正です。");
    End();
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(EndFrameTest, ClearFreezesTheWorldAndLostRoundsKeepTheMissSprite) {
    e.Player.Sprite = 3;
    End();
    RunTo(100);
    EXPECT_EQ(e.Player.Y, 128);
    EXPECT_EQ(e.Player.Sprite, 3);

    SetUp();
    e.Loop.Mode = state::GameMode::TimeUp;
    End();
    RunTo(100);
    EXPECT_EQ(e.Player.Sprite, 6);
    EXPECT_EQ(e.Player.Y, 6 * 32);  // fell back down to the bottom margin
}

TEST_F(EndFrameTest, PlayerFallingOutOfTheMapDoesNotHoldUpTheSequence) {
    // Kicked at the map's right edge without side margins: the player drifts out of the grid and
    // every later move fails.
    e.Player.X = 9 * 32;
    e.Player.SpeedX = 4;
    e.Loop.Mode = state::GameMode::MissHit;
    End();
    RunTo(501);
    End();
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
}

TEST_F(EndFrameTest, OnAMapTooTallForSixteenBitsTheFallingPlayerLandsAtTheLowestRow) {
    // 1100 empty rows: the player kicked near the bottom falls onto the last cell row PlayerY
    // holds whole (y 32736), where the margin of a shorter map would be.
    auto& g = e.Game;
    g.MapLastRow = 1099;
    g.MapData = core::MapCells(std::vector<int16_t>(1100 * 10, state::CellEmpty), 10);
    e.Player.Y = 32600;
    e.Loop.Mode = state::GameMode::TimeUp;
    End();
    RunTo(100);
    EXPECT_EQ(e.Player.Y, 32736);
    End();  // standing: the other half of the cycle ends on the same y
    EXPECT_EQ(e.Player.Y, 32736);
}

TEST_F(EndFrameTest, KeysQueriedAlongTheTimeline) {
    // Nothing is asked before the band, the release resets from D 31, the menu keys from D 51.
    const std::vector<int> resets{KeyJumpCode, KeyUpCode, KeyDownCode};
    const std::vector<int> menu{KeyDownCode, KeyUpCode, KeyJumpCode, KeyJumpCode, KeyJumpCode, KeyUpCode, KeyDownCode};
    struct Case {
        state::GameMode found;
        int d;
        std::vector<int> queries;
    };
    const Case cases[] = {
        {state::GameMode::TimeUp, 30, {}},     {state::GameMode::TimeUp, 31, resets},
        {state::GameMode::TimeUp, 50, resets}, {state::GameMode::TimeUp, 51, menu},
        {state::GameMode::MissHit, 0, {}},     {state::GameMode::Goal, 30, {}},
        {state::GameMode::Goal, 51, menu},     {state::GameMode::Goal, 501, menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(state::ModeName(c.found)) + " D " + std::to_string(c.d));
        SetUp();
        e.Loop.Mode = c.found;
        QueryLogKeyboard log(*e.io.keyboard);
        e.io.keyboard = &log;
        Down(KeyJumpCode);  // held: armed from D 51, so the release test asks too
        if (c.d > 0) {
            End();
            RunTo(c.d);
        }
        log.queries.clear();
        End();
        EXPECT_EQ(log.queries, c.queries);
        e.io.keyboard = backend.GetServices().keyboard;
    }
}
