/*
 * Checks what a single frame of play leaves behind: the game mode, the remaining time, the sound
 * commands sent and the save notice. Each test builds a Frame, which stands a grounded player on a
 * flat floor, changes the few fields it is about and calls Run. The tests also pin the order of
 * steps inside the frame, by showing which step has the last word on the mode and which steps are
 * left out once a Failure is thrown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "play/PlayFrame.h"
#include "save/SaveFile.h"
#include "state/Checked.h"
#include "support/EngineFixture.h"

namespace lf {
namespace {

using lf::testing::EngineFixture;

// 16 x 12 cells, a floor in row 8; `row7` replaces the row the player stands in (y 224).
std::vector<std::string> Map(const std::string& row7 = std::string(16, '.')) {
    std::vector<std::string> rows(12, std::string(16, '.'));
    rows[7] = row7;
    rows[8] = std::string(16, '#');
    return rows;
}

struct Frame : EngineFixture {
    explicit Frame(const std::vector<std::string>& rows = Map()) : EngineFixture(rows) {
        // Column 5, row 7: 160 = 32 x 5 and 224 = 32 x 7, so the player's feet meet the floor that
        // begins at y 256.
        Place(160, 224);
        e.Player.InAir = false;
        e.Player.Facing = lf::state::PlayerFacing::Right;
        e.Round.TimeLeft = 500;
        // With this reply the music check sends no restart, which keeps the recorded commands of
        // unrelated tests free of it.
        sound.statusReply = "playing";
    }
    // The counter advances after the frame, as PlayFrame leaves that to its caller. When PlayFrame
    // throws, the increment is skipped too, so the next Run repeats the same frame number.
    void Run() {
        play::PlayFrame(e);
        ++e.Loop.FrameCount;
    }
};

TEST(PlayFrame, OutcomeTestsRunInOrderAndTheLastOneWins) {
    struct Case {
        const char* name;
        std::string row7;
        int x;
        int timeLeft;
        bool bouncerOnPlayer;
        state::GameMode mode;
    };
    // At x 160 the player covers column 5 alone; at 176 it covers the halves of columns 5 and 6
    // and so touches goal and hazard together. The results show the precedence: a goal beats a
    // bouncer contact, a hazard beats a goal on either side, and time running out beats a goal. At
    // x 170 the box reaches 10 pixels into column 6 (192 to 201), which is not enough for the
    // goal.
    const Case cases[] = {
        {"goal", ".....G..........", 160, 500, false, state::GameMode::Goal},
        {"goal and hazard", ".....GH.........", 176, 500, false, state::GameMode::MissHit},
        {"hazard and goal", ".....HG.........", 176, 500, false, state::GameMode::MissHit},
        {"goal as time runs out", ".....G..........", 160, 0, false, state::GameMode::TimeUp},
        {"time limit 0", "................", 160, 0, false, state::GameMode::TimeUp},
        {"time limit below 0", "................", 160, -5, false, state::GameMode::TimeUp},
        {"goal with a bouncer contact", ".....G..........", 160, 500, true, state::GameMode::Goal},
        {"bouncer contact", "................", 160, 500, true, state::GameMode::MissHit},
        {"goal under the box edge only", "......G.........", 170, 500, false, state::GameMode::Play},
        {"walls and decorations", ".....9#.........", 160, 500, false, state::GameMode::Play},
        {"last frame of the time", "................", 160, 1, false, state::GameMode::Play},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f(Map(c.row7));
        f.Place(c.x, 224);
        f.e.Round.TimeLeft = static_cast<int16_t>(c.timeLeft);
        if (c.bouncerOnPlayer) {
            // This is the index of the last bouncer, not a count, so 0 means that one bouncer
            // exists.
            f.e.Enemies.BouncerLast = 0;
            f.e.Enemies.Bouncers[0].Alive = true;
            f.e.Enemies.Bouncers[0].X = static_cast<int16_t>(c.x);
            f.e.Enemies.Bouncers[0].Y = 224;
        }
        f.Run();
        EXPECT_EQ(f.e.Loop.Mode, c.mode);
        // The clock ticks in every case, even when the frame also ends the round. Time is up only
        // below zero: 1 becomes 0 and play goes on, 0 becomes -1 and ends it.
        EXPECT_EQ(f.e.Round.TimeLeft, c.timeLeft - 1);
    }
}

TEST(PlayFrame, PauseOnTheKeyOrLostFocusHeldBackFor30Frames) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "pause key" : "focus lost");
        Frame f;
        f.e.Settings.BgmOn = false;  // the pause command goes out all the same
        if (byKey)
            f.Down(f.e.Settings.Keys[lf::state::KeyRole::Pause]);
        else
            f.window.SetActive(false);
        // Read before Run, which advances the counter; the wait is measured from the frame that
        // paused.
        int first = f.e.Loop.FrameCount;
        f.Run();
        EXPECT_EQ(f.e.Loop.Mode, state::GameMode::Pause);
        // Losing focus fills the same wait entry as the key, so either cause holds back the next
        // pause.
        EXPECT_EQ(f.e.KeyWait[static_cast<size_t>(f.e.Settings.Keys[lf::state::KeyRole::Pause])], first + 30);
        EXPECT_EQ(f.sound.Count("pause BGM_Game notify"), 1);
        // Back in play: no new pause until the entry has passed.
        for (int i = 1; i <= 31; ++i) {
            // The key stays down, or the window inactive, through the whole loop, so only the wait
            // entry prevents a pause. Step i runs at frame first + i: at first + 30 the entry
            // still blocks, at first + 31 it has passed.
            f.e.Loop.Mode = state::GameMode::Play;
            f.Run();
            EXPECT_EQ(f.e.Loop.Mode, i <= 30 ? state::GameMode::Play : state::GameMode::Pause) << "frame " << first + i;
        }
    }
}

// The pause command is sent although the mode ends as Goal, so the pause step comes before the
// outcome tests and does not end the frame.
TEST(PlayFrame, AnOutcomeReplacesAPauseOfTheSameFrame) {
    Frame f(Map(".....G.........."));
    f.window.SetActive(false);
    f.Run();
    EXPECT_EQ(f.e.Loop.Mode, state::GameMode::Goal);
    EXPECT_EQ(f.sound.Count("pause BGM_Game notify"), 1);
}

TEST(PlayFrame, TheSaveKeyWritesAndShowsTheNoticeFor70Frames) {
    Frame f;
    f.Down(f.e.Settings.Keys[lf::state::KeyRole::Save]);
    int frame = f.e.Loop.FrameCount;
    f.Run();
    EXPECT_TRUE(save::SaveExists(f.e));
    EXPECT_EQ(f.e.Round.SaveNoticeUntil, frame + 70);
    f.Up(f.e.Settings.Keys[lf::state::KeyRole::Save]);
    // A frame without the key leaves the deadline alone: it is a fixed frame number, not a count
    // that restarts.
    f.Run();
    EXPECT_EQ(f.e.Round.SaveNoticeUntil, frame + 70);

    // A failed write ends the frame before the notice.
    Frame broken;
    // The parent directory must exist, because opening an ofstream creates the file but no
    // directories.
    std::filesystem::create_directories(broken.dir);
    std::filesystem::remove_all(broken.e.Paths.SystemDir);
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // frame tries to save beneath that path.
    std::ofstream(broken.e.Paths.SystemDir) << "a file where the directory belongs";
    broken.Down(broken.e.Settings.Keys[state::KeyRole::Save]);
    int until = broken.e.Round.SaveNoticeUntil;
    EXPECT_THROW(broken.Run(), state::Failure);
    EXPECT_EQ(broken.e.Round.SaveNoticeUntil, until);
    // The clock has not moved, which places the save step ahead of the count-down.
    EXPECT_EQ(broken.e.Round.TimeLeft, 500);
}

// With music off the status is not even asked for. The "stop" case shows that the reply must match
// "stopped" in full, not just begin like it.
TEST(PlayFrame, MusicKeepAliveRestartsOnlyAStoppedTrack) {
    struct Case {
        bool bgm;
        std::string reply;
        int statusAsks;
        int restarts;
    };
    const Case cases[] = {
        {true, "stopped", 1, 1}, {true, "playing", 1, 0},  {true, "paused", 1, 0},
        {true, "stop", 1, 0},    {false, "stopped", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Frame f;
        f.e.Settings.BgmOn = c.bgm;
        f.sound.statusReply = c.reply;
        f.Run();
        EXPECT_EQ(f.sound.Count("status BGM_Game mode"), c.statusAsks);
        EXPECT_EQ(f.sound.Count("play BGM_Game from 0"), c.restarts);
    }
}

TEST(PlayFrame, AFailingSensorSkipsTheRestOfTheFrameAndTheNextFrameRuns) {
    // A start in the last column: moving right reads past the grid.
    Frame f(Map("...............G"));
    f.Place(480, 224);
    f.Down(f.e.Settings.Keys[state::KeyRole::Right]);
    // The key gives speed 1 and moves the player to 481, where the right sensor reads column 16 of
    // a grid that ends at 15. The move is kept despite the exception.
    EXPECT_THROW(f.Run(), state::Failure);
    EXPECT_EQ(f.e.Round.TimeLeft, 500);  // later steps skipped
    // The player stands on the goal cell, yet the mode is unchanged because the outcome tests were
    // never reached.
    EXPECT_EQ(f.e.Loop.Mode, state::GameMode::Play);
    f.Up(f.e.Settings.Keys[state::KeyRole::Right]);
    f.Down(f.e.Settings.Keys[state::KeyRole::Left]);
    EXPECT_THROW(f.Run(), state::Failure);  // braked to 0, still one pixel out
    EXPECT_EQ(f.e.Player.X, 481);
    // Speed goes from 0 to -1, which brings x from 481 back to 480, where the sensors stay within
    // the grid.
    f.Run();  // back inside: the frame runs to its end
    EXPECT_EQ(f.e.Player.X, 480);
    EXPECT_EQ(f.e.Round.TimeLeft, 499);
}

TEST(PlayFrame, AFallToTheBottomOfAMapTooTallForSixteenBitsLandsAndTheClockRuns) {
    // 1100 empty rows: the margin 32 x 1096 lies beyond PlayerY's range, so the player lands on the
    // last cell row PlayerY holds whole instead of failing every frame from there on.
    Frame f(std::vector<std::string>(1100, std::string(8, '.')));
    f.Place(128, 32000);
    f.e.Player.InAir = true;
    f.e.Round.TimeLeft = 900;
    for (int i = 0; i < 200; ++i) ASSERT_NO_THROW(f.Run()) << "frame " << i;
    // 32736 is 32 x 1023, and the last pixel of that cell row, 32767, is the largest 16-bit value.
    EXPECT_EQ(f.e.Player.Y, 32736);
    // One tick for each of the 200 frames proves that none of them was cut short, before or after
    // the landing.
    EXPECT_EQ(f.e.Round.TimeLeft, 700);
    EXPECT_EQ(f.e.Loop.Mode, state::GameMode::Play);
}

}  // namespace
}  // namespace lf
