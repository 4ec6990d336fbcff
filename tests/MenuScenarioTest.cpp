// The whole program through the headless runner: start-up, title menu, options, play, pause, the
// end of a round and the exit, driven by key scripts and checked in the trace and the files left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/Scenario.h"

namespace {

using lf::state::ModeName;
using lf::testing::Invocation;
using lf::testing::Mode;
using lf::testing::RunResult;
using lf::testing::Scenario;
using lf::testing::Trace;

const std::string DefaultSettings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";

// A run of the menu tests: a key script, seed 1, and `args` after the runner's options.
Invocation Menus(const std::string& keys, int frames, std::vector<std::string> args = {}) {
    Invocation run;
    run.frames = frames;
    run.keys = keys;
    run.seed = 1;
    run.args = std::move(args);
    return run;
}

// The same with the game started at once.
Invocation PlayingAtOnce(const Scenario& s, const std::string& keys, int frames) {
    return Menus(keys, frames, {"--play", s.game().string()});
}

void WriteGame(const Scenario& s, const std::vector<std::string>& rows, int timeLimit = 2000) {
    s.WriteGame("Menus", rows, timeLimit);
}

// A floor with the start on the left and `beside` to the right of it.
void WriteCorridor(const Scenario& s, char beside, int timeLimit = 2000) {
    WriteGame(s,
              {"##########", "#........#", "#........#", "#........#", std::string("#S") + beside + "......#",
               "##########", "##########", "##########"},
              timeLimit);
}

}  // namespace

TEST(MenuScenario, TitleCursorWithoutAGameSkipsLoadAndWraps) {
    Scenario s;
    // Frames count from 0 without a game; Down at 20, Up at 30 twice, Down held 40..62.
    RunResult run = s.Run(
        Menus("20 Down down\n21 Down up\n30 Up down\n31 Up up\n32 Up down\n33 Up up\n40 Down down\n63 Down up\n", 70));
    const Trace& t = run.trace;
    EXPECT_EQ(t.At(19).cursor, 0);
    EXPECT_EQ(t.At(20).cursor, 2);
    EXPECT_EQ(t.At(30).cursor, 0);
    EXPECT_EQ(t.At(32).cursor, 4);
    EXPECT_EQ(t.At(40).cursor, 0);  // wrapped, then every 11 frames while held
    EXPECT_EQ(t.At(50).cursor, 0);
    EXPECT_EQ(t.At(51).cursor, 2);
    EXPECT_EQ(t.At(62).cursor, 3);
    EXPECT_EQ(run.SystemFile("config.dat"), DefaultSettings);
}

TEST(MenuScenario, StartWithoutAGameDoesNothingAndExitEndsTheProgram) {
    Scenario s;
    // Accept on "Start" (nothing), then Up to "Exit": the accept acts on the release at frame 31.
    RunResult run =
        s.Run(Menus("10 Space down\n12 Space up\n20 Up down\n21 Up up\n25 Space down\n31 Space up\n", 1000));
    EXPECT_EQ(run.status, 0);
    const Trace& t = run.trace;
    EXPECT_EQ(t.At(12).mode, Mode::Title);
    EXPECT_EQ(t.At(30).mode, Mode::Title);
    EXPECT_EQ(t.At(31).mode, Mode::Quit);
    ASSERT_FALSE(t.turns.empty());
    EXPECT_EQ(t.turns.back().frame, 31);  // the loop ended at the next turn
    EXPECT_EQ(run.SystemFile("config.dat"), DefaultSettings);
    EXPECT_NE(run.soundLog.find("play SFX_SystemMenuAccept from 0"), std::string::npos) << run.soundLog;
}

