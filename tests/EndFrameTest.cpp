#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "core/Screen.h"
#include "play/EndFrame.h"
#include "state/Constants.h"

using namespace lf;
using namespace menutest;
using state::ModeClear;
using state::ModeMiss;
using state::ModeTimeOver;
using state::ModeTitle;

namespace {

constexpr int KeyDownCode = 40, KeyUpCode = 38, KeyJumpCode = 32;

class FixedRandom : public platform::Random {
public:
    double Next() override { return value; }
    double value = 0.5;
};

struct EndFrameTest : MenuFixture {
    FixedRandom fixed;

    void SetUp() override {
        MenuFixture::SetUp();
        PretendLoaded(false);
        // A 10 x 10 map, empty but for a floor of walls in the last row; the player in the middle.
        auto& g = e.Game;
        g.MapLastRow = 9;
        g.MapLastCol = 9;
        g.MapData.assign(100, state::CellEmpty);
        for (int col = 0; col < 10; ++col) g.MapData[9 * 10 + col] = state::CellWall;
        g.AnimInterval = 4;
        g.TimeLimit = 999;
        e.PlayerX = 128;
        e.PlayerY = 128;
        e.TimeLeft = 321;
        e.GameMode = state::ModeGoal;
    }
    void End() { Frame(play::EndFrame); }
    // Runs frames until D (frame number minus EndStartFrame) reaches `d` for the next call.
    void RunTo(int d) {
        while (e.FrameCount - e.EndStartFrame < d) End();
    }
    int D() const { return e.FrameCount - e.EndStartFrame; }
    // Pixels of `colour` in a region of the screen buffer.
    int Count(int x0, int y0, int x1, int y1, uint32_t colour) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += e.Picture1.At(x, y) == colour;
        return n;
    }
};

}  // namespace

