#include "play/PlayFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayTestSupport.h"
#include "save/SaveFile.h"
#include "state/Checked.h"

namespace lf {
namespace {

using lf::testing::PlayEngine;

// 16 x 12 cells, a floor in row 8; `row7` replaces the row the player stands in (y 224).
std::vector<std::string> Map(const std::string& row7 = std::string(16, '.')) {
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[7] = row7;
    rows[8] = std::string(16, '#');
    return rows;
}

struct Frame : PlayEngine {
    explicit Frame(const std::vector<std::string>& rows = Map()) : PlayEngine(rows) {
        Place(160, 224);
        e.InAir = false;
        e.Facing = 3;
        e.TimeLeft = 500;
        sound.reply = "playing";
    }
    void Run() {
        play::PlayFrame(e);
        ++e.FrameCount;
    }
};

TEST(PlayFrame, OutcomeTestsRunInOrderAndTheLastOneWins) {
    struct Case { const char* name; std::string row7; int x; int timeLeft; bool bouncerOnPlayer; int16_t mode; };
    const Case cases[] = {
        {"goal", ".....G..........", 160, 500, false, state::ModeGoal},
        {"goal and hazard", ".....GH.........", 176, 500, false, state::ModeMissHit},
        {"hazard and goal", ".....HG.........", 176, 500, false, state::ModeMissHit},
        {"goal as time runs out", ".....G..........", 160, 0, false, state::ModeTimeUp},
        {"time limit 0", "................", 160, 0, false, state::ModeTimeUp},
        {"time limit below 0", "................", 160, -5, false, state::ModeTimeUp},
        {"goal with a bouncer contact", ".....G..........", 160, 500, true, state::ModeGoal},
        {"bouncer contact", "................", 160, 500, true, state::ModeMissHit},
        {"goal under the box edge only", "......G.........", 170, 500, false, state::ModePlay},
        {"walls and decorations", ".....9#.........", 160, 500, false, state::ModePlay},
        {"last frame of the time", "................", 160, 1, false, state::ModePlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f(Map(c.row7));
        f.Place(c.x, 224);
        f.e.TimeLeft = static_cast<int16_t>(c.timeLeft);
        if (c.bouncerOnPlayer) {
            f.e.BouncerLast = 0;
            f.e.BouncerAlive[0] = 1;
            f.e.BouncerX[0] = static_cast<int16_t>(c.x);
            f.e.BouncerY[0] = 224;
        }
        f.Run();
        EXPECT_EQ(f.e.GameMode, c.mode);
        EXPECT_EQ(f.e.TimeLeft, c.timeLeft - 1);
    }
}

TEST(PlayFrame, PauseOnTheKeyOrLostFocusHeldBackFor30Frames) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "pause key" : "focus lost");
        Frame f;
        f.e.BgmOn = false;  // the pause command goes out all the same
        if (byKey) f.Hold(f.e.KeyPause);
        else f.window.active = false;
        int first = f.e.FrameCount;
        f.Run();
        EXPECT_EQ(f.e.GameMode, state::ModePause);
        EXPECT_EQ(f.e.KeyWait[static_cast<size_t>(f.e.KeyPause)], first + 30);
        EXPECT_EQ(f.sound.Count("pause BGM_Game notify"), 1);
        // Back in play: no new pause until the entry has passed.
        for (int i = 1; i <= 31; ++i) {
            f.e.GameMode = state::ModePlay;
            f.Run();
            EXPECT_EQ(f.e.GameMode, i <= 30 ? state::ModePlay : state::ModePause) << "frame " << first + i;
        }
    }
}

TEST(PlayFrame, AnOutcomeReplacesAPauseOfTheSameFrame) {
    Frame f(Map(".....G.........."));
    f.window.active = false;
    f.Run();
    EXPECT_EQ(f.e.GameMode, state::ModeGoal);
    EXPECT_EQ(f.sound.Count("pause BGM_Game notify"), 1);
}

TEST(PlayFrame, TheSaveKeyWritesAndShowsTheNoticeFor70Frames) {
    Frame f;
    f.Hold(f.e.KeySave);
    int frame = f.e.FrameCount;
    f.Run();
    EXPECT_TRUE(save::SaveExists(f.e));
    EXPECT_EQ(f.e.SaveNoticeUntil, frame + 70);
    f.Release(f.e.KeySave);
    f.Run();
    EXPECT_EQ(f.e.SaveNoticeUntil, frame + 70);

    // A failed write ends the frame before the notice.
    Frame broken;
    std::filesystem::create_directories(broken.dir);
    std::filesystem::remove_all(broken.e.SystemDir);
    std::ofstream(broken.e.SystemDir) << "a file where the directory belongs";
    broken.Hold(broken.e.KeySave);
    int until = broken.e.SaveNoticeUntil;
    EXPECT_THROW(broken.Run(), state::Failure);
    EXPECT_EQ(broken.e.SaveNoticeUntil, until);
    EXPECT_EQ(broken.e.TimeLeft, 500);
}

TEST(PlayFrame, MusicKeepAliveRestartsOnlyAStoppedTrack) {
    struct Case { bool bgm; std::string reply; int statusAsks; int restarts; };
    const Case cases[] = {
        {true, "stopped", 1, 1}, {true, "playing", 1, 0}, {true, "paused", 1, 0}, {true, "stop", 1, 0},
        {false, "stopped", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Frame f;
        f.e.BgmOn = c.bgm;
        f.sound.reply = c.reply;
        f.Run();
        EXPECT_EQ(f.sound.Count("status BGM_Game mode"), c.statusAsks);
        EXPECT_EQ(f.sound.Count("play BGM_Game from 0"), c.restarts);
        if (c.bgm) {
            EXPECT_EQ(f.e.MciReply, c.reply);
        }
    }
}

TEST(PlayFrame, AFailingSensorSkipsTheRestOfTheFrameAndTheNextFrameRuns) {
    // A start in the last column: moving right reads past the grid.
    Frame f(Map("...............G"));
    f.Place(480, 224);
    f.Hold(f.e.KeyRight);
    EXPECT_THROW(f.Run(), state::Failure);
    EXPECT_EQ(f.e.TimeLeft, 500);  // later steps skipped
    EXPECT_EQ(f.e.GameMode, state::ModePlay);
    f.Release(f.e.KeyRight);
    f.Hold(f.e.KeyLeft);
    EXPECT_THROW(f.Run(), state::Failure);  // braked to 0, still one pixel out
    EXPECT_EQ(f.e.PlayerX, 481);
    f.Run();  // back inside: the frame runs to its end
    EXPECT_EQ(f.e.PlayerX, 480);
    EXPECT_EQ(f.e.TimeLeft, 499);
}

}  // namespace
}  // namespace lf