TEST(MenuScenario, UpTappedInTheFirstFramesAcceptsNothingUntilJumpIsPressed) {
    Scenario s;
    // Frames count from 0 without a game: the release reset of frame 1 stamps the jump key with 1,
    // which must not pass for a press. Up to "Exit" in frame 1; the jump press at 5 exits at 7.
    RunResult run = s.Run(Menus("1 Up down\n2 Up up\n5 Space down\n7 Space up\n", 100));
    EXPECT_EQ(run.status, 0);
    const Trace& t = run.trace;
    EXPECT_EQ(t.At(1).cursor, 4);
    EXPECT_EQ(t.At(2).mode, Mode::Title);
    EXPECT_EQ(t.At(6).mode, Mode::Title);
    EXPECT_EQ(t.At(7).mode, Mode::Quit);
    ASSERT_FALSE(t.turns.empty());
    EXPECT_EQ(t.turns.back().frame, 7);
}

TEST(MenuScenario, OptionsAndBackWithTheSwitchesWrittenAtExit) {
    Scenario s;
    // Up x2 to "Option" (0 -> 4 -> 3), accept; in the options: SOUND off, Down x2 to OK, accept.
    // Back on "Option" a quick re-press is held off; later Down to "Exit".
    RunResult run =
        s.Run(Menus("10 Up down\n11 Up up\n12 Up down\n13 Up up\n"
                    "15 Space down\n16 Space up\n"
                    "20 Space down\n21 Space up\n"
                    "25 Down down\n26 Down up\n27 Down down\n28 Down up\n"
                    "30 Space down\n33 Space up\n"
                    "80 Down down\n81 Down up\n85 Space down\n86 Space up\n",
                    1000));
    const Trace& t = run.trace;
    EXPECT_EQ(t.At(16).mode, Mode::Option);
    EXPECT_EQ(t.At(16).cursor, 0);
    EXPECT_EQ(t.At(30).mode, Mode::Title);
    EXPECT_EQ(t.At(30).cursor, 3);
    EXPECT_EQ(t.At(40).mode, Mode::Title);  // the press that accepted "OK", released in the title, did not re-enter
    EXPECT_EQ(t.At(86).mode, Mode::Quit);
    EXPECT_EQ(run.SystemFile("config.dat"), "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n");
}

TEST(MenuScenario, StartUpGameFromTheSettingsAndFrameHundred) {
    Scenario s;
    WriteCorridor(s, '.');
    const std::string settings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"mine\\g.lfa\"\r\n";
    Invocation invocation = Menus("", 3);
    invocation.systemFiles = {
        {"mine/g.lfa", s.Read("game/g.lfa")}, {"mine/tiles.bmp", s.Read("game/tiles.bmp")}, {"config.dat", settings}};
    RunResult run = s.Run(invocation);
    const Trace& t = run.trace;
    ASSERT_FALSE(t.turns.empty());
    EXPECT_EQ(t.turns[0].frame, 100);
    EXPECT_EQ(t.turns[0].loaded, 1);
    EXPECT_EQ(t.turns[0].mode, Mode::Title);
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_EQ(run.SystemFile("config.dat"), settings);
}

TEST(MenuScenario, DevelopArgumentExactlyOrAsAGamePath) {
    struct Case {
        const char* argument;
        const char* caption;
        int firstFrame;
    };
    for (Case c : {Case{"/develop", "Leapforge 1.6.31", 0}, Case{"/Develop", "エラー", 100}}) {
        SCOPED_TRACE(c.argument);
        Scenario s;
        RunResult run = s.Run(Menus("", 2, {c.argument}));
        const Trace& t = run.trace;
        ASSERT_EQ(t.boxes.size(), 1u);
        EXPECT_EQ(t.boxes[0].caption, c.caption);
        if (std::string(c.argument) == "/develop") {
            EXPECT_NE(t.boxes[0].text.find("開発者向けモードで起動しています。"), std::string::npos) << t.boxes[0].text;
        }
        ASSERT_FALSE(t.turns.empty());
        EXPECT_EQ(t.turns[0].frame, c.firstFrame);
    }
}

