// The whole program through the headless runner: start-up, title menu, options, play, pause, the
// end of a round and the exit, driven by key scripts and checked in the trace and the files left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string DefaultSettings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";

struct Turn {
    int frame = 0, mode = 0, cursor = 0, loaded = 0, time = 0;
};

int IntAfter(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\": ");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size() + 4);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgramRun {
public:
    ProgramRun() {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("lf-menus-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "game");
        fs::create_directories(system());
        fs::copy_file(fs::path(LEAPFORGE_FIXTURES) / "play" / "tiles.bmp", dir_ / "game" / "tiles.bmp");
    }
    ~ProgramRun() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path system() const { return dir_ / "system"; }
    fs::path game() const { return dir_ / "game" / "g.lfa"; }

    // A game from cell rows ('.' empty, 'S' start, '#' wall, 'H' hazard, 'G' goal).
    void WriteGame(const std::vector<std::string>& rows, int timeLimit = 2000) {
        std::ofstream out(game(), std::ios::binary);
        out << "Menus,note,tiles.bmp," << timeLimit << ",4," << rows.size() << "," << rows[0].size()
            << ",j.wav,e.wav,c.wav,o.wav,m.mid\r\n";
        for (const auto& row : rows) {
            for (char c : row) out << (c == 'S' ? "01" : c == '#' ? "02" : c == 'H' ? "03" : c == 'G' ? "06" : "00");
            out << "\r\n";
        }
    }
    // A floor with the start on the left and `goal` cells to the right of it.
    void WriteCorridor(char beside, int timeLimit = 2000) {
        WriteGame({"##########", "#........#", "#........#", "#........#", std::string("#S") + beside + "......#",
                   "##########", "##########", "##########"},
                  timeLimit);
    }

    // Runs the program; returns its exit status. `args` come before the argument text `tail`.
    int Start(const std::string& keys, int frames, const std::string& args = "", const std::string& tail = "") {
        std::ofstream(dir_ / "keys.txt") << keys;
        std::string command = std::string("\"") + LEAPFORGE_BINARY + "\" --headless --frames " + std::to_string(frames) +
                              " --input \"" + (dir_ / "keys.txt").string() + "\" --trace \"" +
                              (dir_ / "t.jsonl").string() + "\" --sound-log \"" + (dir_ / "s.log").string() +
                              "\" --seed 1 --system-dir \"" + system().string() + "\" " + args + " " + tail +
                              " > \"" + (dir_ / "out.txt").string() + "\" 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<Turn> Turns() const {
        std::vector<Turn> turns;
        std::ifstream in(dir_ / "t.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"box\"") != std::string::npos) continue;
            turns.push_back({IntAfter(line, "frame"), IntAfter(line, "mode"), IntAfter(line, "cursor"),
                             IntAfter(line, "loaded"), IntAfter(line, "time")});
        }
        return turns;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        std::ifstream in(dir_ / "t.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("\"box\"") != std::string::npos) boxes.push_back(line);
        return boxes;
    }
    std::string Trace() const { return ReadFile(dir_ / "t.jsonl"); }
    std::string SoundLog() const { return ReadFile(dir_ / "s.log"); }
    std::string Output() const { return ReadFile(dir_ / "out.txt"); }
    std::string Settings() const { return ReadFile(system() / "config.dat"); }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// The turn of frame f, or a default one.
Turn At(const std::vector<Turn>& turns, int frame) {
    for (const Turn& t : turns)
        if (t.frame == frame) return t;
    ADD_FAILURE() << "no turn for frame " << frame;
    return {};
}

// First frame at or after `from` whose mode is `mode`; -1 when none.
int FirstFrameInMode(const std::vector<Turn>& turns, int mode, int from = 0) {
    for (const Turn& t : turns)
        if (t.frame >= from && t.mode == mode) return t.frame;
    return -1;
}

}  // namespace