TEST_F(EndFrameTest, EntryOfEachOutcome) {
    struct Case {
        int16_t found, sequence;
        int startOffset;
        const char* sound;
        int cursorAfter;
    };
    const Case cases[] = {
        {state::ModeGoal, ModeClear, 30, "SFX_Clear", 0},
        {state::ModeTimeUp, ModeTimeOver, 0, "SFX_GameOver", 1},
        {state::ModeMissHit, ModeMiss, 0, "SFX_GameOver", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        SetUp();
        e.MenuCursor = 1;  // the round began with "Load"
        e.PlayerFrame = 2;
        e.GameMode = c.found;
        int32_t f = e.FrameCount;
        End();
        EXPECT_EQ(e.GameMode, c.sequence);
        EXPECT_EQ(e.EndStartFrame, f + c.startOffset);
        EXPECT_EQ(e.MenuCursor, c.cursorAfter);
        EXPECT_EQ(e.PlayerFrame, c.found == state::ModeGoal ? 2 : 6);
        EXPECT_EQ(e.BandHalfHeight, 0);
        EXPECT_EQ(e.FadeStep, 0);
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
    for (Case c : {Case{0.0, -4, -6}, Case{0.125, -4, -6}, Case{0.2, -5, -7}, Case{0.375, -6, -8},
                   Case{0.625, -6, -8}, Case{0.99, -8, -10}}) {
        SCOPED_TRACE(c.r);
        for (int16_t found : {state::ModeTimeUp, state::ModeMissHit}) {
            SetUp();
            fixed.value = c.r;
            e.io.random = &fixed;
            e.GameMode = found;
            // Read the kick before gravity: the entry frame moves the player once (+1 of gravity).
            End();
            int kick = found == state::ModeTimeUp ? c.timeUpKick : c.missKick;
            EXPECT_EQ(e.SpeedY, kick + 1);
            EXPECT_EQ(e.PlayerY, 128 + kick);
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
        {false, 0, KeyDownCode, 2}, {false, 2, KeyUpCode, 0}, {false, 0, KeyUpCode, 2},
        {false, 2, KeyDownCode, 0}, {true, 0, KeyDownCode, 1}, {true, 2, KeyUpCode, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key) + " saved " + std::to_string(c.saved));
        SetUp();
        e.GameMode = state::ModeTimeUp;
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
    for (int16_t found : {state::ModeGoal, state::ModeTimeUp, state::ModeMissHit}) {
        SCOPED_TRACE(found);
        SetUp();
        e.GameMode = found;
        const int32_t entry = e.FrameCount;
        End();
        const int lag = found == state::ModeGoal ? 30 : 0;
        // D of the frame in which each thing first happened.
        int bandAt = -1, bandFullAt = -1, fadeAt = -1, fadeFullAt = -1, titleAt = -1;
        Down(KeyDownCode);
        int cursorAt = -1;
        while (e.GameMode != ModeTitle && e.FrameCount < entry + 600) {
            int d = D();
            int16_t cursor = e.MenuCursor;
            End();
            if (bandAt < 0 && e.BandHalfHeight == 2) bandAt = d;
            if (bandFullAt < 0 && e.BandHalfHeight == 38) bandFullAt = d;
            if (fadeAt < 0 && e.FadeStep == 1) fadeAt = d;
            if (fadeFullAt < 0 && e.FadeStep == 15) fadeFullAt = d;
            if (cursorAt < 0 && e.MenuCursor != cursor) cursorAt = d;
            if (e.GameMode == ModeTitle) titleAt = d;
        }
        EXPECT_EQ(bandAt, 31);
        EXPECT_EQ(bandFullAt, 49);
        EXPECT_EQ(e.BandHalfHeight, 38);
        EXPECT_EQ(fadeAt, 46);
        EXPECT_EQ(fadeFullAt, 60);
        EXPECT_EQ(e.FadeStep, 15);
        EXPECT_EQ(cursorAt, 51);
        EXPECT_EQ(titleAt, 501);
        EXPECT_EQ(e.EndStartFrame + 501 - entry, 501 + lag);
        Up(KeyDownCode);
    }
}

TEST_F(EndFrameTest, BandCaptionAndMenuColoursOnScreen) {
    auto& c = e.Colors;
    c[0] = state::RGB(200, 200, 0);
    c[1] = state::RGB(0, 0, 0);
    c[2] = state::RGB(0, 250, 250);
    c[3] = state::RGB(90, 90, 90);
    c[6] = state::RGB(250, 0, 0);
    e.GameMode = state::ModeTimeUp;
    End();
    RunTo(30);
    End();  // D 30: no band yet
    EXPECT_EQ(Count(0, 140, 224, 220, c[0]), 0);
    EXPECT_GT(Count(0, 60, 224, 110, c[2]), 0);  // "Time Over"
    RunTo(50);
    End();  // D 50: half height 38, from y 142 to 218 with a border line at each edge
    EXPECT_EQ(e.Picture1.At(0, 150), c[0]);
    EXPECT_EQ(e.Picture1.At(223, 200), c[0]);
    EXPECT_EQ(e.Picture1.At(0, 216), c[0]);
    EXPECT_TRUE(e.Picture1.At(0, 141) == c[1] || e.Picture1.At(0, 142) == c[1]);
    EXPECT_TRUE(e.Picture1.At(0, 217) == c[1] || e.Picture1.At(0, 218) == c[1]);
    // D 50 is a fade frame: the cursor disc in the blended colour, the fill colour with it.
    uint32_t faded = core::BlendColor(c[6], c[0], e.FadeStep);
    EXPECT_EQ(e.FadeStep, 5);
    EXPECT_EQ(e.Picture1.At(60, 160 + 20 * e.MenuCursor), faded);
    EXPECT_EQ(e.FillColor, faded);
    RunTo(61);
    End();  // full colours
    EXPECT_EQ(e.Picture1.At(60, 160 + 20 * e.MenuCursor), c[6]);
    EXPECT_GT(Count(80, 168, 130, 186, c[3]), 0);  // "Load" greyed without a save
    EXPECT_GT(Count(80, 148, 160, 166, c[2]), 0);  // "ReStart"
    RunTo(500);
    End();
    EXPECT_EQ(e.GameMode, ModeTimeOver);
    EXPECT_GT(Count(0, 60, 224, 110, c[2]), 0);
    End();  // D 501: back to the title, no caption drawn
    EXPECT_EQ(e.GameMode, ModeTitle);
    EXPECT_EQ(Count(0, 60, 224, 110, c[2]), 0);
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
        e.GameMode = state::ModeTimeUp;
        e.MenuCursor = 2;  // "Return Main"
        Down(KeyJumpCode);  // held from play
        End();
        RunTo(c.releaseAt);
        Up(KeyJumpCode);
        RunTo(c.releaseAt + 3);
        EXPECT_EQ(e.GameMode == ModeTitle, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(e.MenuCursor, 0);
        }
    }
}

TEST_F(EndFrameTest, ReStartBeginsANewRound) {
    e.GameMode = state::ModeMissHit;
    End();
    RunTo(55);
    sound.commands.clear();
    Tap(KeyJumpCode);
    End();
    EXPECT_EQ(e.GameMode, state::ModePlay);
    EXPECT_EQ(e.TimeLeft, e.Game.TimeLimit);
    EXPECT_EQ(sound.Plays("SFX_Accept"), 1);
}

TEST_F(EndFrameTest, RefusedLoadLeavesTheMenuAsItWas) {
    e.GameMode = state::ModeTimeUp;
    e.MenuCursor = 1;
    End();
    PretendLoaded(true);  // unreadable save
    RunTo(60);
    Tap(KeyJumpCode);
    int32_t f = e.FrameCount;
    End();
    EXPECT_EQ(e.GameMode, ModeTimeOver);
    EXPECT_EQ(e.MenuCursor, 1);
    EXPECT_EQ(e.KeyWait[KeyJumpCode], f);  // the next action needs a new press
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, core::Utf8ToAnsi("セーブデータが不正です。"));
    End();
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(EndFrameTest, ClearFreezesTheWorldAndLostRoundsKeepTheMissSprite) {
    e.PlayerFrame = 3;
    End();
    RunTo(100);
    EXPECT_EQ(e.PlayerY, 128);
    EXPECT_EQ(e.PlayerFrame, 3);

    SetUp();
    e.GameMode = state::ModeTimeUp;
    End();
    RunTo(100);
    EXPECT_EQ(e.PlayerFrame, 6);
    EXPECT_EQ(e.PlayerY, 6 * 32);  // fell back down to the bottom margin
}

TEST_F(EndFrameTest, PlayerFallingOutOfTheMapDoesNotHoldUpTheSequence) {
    // Kicked at the map's right edge without side margins: the player drifts out of the grid and
    // every later move fails.
    e.PlayerX = 9 * 32;
    e.SpeedX = 4;
    e.GameMode = state::ModeMissHit;
    End();
    RunTo(501);
    End();
    EXPECT_EQ(e.GameMode, ModeTitle);
}

TEST_F(EndFrameTest, KeysQueriedAlongTheTimeline) {
    // Nothing is asked before the band, the release resets from D 31, the menu keys from D 51.
    const std::vector<int> resets{KeyJumpCode, KeyUpCode, KeyDownCode};
    const std::vector<int> menu{KeyDownCode, KeyUpCode, KeyJumpCode, KeyJumpCode,
                                KeyJumpCode, KeyUpCode, KeyDownCode};
    struct Case {
        int16_t found;
        int d;
        std::vector<int> queries;
    };
    const Case cases[] = {
        {state::ModeTimeUp, 30, {}},    {state::ModeTimeUp, 31, resets}, {state::ModeTimeUp, 50, resets},
        {state::ModeTimeUp, 51, menu},  {state::ModeMissHit, 0, {}},     {state::ModeGoal, 30, {}},
        {state::ModeGoal, 51, menu},    {state::ModeGoal, 501, menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.found) + " D " + std::to_string(c.d));
        SetUp();
        e.GameMode = c.found;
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