TEST(MenuScenario, SecondCopyIsRefusedAndTheFirstGoesOn) {
    Scenario s;
    const std::string settings = "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";
    s.Write("system/config.dat", settings);
    // The first copy runs on its own until killed.
    Invocation firstCopy;
    firstCopy.frames = 2000000000;
    firstCopy.soundLog = false;
    firstCopy.label = "first";
    lf::testing::RunningProgram first = s.Start(firstCopy);
    // Wait until the first copy runs turns (its trace grows).
    for (int i = 0; i < 500 && s.Read("first.jsonl").size() < 1000; ++i) ::usleep(10000);
    RunResult run = s.Run(Menus("", 50));
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("another copy is already running"), std::string::npos) << run.out << run.err;
    EXPECT_TRUE(run.trace.lines.empty());
    EXPECT_TRUE(run.soundLog.empty());  // no sound opened
    EXPECT_EQ(run.SystemFile("config.dat"), settings);
    EXPECT_TRUE(first.Running());
    first.Kill();
}

TEST(MenuScenario, EndSequencesTheirTimelinesAndTheReturnToTheTitle) {
    struct Case {
        char beside;
        int timeLimit;
        Mode sequence;
        int titleAfter;
    };
    // A goal, a hazard or nothing beside the start, with the right key held from the first frame.
    for (Case c :
         {Case{'G', 2000, Mode::Clear, 531}, Case{'H', 2000, Mode::Miss, 501}, Case{'.', 30, Mode::TimeOver, 501}}) {
        SCOPED_TRACE(ModeName(c.sequence));
        Scenario s;
        WriteCorridor(s, c.beside, c.timeLimit);
        const Trace t = s.Run(PlayingAtOnce(s, "100 Right down\n", 800)).trace;
        int entry = t.FirstFrameIn(c.sequence);
        ASSERT_GT(entry, 100);
        int title = t.FirstFrameIn(Mode::Title, entry);
        EXPECT_EQ(title - entry, c.titleAfter);
        for (int f = entry; f < title; ++f) ASSERT_EQ(t.At(f).mode, c.sequence) << f;
        EXPECT_EQ(t.At(title).cursor, 0);
    }
}

TEST(MenuScenario, EndMenuKeysActFromD51AndReturnMainOrReStart) {
    Scenario s;
    WriteCorridor(s, 'H');
    // Miss at the first frame that touches the hazard; the menu keys act 51 frames after the entry.
    int entry = s.Run(PlayingAtOnce(s, "100 Right down\n", 200)).trace.FirstFrameIn(Mode::Miss);
    ASSERT_GT(entry, 100);

    Scenario second;
    WriteCorridor(second, 'H');
    // Down early (ignored), then Down at D 51: no save, so "Return Main"; accept it.
    const int d51 = entry + 51;
    std::string keys = "100 Right down\n" + std::to_string(entry + 1) + " Right up\n" + std::to_string(entry + 40) +
                       " Down down\n" + std::to_string(entry + 41) + " Down up\n" + std::to_string(d51) +
                       " Down down\n" + std::to_string(d51 + 1) + " Down up\n" + std::to_string(d51 + 5) +
                       " Space down\n" + std::to_string(d51 + 6) + " Space up\n";
    const Trace t = second.Run(PlayingAtOnce(second, keys, d51 + 20)).trace;
    EXPECT_EQ(t.At(entry + 45).cursor, 0);
    EXPECT_EQ(t.At(d51).cursor, 2);
    EXPECT_EQ(t.At(d51 + 5).mode, Mode::Miss);
    EXPECT_EQ(t.At(d51 + 6).mode, Mode::Title);
    EXPECT_EQ(t.At(d51 + 6).cursor, 0);
}