TEST(MenuScenario, TitleCursorWithoutAGameSkipsLoadAndWraps) {
    ProgramRun run;
    // Frames count from 0 without a game; Down at 20, Up at 30 twice, Down held 40..62.
    run.Start("20 Down down\n21 Down up\n30 Up down\n31 Up up\n32 Up down\n33 Up up\n40 Down down\n63 Down up\n", 70);
    auto turns = run.Turns();
    EXPECT_EQ(At(turns, 19).cursor, 0);
    EXPECT_EQ(At(turns, 20).cursor, 2);
    EXPECT_EQ(At(turns, 30).cursor, 0);
    EXPECT_EQ(At(turns, 32).cursor, 4);
    EXPECT_EQ(At(turns, 40).cursor, 0);  // wrapped, then every 11 frames while held
    EXPECT_EQ(At(turns, 50).cursor, 0);
    EXPECT_EQ(At(turns, 51).cursor, 2);
    EXPECT_EQ(At(turns, 62).cursor, 3);
    EXPECT_EQ(run.Settings(), DefaultSettings);
}

TEST(MenuScenario, StartWithoutAGameDoesNothingAndExitEndsTheProgram) {
    ProgramRun run;
    // Accept on "Start" (nothing), then Up to "Exit": the accept acts on the release at frame 31.
    int status = run.Start("10 Space down\n12 Space up\n20 Up down\n21 Up up\n25 Space down\n31 Space up\n", 1000);
    EXPECT_EQ(status, 0);
    auto turns = run.Turns();
    EXPECT_EQ(At(turns, 12).mode, 1);
    EXPECT_EQ(At(turns, 30).mode, 1);
    EXPECT_EQ(At(turns, 31).mode, 11);
    EXPECT_EQ(turns.back().frame, 31);  // the loop ended at the next turn
    EXPECT_EQ(run.Settings(), DefaultSettings);
    EXPECT_NE(run.SoundLog().find("play SFX_SystemMenuAccept from 0"), std::string::npos);
}

TEST(MenuScenario, OptionsAndBackWithTheSwitchesWrittenAtExit) {
    ProgramRun run;
    // Up x2 to "Option" (0 -> 4 -> 3), accept; in the options: SOUND off, Down x2 to OK, accept.
    // Back on "Option" a quick re-press is held off; later Down to "Exit".
    run.Start("10 Up down\n11 Up up\n12 Up down\n13 Up up\n"
              "15 Space down\n16 Space up\n"
              "20 Space down\n21 Space up\n"
              "25 Down down\n26 Down up\n27 Down down\n28 Down up\n"
              "30 Space down\n33 Space up\n"
              "80 Down down\n81 Down up\n85 Space down\n86 Space up\n",
              1000);
    auto turns = run.Turns();
    EXPECT_EQ(At(turns, 16).mode, 2);
    EXPECT_EQ(At(turns, 16).cursor, 0);
    EXPECT_EQ(At(turns, 30).mode, 1);
    EXPECT_EQ(At(turns, 30).cursor, 3);
    EXPECT_EQ(At(turns, 40).mode, 1);  // the press that accepted "OK", released in the title, did not re-enter
    EXPECT_EQ(At(turns, 86).mode, 11);
    EXPECT_EQ(run.Settings(), "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n");
}

TEST(MenuScenario, StartUpGameFromTheSettingsAndFrameHundred) {
    ProgramRun run;
    run.WriteCorridor('.');
    fs::create_directories(run.system() / "mine");
    fs::copy_file(run.game(), run.system() / "mine" / "g.lfa");
    fs::copy_file(run.dir() / "game" / "tiles.bmp", run.system() / "mine" / "tiles.bmp");
    const std::string settings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"mine\\g.lfa\"\r\n";
    std::ofstream(run.system() / "config.dat", std::ios::binary) << settings;
    run.Start("", 3);
    auto turns = run.Turns();
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns[0].frame, 100);
    EXPECT_EQ(turns[0].loaded, 1);
    EXPECT_EQ(turns[0].mode, 1);
    EXPECT_TRUE(run.Boxes().empty());
    EXPECT_EQ(run.Settings(), settings);
}

TEST(MenuScenario, DevelopArgumentExactlyOrAsAGamePath) {
    struct Case {
        const char* argument;
        const char* caption;
        int firstFrame;
    };
    for (Case c : {Case{"/develop", "Leapforge 1.6.31", 0}, Case{"/Develop", "エラー", 100}}) {
        SCOPED_TRACE(c.argument);
        ProgramRun run;
        run.Start("", 2, "", c.argument);
        auto boxes = run.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(std::string("\"caption\": \"") + c.caption + "\""), std::string::npos) << boxes[0];
        if (std::string(c.argument) == "/develop") {
            EXPECT_NE(boxes[0].find("開発者向けモードで起動しています。"), std::string::npos);
        }
        EXPECT_EQ(run.Turns().at(0).frame, c.firstFrame);
    }
}

