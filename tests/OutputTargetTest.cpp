// An output option never overwrites what the run reads, another output of the run or a game, and
// never replaces a device, a FIFO or a folder: such a command line ends with the usage status 2
// before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/Scenario.h"

namespace {

namespace fs = std::filesystem;
using lf::testing::Invocation;
using lf::testing::RunResult;
using lf::testing::Scenario;

struct TargetCase {
    const char* name;
    std::vector<std::string> args;  // after --headless, --frames 5, --input keys.txt, --system-dir
    // Searched as a part of stderr, so a row may give just the piece that matters.
    const char* message;            // what the error says
    // Sets up extra files in the scenario folder before the program starts. It stays null in rows
    // that need none, and the test checks for that before calling it.
    std::function<void(const Scenario&)> prepare = nullptr;
};

// Cases print by their name, so ctest names stay the same from build to build.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// The text is no game data, so the refusal cannot rest on the contents. The capital letters in the
// suffix show that its case does not matter.
void WriteOtherGame(const Scenario& s) { s.Write("other/Other.LFA", "not this run's game"); }
void WriteAnswer(const Scenario& s) { s.Write("picked.txt", "the chooser's answer"); }

// A recording of this game, for --replay.
void WriteRecording(const Scenario& s) {
    // A real run makes the recording, so that the replay row names a file the program wrote
    // itself.
    Invocation record;
    record.trace = false;
    record.soundLog = false;
    record.frames = 3;
    record.workingDir = s.dir();
    record.label = "record";
    record.args = {"--record", "run.rec", "game/g.lfa"};
    ASSERT_EQ(s.Run(record).status, 0);
    // The test later expects no config.dat in the system folder, so whatever the recording run
    // left there must go first.
    s.ClearSystem();
}

class OutputTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(OutputTarget, IsRefusedWithStatus2AndNothingIsWritten) {
    Scenario s;
    s.WriteGame("Target", {"######", "#S..G#", "######"}, 100);
    s.Write("keys.txt", "3 Space down\n");
    if (GetParam().prepare) GetParam().prepare(s);
    // Taken after prepare, so the files it adds are guarded too. A link to a file counts as a
    // regular file here, but a FIFO is left out: reading it would wait for a writer.
    std::vector<std::pair<fs::path, std::string>> before;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(s.dir()))
        if (entry.is_regular_file()) before.emplace_back(entry.path(), s.Read(fs::relative(entry.path(), s.dir())));

    Invocation run;
    // With the harness's own trace and sound log off, the outputs of the run are those the row
    // names.
    run.trace = false;
    run.soundLog = false;
    run.frames = 5;
    // The script is passed as this very file and not as text, so that a row can aim an output at
    // keys.txt.
    run.keysFile = s.dir() / "keys.txt";
    // Relative names in the rows, such as "./keys.txt", are resolved from here.
    run.workingDir = s.dir();
    run.args = GetParam().args;
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 2) << result.err;
    // Searching backwards from position 0 matches at the very start alone, so nothing may be
    // printed before the error.
    EXPECT_EQ(result.err.rfind("leapforge: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Exit status"), std::string::npos) << "the usage follows: " << result.err;
    for (const auto& [path, bytes] : before) EXPECT_EQ(s.Read(fs::relative(path, s.dir())), bytes) << path;
    EXPECT_FALSE(result.system.count("config.dat")) << "nothing ran";
}

// Targets are matched by the file they lead to and not by spelling, yet the message repeats the
// path as typed: "game/../game/./g.lfa" is still found to be the game. TwoOutputsInOneNewFile
// needs this for a file that does not exist yet, and there the error is reported against
// --sound-log, the later of the two options.
const TargetCase Cases[] = {
    {"TraceOverTheGame", {"--trace", "game/g.lfa", "game/g.lfa"}, "--trace: game/g.lfa is the game"},
    {"TraceOverTheGameSpelledOtherwise",
     {"--trace", "game/../game/./g.lfa", "game/g.lfa"},
     "--trace: game/../game/./g.lfa is the game"},
    {"TraceOverTheKeyScript", {"--trace", "keys.txt", "game/g.lfa"}, "--trace: keys.txt is the --input key script"},
    {"RecordOverTheKeyScript", {"--record", "./keys.txt"}, "--record: ./keys.txt is the --input key script"},
    {"SoundLogOverTheKeyScript", {"--sound-log", "keys.txt"}, "--sound-log: keys.txt is the --input key script"},
    {"ScreenshotOverTheReplay",
     {"--replay", "run.rec", "--screenshot", "2:run.rec"},
     "--screenshot: run.rec is the --replay recording",
     WriteRecording},
    {"DialogShotOverTheAnswer",
     {"--answer-dialog", "picked.txt", "--dialog-shot", "1:picked.txt"},
     "--dialog-shot: picked.txt is the --answer-dialog file",
     WriteAnswer},
    {"RenderMapOverAnotherGame",
     {"--render-map", "other/Other.LFA", "game/g.lfa"},
     "--render-map: other/Other.LFA is a game file",
     WriteOtherGame},
    {"SoundLogOverAnotherGame", {"--sound-log", "other/Other.LFA"}, "is a game file", WriteOtherGame},
    {"TwoOutputsInOneNewFile",
     {"--trace", "out.txt", "--sound-log", "./out.txt"},
     "--sound-log: ./out.txt is written by --trace already"},
    {"TwoScreenshotsInOneFile",
     {"--screenshot", "3:a.png", "--screenshot", "4:a.png"},
     "--screenshot: a.png is written by --screenshot already"},
    {"RecordOverAFolder", {"--record", "game"}, "--record: game is not a regular file"},
#ifndef _WIN32
    {"TraceThroughALinkToTheGame",
     {"--trace", "link.json", "game/g.lfa"},
     "--trace: link.json is the game",
     [](const Scenario& s) { fs::create_symlink(s.game(), s.dir() / "link.json"); }},
    {"RenderMapOverADevice", {"--render-map", "/dev/full", "game/g.lfa"}, "--render-map: /dev/full is not a regular"},
    {"TraceIntoAFifo",
     {"--trace", "pipe"},
     "--trace: pipe is not a regular file",
     [](const Scenario& s) { ::mkfifo((s.dir() / "pipe").c_str(), 0600); }},
#endif
};

// The row's name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, OutputTarget, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

}  // namespace