TEST(MenuScenario, RoundBegunWithLoadEndsWithTheCursorOnLoadAndAClearDeletesTheSave) {
    Scenario s;
    WriteCorridor(s, '.', 200);
    // Title at frame 100 on "Start": accept; save with R; pause with Q; return with Space (title,
    // cursor 0); Down to "Load" (a save exists); accept: resumed; the time runs out.
    RunResult run =
        s.Run(Menus("105 Space down\n106 Space up\n"
                    "115 R down\n116 R up\n"
                    "120 Q down\n121 Q up\n"
                    "125 Space down\n126 Space up\n"
                    "130 Down down\n131 Down up\n"
                    "135 Space down\n136 Space up\n",
                    600, {s.game().string()}));
    const Trace& t = run.trace;
    EXPECT_EQ(t.At(106).mode, Mode::Play);
    EXPECT_EQ(t.At(120).mode, Mode::Pause);
    EXPECT_EQ(t.At(125).mode, Mode::Title);
    EXPECT_EQ(t.At(130).cursor, 1);
    EXPECT_EQ(t.At(136).mode, Mode::Play);
    int over = t.FirstFrameIn(Mode::TimeOver);
    ASSERT_GT(over, 136);
    EXPECT_EQ(t.At(over).cursor, 1);
    EXPECT_EQ(run.system.count("Menus.sav"), 1u);

    // The same road into a clear: the save is deleted, "Load" is then skipped in the end menu.
    Scenario clear;
    WriteGame(clear, {"##########", "#........#", "#........#", "#........#", "#S...G...#", "##########", "##########",
                      "##########"});
    RunResult cleared = clear.Run(
        Menus("105 Space down\n106 Space up\n115 R down\n116 R up\n120 Right down\n", 700, {clear.game().string()}));
    int entry = cleared.trace.FirstFrameIn(Mode::Clear);
    ASSERT_GT(entry, 120);
    EXPECT_EQ(cleared.system.count("Menus.sav"), 0u);
}

TEST(MenuScenario, RefusedLoadInTheTitleLeavesTheMenu) {
    Scenario s;
    WriteCorridor(s, '.');
    Invocation invocation =
        Menus("105 Down down\n106 Down up\n110 Space down\n111 Space up\n", 130, {s.game().string()});
    invocation.systemFiles = {{"Menus.sav", "garbage"}};
    const Trace t = s.Run(invocation).trace;
    EXPECT_EQ(t.At(105).cursor, 1);
    EXPECT_EQ(t.At(111).mode, Mode::Title);
    EXPECT_EQ(t.At(111).cursor, 1);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_NE(t.boxes[0].text.find("セーブデータが不正です。"), std::string::npos) << t.boxes[0].text;
}

TEST(MenuScenario, PauseHaltsAndResumesTheMusicAndBothKeysInOneFrameResume) {
    Scenario s;
    WriteCorridor(s, '.');
    // Pause, resume; pause again once play lets the key act (31 frames), both keys in one frame;
    // then the jump key held from play into the pause.
    RunResult run = s.Run(PlayingAtOnce(s,
                                        "110 Q down\n111 Q up\n120 Q down\n121 Q up\n"
                                        "160 Q down\n161 Q up\n170 Q down\n170 Space down\n171 Q up\n171 Space up\n"
                                        "205 Space down\n210 Q down\n211 Q up\n220 Space up\n",
                                        230));
    const Trace& t = run.trace;
    EXPECT_EQ(t.At(110).mode, Mode::Pause);
    EXPECT_EQ(t.At(115).mode, Mode::Pause);
    EXPECT_EQ(t.At(120).mode, Mode::Play);
    EXPECT_EQ(t.At(160).mode, Mode::Pause);
    EXPECT_EQ(t.At(170).mode, Mode::Play);
    EXPECT_EQ(t.At(210).mode, Mode::Pause);
    EXPECT_EQ(t.At(211).mode, Mode::Title);
    EXPECT_EQ(t.At(211).time, t.At(210).time);  // the round stood still
    EXPECT_TRUE(run.Played("pause BGM_Game notify", 110)) << run.soundLog;
    EXPECT_TRUE(run.Played("play BGM_Game notify", 120)) << run.soundLog;
    EXPECT_TRUE(run.Played("play BGM_Game notify", 170)) << run.soundLog;
    EXPECT_EQ(run.soundLog.find("211\tplay BGM_Game notify"), std::string::npos) << run.soundLog;
}