TEST(MenuScenario, SecondCopyIsRefusedAndTheFirstGoesOn) {
    ProgramRun run;
    const std::string settings = "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";
    std::ofstream(run.system() / "config.dat", std::ios::binary) << settings;
    // The first copy runs on its own until killed.
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        std::string trace = (run.dir() / "first.jsonl").string(), systemDir = run.system().string();
        ::execl(LEAPFORGE_BINARY, LEAPFORGE_BINARY, "--headless", "--frames", "2000000000", "--trace", trace.c_str(),
                "--system-dir", systemDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the first copy runs turns (its trace grows).
    for (int i = 0; i < 500 && ReadFile(run.dir() / "first.jsonl").size() < 1000; ++i) ::usleep(10000);
    int status = run.Start("", 50);
    EXPECT_EQ(status, 0);
    EXPECT_NE(run.Output().find("another copy is already running"), std::string::npos) << run.Output();
    EXPECT_TRUE(run.Turns().empty());
    EXPECT_TRUE(run.SoundLog().empty());  // no sound opened
    EXPECT_EQ(run.Settings(), settings);
    int firstStatus = 0;
    EXPECT_EQ(::waitpid(first, &firstStatus, WNOHANG), 0);  // still running
    ::kill(first, SIGKILL);
    ::waitpid(first, &firstStatus, 0);
}

TEST(MenuScenario, EndSequencesTheirTimelinesAndTheReturnToTheTitle) {
    struct Case {
        char beside;
        int timeLimit, sequence, titleAfter;
    };
    // A goal, a hazard or nothing beside the start, with the right key held from the first frame.
    for (Case c : {Case{'G', 2000, 7, 531}, Case{'H', 2000, 9, 501}, Case{'.', 30, 8, 501}}) {
        SCOPED_TRACE(c.sequence);
        ProgramRun run;
        run.WriteCorridor(c.beside, c.timeLimit);
        run.Start("100 Right down\n", 800, "--play", "\"" + run.game().string() + "\"");
        auto turns = run.Turns();
        int entry = FirstFrameInMode(turns, c.sequence);
        ASSERT_GT(entry, 100);
        int title = FirstFrameInMode(turns, 1, entry);
        EXPECT_EQ(title - entry, c.titleAfter);
        for (int f = entry; f < title; ++f) ASSERT_EQ(At(turns, f).mode, c.sequence) << f;
        EXPECT_EQ(At(turns, title).cursor, 0);
    }
}

TEST(MenuScenario, EndMenuKeysActFromD51AndReturnMainOrReStart) {
    ProgramRun run;
    run.WriteCorridor('H');
    // Miss at the first frame that touches the hazard; the menu keys act 51 frames after the entry.
    run.Start("100 Right down\n", 200, "--play", "\"" + run.game().string() + "\"");
    int entry = FirstFrameInMode(run.Turns(), 9);
    ASSERT_GT(entry, 100);

    ProgramRun second;
    second.WriteCorridor('H');
    // Down early (ignored), then Down at D 51: no save, so "Return Main"; accept it.
    const int d51 = entry + 51;
    std::string keys = "100 Right down\n" + std::to_string(entry + 1) + " Right up\n" + std::to_string(entry + 40) +
                       " Down down\n" + std::to_string(entry + 41) + " Down up\n" + std::to_string(d51) +
                       " Down down\n" + std::to_string(d51 + 1) + " Down up\n" + std::to_string(d51 + 5) +
                       " Space down\n" + std::to_string(d51 + 6) + " Space up\n";
    second.Start(keys, d51 + 20, "--play", "\"" + second.game().string() + "\"");
    auto turns = second.Turns();
    EXPECT_EQ(At(turns, entry + 45).cursor, 0);
    EXPECT_EQ(At(turns, d51).cursor, 2);
    EXPECT_EQ(At(turns, d51 + 5).mode, 9);
    EXPECT_EQ(At(turns, d51 + 6).mode, 1);
    EXPECT_EQ(At(turns, d51 + 6).cursor, 0);
}

TEST(MenuScenario, RoundBegunWithLoadEndsWithTheCursorOnLoadAndAClearDeletesTheSave) {
    ProgramRun run;
    run.WriteCorridor('.', 200);
    // Title at frame 100 on "Start": accept; save with R; pause with Q; return with Space (title,
    // cursor 0); Down to "Load" (a save exists); accept: resumed; the time runs out.
    run.Start("105 Space down\n106 Space up\n"
              "115 R down\n116 R up\n"
              "120 Q down\n121 Q up\n"
              "125 Space down\n126 Space up\n"
              "130 Down down\n131 Down up\n"
              "135 Space down\n136 Space up\n",
              600, "", "\"" + run.game().string() + "\"");
    auto turns = run.Turns();
    EXPECT_EQ(At(turns, 106).mode, 3);
    EXPECT_EQ(At(turns, 120).mode, 10);
    EXPECT_EQ(At(turns, 125).mode, 1);
    EXPECT_EQ(At(turns, 130).cursor, 1);
    EXPECT_EQ(At(turns, 136).mode, 3);
    int over = FirstFrameInMode(turns, 8);
    ASSERT_GT(over, 136);
    EXPECT_EQ(At(turns, over).cursor, 1);
    EXPECT_TRUE(fs::exists(run.system() / "Menus.sav"));

    // The same road into a clear: the save is deleted, "Load" is then skipped in the end menu.
    ProgramRun clear;
    clear.WriteGame({"##########", "#........#", "#........#", "#........#", "#S...G...#", "##########",
                     "##########", "##########"});
    clear.Start("105 Space down\n106 Space up\n115 R down\n116 R up\n120 Right down\n", 700, "",
                "\"" + clear.game().string() + "\"");
    turns = clear.Turns();
    int entry = FirstFrameInMode(turns, 7);
    ASSERT_GT(entry, 120);
    EXPECT_FALSE(fs::exists(clear.system() / "Menus.sav"));
}

TEST(MenuScenario, RefusedLoadInTheTitleLeavesTheMenu) {
    ProgramRun run;
    run.WriteCorridor('.');
    std::ofstream(run.system() / "Menus.sav", std::ios::binary) << "garbage";
    run.Start("105 Down down\n106 Down up\n110 Space down\n111 Space up\n", 130, "", "\"" + run.game().string() + "\"");
    auto turns = run.Turns();
    EXPECT_EQ(At(turns, 105).cursor, 1);
    EXPECT_EQ(At(turns, 111).mode, 1);
    EXPECT_EQ(At(turns, 111).cursor, 1);
    auto boxes = run.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("セーブデータが不正です。"), std::string::npos);
}

