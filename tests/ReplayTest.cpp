// Recording and replay through the headless program: the kept demo replays reach their goals, a
// recorded run and its replay trace the same, and damaged recordings are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/PosixFiles.h"
#include "shell/Recording.h"

namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = LEAPFORGE_SOURCE_DIR;

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("lf-replay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_ / "system");
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    std::string System() const { return (path_ / "system").string(); }

private:
    fs::path path_;
};

struct RunResult {
    int status = -1;
    std::string errors;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the program from the repository root, where recordings name their games relative to.
RunResult RunProgram(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string errFile = (dir / "stderr.txt").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(SourceDir.c_str()) != 0) ::_exit(127);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0) ::_exit(127);
        ::dup2(err, 2);
        ::dup2(null, 1);
        std::vector<char*> argv;
        std::string program = LEAPFORGE_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& arg : copy) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.errors = ReadText(errFile);
    return result;
}

int ModeOf(const std::string& traceLine) {
    size_t at = traceLine.find("\"mode\": ");
    return at == std::string::npos ? -1 : std::atoi(traceLine.c_str() + at + 8);
}

std::vector<int> Modes(const std::vector<std::string>& trace) {
    std::vector<int> modes;
    for (const std::string& line : trace) modes.push_back(ModeOf(line));
    return modes;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// --- the kept demo replays ---------------------------------------------------------------------

struct DemoCase {
    const char* recording;
};

class DemoReplay : public testing::TestWithParam<DemoCase> {};

TEST_P(DemoReplay, StartsFromTheTitleMenuAndReachesTheGoal) {
    TempDir dir;
    const fs::path recording = SourceDir / "tests/fixtures/replays" / GetParam().recording;
    RunResult run = RunProgram({"--headless", "--replay", recording.string(), "--trace", (dir / "t.jsonl").string(),
                                "--system-dir", dir.System()},
                               dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<int> modes = Modes(ReadLines(dir / "t.jsonl"));
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), 1) << "the run starts in the title menu";

    size_t goal = 0;
    while (goal < modes.size() && modes[goal] != 4) ++goal;
    ASSERT_LT(goal + 1, modes.size()) << "no goal, or nothing after it";
    EXPECT_EQ(modes[goal + 1], 7) << "the clear sequence follows the goal";
    // One round, started through the menu and never paused, missed or timed out on the way.
    size_t firstPlay = 0;
    while (firstPlay < goal && modes[firstPlay] == 1) ++firstPlay;
    for (size_t i = firstPlay; i < goal; ++i) ASSERT_EQ(modes[i], 3) << "trace line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(DemoGames, DemoReplay,
                         testing::Values(DemoCase{"meadow.rec"}, DemoCase{"caverns.rec"}, DemoCase{"tower.rec"}),
                         [](const testing::TestParamInfo<DemoCase>& info) {
                             std::string name = info.param.recording;
                             return name.substr(0, name.find('.'));
                         });

// --- record, then replay -----------------------------------------------------------------------

struct Recorded {
    std::vector<std::string> trace, sounds;
};

// Runs a key script with --record, then the recording with --replay; both runs traced.
void RecordAndReplay(const TempDir& dir, const std::string& keys, int frames, const std::string& game, Recorded& live,
                     Recorded& replayed) {
    WriteText(dir / "keys.txt", keys);
    RunResult record = RunProgram({"--headless", "--input", (dir / "keys.txt").string(), "--record",
                                   (dir / "run.rec").string(), "--trace", (dir / "live.jsonl").string(), "--sound-log",
                                   (dir / "live.log").string(), "--seed", "7", "--frames", std::to_string(frames),
                                   "--system-dir", dir.System(), game},
                                  dir);
    ASSERT_EQ(record.status, 0) << record.errors;
    // The replay starts from an empty system directory again (the sound log names its path).
    fs::remove_all(dir.System());
    fs::create_directories(dir.System());
    RunResult replay = RunProgram({"--headless", "--replay", (dir / "run.rec").string(), "--trace",
                                   (dir / "replay.jsonl").string(), "--sound-log", (dir / "replay.log").string(),
                                   "--system-dir", dir.System()},
                                  dir);
    ASSERT_EQ(replay.status, 0) << replay.errors;
    live = {ReadLines(dir / "live.jsonl"), ReadLines(dir / "live.log")};
    replayed = {ReadLines(dir / "replay.jsonl"), ReadLines(dir / "replay.log")};
}

void ExpectSameLines(const std::vector<std::string>& live, const std::vector<std::string>& replayed) {
    ASSERT_EQ(live.size(), replayed.size());
    for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(live[i], replayed[i]) << "line " << i + 1;
}

TEST(RecordAndReplay, WholeRoundTracesTheSame) {
    TempDir dir;
    Recorded live, replayed;
    RecordAndReplay(dir, ReadText(SourceDir / "tests/fixtures/replays/caverns.keys"), 330,
                    "games/2-caverns/caverns.lfa", live, replayed);
    if (HasFatalFailure()) return;
    std::vector<int> modes = Modes(live.trace);
    ASSERT_NE(std::find(modes.begin(), modes.end(), 4), modes.end()) << "the recorded round reaches the goal";
    ExpectSameLines(live.trace, replayed.trace);
    ExpectSameLines(live.sounds, replayed.sounds);

    const std::string recording = ReadText(dir / "run.rec");
    EXPECT_NE(recording.find("# seed 7\n"), std::string::npos);
    EXPECT_NE(recording.find("# arg games/2-caverns/caverns.lfa\n"), std::string::npos);
}

