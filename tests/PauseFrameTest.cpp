/*
 * Runs the pause screen's frame function on an engine put straight into pause mode and checks the
 * mode, sounds and screen rows it leaves. Tests press keys with Tap, Down and Up, then call Pause
 * for a frame; the mode afterwards tells whether the game stays paused, resumes or goes to the
 * title. What links one frame to the next is the key's KeyWait stamp, which PausedNow sets as if
 * the pause key had just been used in play.
 */
#include <gtest/gtest.h>

#include "menus/PauseFrame.h"
#include "state/Constants.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;

namespace {

constexpr int KeyJumpCode = 32, KeyPauseCode = 81;

struct PauseFrameTest : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        PretendLoaded(false);
        e.Loop.Mode = state::GameMode::Pause;
        e.Player.X = 160;
        e.Player.Y = 96;
        e.Round.TimeLeft = 500;
    }
    // Pause entered from play at the current frame, as play leaves the pause key's stamp.
    void PausedNow() { e.KeyWait[KeyPauseCode] = e.Loop.FrameCount + 30; }
    void Pause() { Frame(menus::PauseFrame); }
};

}  // namespace

TEST_F(PauseFrameTest, KeysInOneFrame) {
    struct Case {
        bool jump, pause, bgmOn;
        state::GameMode mode;
        int accepts;
        bool musicResumed;
    };
    const Case cases[] = {
        {false, false, true, state::GameMode::Pause, 0, false}, {true, false, true, state::GameMode::Title, 1, false},
        {false, true, true, state::GameMode::Play, 1, true},    {false, true, false, state::GameMode::Play, 1, false},
        {true, true, true, state::GameMode::Play, 2, true},  // the resume runs second and wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.jump) + std::to_string(c.pause) + std::to_string(c.bgmOn));
        // The test framework has already run SetUp once; it runs again here because the previous
        // case may have left the mode on Play or Title.
        SetUp();
        e.Settings.BgmOn = c.bgmOn;
        if (c.jump) Tap(KeyJumpCode);
        if (c.pause) Tap(KeyPauseCode);
        Pause();
        EXPECT_EQ(e.Loop.Mode, c.mode);
        EXPECT_EQ(sound.Plays("SFX_Accept"), c.accepts);
        EXPECT_EQ(sound.Sent("play BGM_Game notify"), c.musicResumed);
        EXPECT_EQ(e.Player.X, 160);
        EXPECT_EQ(e.Round.TimeLeft, 500);
    }
}

TEST_F(PauseFrameTest, HeldPauseKeyResumesThirtyOneFramesAfterThePause) {
    int32_t pausedAt = e.Loop.FrameCount;
    PausedNow();
    Down(KeyPauseCode);
    while (e.Loop.Mode == state::GameMode::Pause && e.Loop.FrameCount < pausedAt + 100) Pause();
    // The stamp is pausedAt + 30 and a held key counts once the frame number is past it, so frame
    // pausedAt + 31 resumes. The count has moved on by then, hence the minus one; the limit of 100
    // ends a loop that never resumes.
    EXPECT_EQ(e.Loop.FrameCount - 1, pausedAt + 31);
}

TEST_F(PauseFrameTest, PauseKeyReleasedAndPressedAgainResumesAtOnce) {
    PausedNow();
    Down(KeyPauseCode);
    Pause();
    Up(KeyPauseCode);
    // A frame with the key up drops the stamp, so the next press counts at once instead of waiting
    // out the 30 frames.
    Pause();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Pause);
    Down(KeyPauseCode);
    Pause();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Play);
}

TEST_F(PauseFrameTest, JumpHeldFromPlayReturnsToTheTitleInTheFirstFrame) {
    PausedNow();
    e.MenuCursor = 1;
    Down(KeyJumpCode);
    Pause();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Title);
    EXPECT_EQ(e.MenuCursor, 1);  // the title menu opens where the round was started
    EXPECT_FALSE(sound.Sent("play BGM_Game notify"));
}

TEST_F(PauseFrameTest, BandWithItsBorderLines) {
    e.Display.Colors[lf::state::ColorRole::Band] = state::RGB(10, 20, 30);
    e.Display.Colors[lf::state::ColorRole::Outline] = state::RGB(1, 1, 1);
    Pause();
    for (int y : {141, 160, 199})
        EXPECT_EQ(e.Display.ScreenBuffer.At(5, y), e.Display.Colors[lf::state::ColorRole::Band]) << y;
    EXPECT_EQ(e.Display.ScreenBuffer.At(5, 139), e.Display.Colors[lf::state::ColorRole::Outline]);
    EXPECT_EQ(e.Display.ScreenBuffer.At(5, 200), e.Display.Colors[lf::state::ColorRole::Outline]);
}

TEST_F(PauseFrameTest, KeysAreQueriedJumpThenPauseAndResetInTheOtherOrder) {
    QueryLogKeyboard log(*e.io.keyboard);
    e.io.keyboard = &log;
    PausedNow();
    Pause();
    // The first two queries look for presses, the last two belong to the reset.
    EXPECT_EQ(log.queries, (std::vector<int>{KeyJumpCode, KeyPauseCode, KeyPauseCode, KeyJumpCode}));
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Pause);
}