TEST(MenuScenario, PauseHaltsAndResumesTheMusicAndBothKeysInOneFrameResume) {
    ProgramRun run;
    run.WriteCorridor('.');
    // Pause, resume; pause again once play lets the key act (31 frames), both keys in one frame;
    // then the jump key held from play into the pause.
    run.Start("110 Q down\n111 Q up\n120 Q down\n121 Q up\n"
              "160 Q down\n161 Q up\n170 Q down\n170 Space down\n171 Q up\n171 Space up\n"
              "205 Space down\n210 Q down\n211 Q up\n220 Space up\n",
              230, "--play", "\"" + run.game().string() + "\"");
    auto turns = run.Turns();
    EXPECT_EQ(At(turns, 110).mode, 10);
    EXPECT_EQ(At(turns, 115).mode, 10);
    EXPECT_EQ(At(turns, 120).mode, 3);
    EXPECT_EQ(At(turns, 160).mode, 10);
    EXPECT_EQ(At(turns, 170).mode, 3);
    EXPECT_EQ(At(turns, 210).mode, 10);
    EXPECT_EQ(At(turns, 211).mode, 1);
    EXPECT_EQ(At(turns, 211).time, At(turns, 210).time);  // the round stood still
    const std::string log = run.SoundLog();
    EXPECT_NE(log.find("110\tpause BGM_Game notify"), std::string::npos) << log;
    EXPECT_NE(log.find("120\tplay BGM_Game notify"), std::string::npos) << log;
    EXPECT_NE(log.find("170\tplay BGM_Game notify"), std::string::npos) << log;
    EXPECT_EQ(log.find("211\tplay BGM_Game notify"), std::string::npos) << log;
}