TEST(RecordAndReplay, FocusLossPausesTheReplayToo) {
    TempDir dir;
    // Start, run right, lose the focus in play (pause), regain it, resume with the pause key.
    Recorded live, replayed;
    RecordAndReplay(dir,
                    "110 Space down\n114 Space up\n115 Right down\n150 focus out\n170 focus in\n"
                    "200 Q down\n203 Q up\n",
                    160, "games/1-meadow/meadow.lfa", live, replayed);
    if (HasFatalFailure()) return;
    std::vector<int> modes = Modes(live.trace);
    auto pause = std::find(modes.begin(), modes.end(), 10);
    ASSERT_NE(pause, modes.end()) << "losing the focus pauses play";
    ASSERT_NE(std::find(pause, modes.end(), 3), modes.end()) << "the pause key resumes play";
    ExpectSameLines(live.trace, replayed.trace);

    const std::string recording = ReadText(dir / "run.rec");
    EXPECT_NE(recording.find("150 focus out\n"), std::string::npos) << recording;
    // Only play asks for the focus, so its return is noted when play asks again after the resume.
    EXPECT_NE(recording.find(" focus in\n"), std::string::npos) << recording;
}

// --- refused recordings ------------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    const char* text;  // nullptr: no file at all
};

class DamagedRecording : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecording, IsRefusedWithStatus2) {
    TempDir dir;
    if (GetParam().text) WriteText(dir / "run.rec", GetParam().text);
    RunResult run = RunProgram({"--headless", "--replay", (dir / "run.rec").string(), "--trace",
                                (dir / "t.jsonl").string(), "--system-dir", dir.System()},
                               dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("leapforge: "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("recording"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir / "t.jsonl")) << "nothing runs";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecording,
    testing::Values(DamagedCase{"KeyScriptWithoutHeader", "110 32 down\n114 32 up\n# turns 50\n"},
                    DamagedCase{"HeaderWithoutSeed", "# leapforge recording\n# arg --\n110 32 down\n"},
                    DamagedCase{"DamagedSeed", "# leapforge recording\n# seed twelve\n110 32 down\n"},
                    DamagedCase{"SeedWithoutMagic", "# seed 7\n110 32 down\n"},
                    DamagedCase{"Missing", nullptr}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// --- the recording file itself -----------------------------------------------------------------

TEST(RecordingFile, EveryKeyCodeReadsBackAsWritten) {
    TempDir dir;
    const std::string file = (dir / "codes.rec").string();
    // Single-digit codes (Backspace 8, Tab 9) must not come back as the digit keys '8' and '9'.
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code) codes.push_back(code);
    {
        lf::platform::PosixFiles files;
        lf::shell::RecordingWriter writer(files, file, 42, {"--", "game.lfa"});
        int32_t frame = 100;
        for (int code : codes) writer.Key(frame++, code, true);
        writer.Focus(frame, false);
        writer.Finish(frame + 1);
    }
    const std::string text = ReadText(file);
    for (const char* line : {"\n100 00 down\n", "\n108 08 down\n", "\n109 09 down\n", "\n110 10 down\n",
                             "\n132 32 down\n", "\n155 55 down\n", "\n355 255 down\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    std::ifstream in(file, std::ios::binary);
    lf::shell::Recording recording = lf::shell::ParseRecording(in);
    EXPECT_EQ(recording.seed, 42u);
    EXPECT_EQ(recording.arguments, (std::vector<std::string>{"--", "game.lfa"}));
    ASSERT_EQ(recording.events.size(), codes.size() + 1);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(recording.events[i].key, codes[i]);
        EXPECT_EQ(recording.events[i].frame, static_cast<int32_t>(100 + i));
        EXPECT_TRUE(recording.events[i].down);
    }
    EXPECT_EQ(recording.events.back().key, lf::shell::FocusEvent);
    EXPECT_FALSE(recording.events.back().down);
    ASSERT_TRUE(recording.turns.has_value());
    EXPECT_EQ(*recording.turns, static_cast<long long>(100 + codes.size() + 1));
}

}  // namespace

TEST(RecordingFile, ReplayLengthFollowsTheRecordedRunOrItsLastEvent) {
    auto dir = std::filesystem::temp_directory_path() / ("leapforge-replay-length-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        lf::shell::Options invocation;
        invocation.replayFile = (dir / name).string();
        lf::platform::PosixFiles files;
        return lf::shell::OptionsForReplay(invocation, files).frames;
    };
    const std::string header = "# leapforge recording\n# seed 5\n# arg --\n# arg game.lfa\n12 Space down\n130 32 up\n";
    EXPECT_EQ(write("ended.rec", header + "# turns 300\n"), 299);
    EXPECT_EQ(write("died.rec", header), 171);  // one second past the last event
    std::filesystem::remove_all(dir);
}
