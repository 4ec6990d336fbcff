// Recording and replay through the headless program: the kept demo replays reach their goals, a
// recorded run and its replay trace the same, and damaged recordings are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory/MemoryFiles.h"
#include "shell/Recording.h"
#include "support/NativePlatform.h"
#include "support/Scenario.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using lf::testing::Invocation;
using lf::testing::Mode;
using lf::testing::RunResult;
using lf::testing::Scenario;

// Root for the fixtures and the working directory of the headless runs; relative game paths such
// as games/1-meadow/meadow.lfa resolve from here.
const fs::path SourceDir = LEAPFORGE_SOURCE_DIR;

// Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty string,
// so a missing key script shows up later as a round that reaches no goal, not as an error here.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits at '\n' and drops it; a final newline adds no empty last line, and empty text gives no
// lines. A '\r' would stay in the line and count in a comparison.
std::vector<std::string> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A run from the repository root, where recordings name their games relative to.
Invocation FromSourceDir(std::vector<std::string> args) {
    // The sound log is off because most tests here look at the trace alone; RecordAndReplay
    // switches it back on for both of its runs.
    Invocation run;
    run.soundLog = false;
    run.args = std::move(args);
    run.workingDir = SourceDir;
    return run;
}

// --- the kept demo replays ---------------------------------------------------------------------

struct DemoCase {
    // File name inside tests/fixtures/replays; the part before the dot also becomes the test's
    // name.
    const char* recording;
};

// Cases print by their recording, so ctest names stay the same from build to build.
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.recording; }

class DemoReplay : public testing::TestWithParam<DemoCase> {};

// Checks the order of modes in the trace: title entries, then unbroken play, then one goal entry
// with the clear sequence right behind it. For Title, Title, Play, Play, Goal, Clear, goal is 4
// and firstPlay is 2, so entries 2 and 3 must be Play.
TEST_P(DemoReplay, StartsFromTheTitleMenuAndReachesTheGoal) {
    Scenario s;
    const fs::path recording = SourceDir / "tests/fixtures/replays" / GetParam().recording;
    RunResult run = s.Run(FromSourceDir({"--replay", recording.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The streamed message is evaluated only when the check fails, that is when there is a first
    // box, so boxes[0] is not read on an empty list.
    EXPECT_TRUE(run.trace.boxes.empty()) << run.trace.boxes[0].text;
    std::vector<Mode> modes = run.trace.Modes();
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), Mode::Title) << "the run starts in the title menu";

    size_t goal = 0;
    while (goal < modes.size() && modes[goal] != Mode::Goal) ++goal;
    // One comparison covers both failures: without a goal the search stops at modes.size(), and
    // with the goal as last entry goal + 1 equals modes.size(). It also has to be an ASSERT, since
    // the next line reads modes[goal + 1].
    ASSERT_LT(goal + 1, modes.size()) << "no goal, or nothing after it";
    EXPECT_EQ(modes[goal + 1], Mode::Clear) << "the clear sequence follows the goal";
    // One round, started through the menu and never paused, missed or timed out on the way.
    size_t firstPlay = 0;
    while (firstPlay < goal && modes[firstPlay] == Mode::Title) ++firstPlay;
    for (size_t i = firstPlay; i < goal; ++i) ASSERT_EQ(modes[i], Mode::Play) << "trace line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(DemoGames, DemoReplay,
                         testing::Values(DemoCase{"meadow.rec"}, DemoCase{"caverns.rec"}, DemoCase{"tower.rec"}),
                         [](const testing::TestParamInfo<DemoCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so the extension is cut off: "meadow.rec" becomes
                             // "meadow".
                             std::string name = info.param.recording;
                             return name.substr(0, name.find('.'));
                         });

// --- record, then replay -----------------------------------------------------------------------

struct Recorded {
    // When the live run fails, replayed keeps its default value; callers test HasFailure() before
    // they compare the two.
    RunResult live, replayed;
};

// Runs a key script with --record, then the recording with --replay; both runs traced.
Recorded RecordAndReplay(const Scenario& s, const std::string& keys, int frames, const std::string& game) {
    // The game is passed relative to SourceDir, and that same text ends up in the recording. The
    // replay gets neither seed, frame limit nor key script from here: all of that has to come out
    // of run.rec.
    Invocation record = FromSourceDir({"--record", (s.dir() / "run.rec").string(), game});
    record.frames = frames;
    record.keys = keys;
    record.seed = 7;
    record.soundLog = true;
    record.label = "live";
    Recorded runs;
    runs.live = s.Run(record);
    // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed by a
    // return of its own.
    EXPECT_EQ(runs.live.status, 0) << runs.live.err;
    if (runs.live.status != 0) return runs;
    // The replay starts from an empty system directory again (the sound log names its path).
    s.ClearSystem();
    Invocation replay = FromSourceDir({"--replay", (s.dir() / "run.rec").string()});
    replay.soundLog = true;
    replay.label = "replay";
    runs.replayed = s.Run(replay);
    EXPECT_EQ(runs.replayed.status, 0) << runs.replayed.err;
    return runs;
}

// Sizes are compared first so that live[i] and replayed[i] both exist. The loop stops at the first
// difference, because once two runs part the later lines would mostly repeat the same news. A
// failed ASSERT leaves this helper but not the calling test.
void ExpectSameLines(const std::vector<std::string>& live, const std::vector<std::string>& replayed) {
    ASSERT_EQ(live.size(), replayed.size());
    for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(live[i], replayed[i]) << "line " << i + 1;
}

// Compares trace and sound log of a full round. The goal is required in the live run first: two
// runs that both stalled early would trace the same and prove little.
TEST(RecordAndReplay, WholeRoundTracesTheSame) {
    Scenario s;
    Recorded runs = RecordAndReplay(s, ReadText(SourceDir / "tests/fixtures/replays/caverns.keys"), 330,
                                    "games/2-caverns/caverns.lfa");
    if (HasFailure()) return;
    std::vector<Mode> modes = runs.live.trace.Modes();
    ASSERT_NE(std::find(modes.begin(), modes.end(), Mode::Goal), modes.end()) << "the recorded round reaches the goal";
    ExpectSameLines(runs.live.trace.lines, runs.replayed.trace.lines);
    ExpectSameLines(Lines(runs.live.soundLog), Lines(runs.replayed.soundLog));

    const std::string recording = s.Read("run.rec");
    // The recording keeps the seed and the game argument as they were given, so the path stays
    // relative.
    EXPECT_NE(recording.find("# seed 7\n"), std::string::npos);
    EXPECT_NE(recording.find("# arg games/2-caverns/caverns.lfa\n"), std::string::npos);
}

// Frame numbers in a key script do not count from the same start as the frame limit: the resume at
// 200 has to show up in a run limited to 160 frames.
TEST(RecordAndReplay, FocusLossPausesTheReplayToo) {
    Scenario s;
    // Start, run right, lose the focus in play (pause), regain it, resume with the pause key.
    Recorded runs = RecordAndReplay(s,
                                    "110 Space down\n114 Space up\n115 Right down\n150 focus out\n170 focus in\n"
                                    "200 Q down\n203 Q up\n",
                                    160, "games/1-meadow/meadow.lfa");
    if (HasFailure()) return;
    std::vector<Mode> modes = runs.live.trace.Modes();
    auto pause = std::find(modes.begin(), modes.end(), Mode::Pause);
    ASSERT_NE(pause, modes.end()) << "losing the focus pauses play";
    // The search starts at the pause, since play before the focus was lost would otherwise satisfy
    // it.
    ASSERT_NE(std::find(pause, modes.end(), Mode::Play), modes.end()) << "the pause key resumes play";
    ExpectSameLines(runs.live.trace.lines, runs.replayed.trace.lines);

    // The focus loss must be written under the frame of the script, 150. The return is matched
    // without a frame number, as it is noted later than the script's 170.
    const std::string recording = s.Read("run.rec");
    EXPECT_NE(recording.find("150 focus out\n"), std::string::npos) << recording;
    // Only play asks for the focus, so its return is noted when play asks again after the resume.
    EXPECT_NE(recording.find(" focus in\n"), std::string::npos) << recording;
}

// --- refused recordings ------------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    // A null text leaves run.rec unwritten, so the replay is pointed at a path that does not
    // exist.
    const char* text;  // nullptr: no file at all
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedRecording : public testing::TestWithParam<DamagedCase> {};

// Status 2 means the recording was refused before a run began; a sound recording whose game fails
// to load ends with status 1 instead, see ReplayedGame. The message is checked loosely, for the
// program's prefix and the word "recording", because the wording differs between cases.
TEST_P(DamagedRecording, IsRefusedWithStatus2) {
    Scenario s;
    if (GetParam().text) s.Write("run.rec", GetParam().text);
    RunResult run = s.Run(FromSourceDir({"--replay", (s.dir() / "run.rec").string()}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("leapforge: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("recording"), std::string::npos) << run.err;
    EXPECT_FALSE(run.traced) << "nothing runs";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecording,
    testing::Values(DamagedCase{"KeyScriptWithoutHeader", "110 32 down\n114 32 up\n# turns 50\n"},
                    DamagedCase{"HeaderWithoutSeed", "# leapforge recording\n# arg --\n110 32 down\n"},
                    DamagedCase{"DamagedSeed", "# leapforge recording\n# seed twelve\n110 32 down\n"},
                    DamagedCase{"SeedWithoutMagic", "# seed 7\n110 32 down\n"}, DamagedCase{"Missing", nullptr}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// --- the recording file itself -----------------------------------------------------------------

TEST(RecordingFile, EveryKeyCodeReadsBackAsWritten) {
    lf::testing::TempDir dir;
    const std::string file = (dir / "codes.rec").string();
    // Single-digit codes (Backspace 8, Tab 9) must not come back as the digit keys '8' and '9'.
    std::vector<int> codes;
    // Codes 0 to 255 go to frames 100 to 355, one key press a frame. The focus loss then takes
    // frame 356, and Finish gets 357, the turn count expected at the end.
    for (int code = 0; code < 256; ++code) codes.push_back(code);
    {
        // The inner scope ends the writer and its files before the recording is read back.
        lf::platform::NativeFiles files;
        lf::shell::RecordingWriter writer(files, file, 42, "/home/me/games", {"--", "game.lfa"});
        int32_t frame = 100;
        for (int code : codes) writer.Key(frame++, code, true);
        writer.Focus(frame, false);
        writer.Finish(frame + 1);
    }
    const std::string text = ReadText(file);
    // Codes below 10 are padded to two digits, which is what tells code 8 ("08") from the key '8'
    // (code 56). The newlines on both sides make the match cover a whole line, so "10 down" cannot
    // be found inside "110 down".
    for (const char* line : {"\n100 00 down\n", "\n108 08 down\n", "\n109 09 down\n", "\n110 10 down\n",
                             "\n132 32 down\n", "\n155 55 down\n", "\n355 255 down\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    std::ifstream in(file, std::ios::binary);
    lf::shell::Recording recording = lf::shell::ParseRecording(in);
    EXPECT_EQ(recording.seed, 42u);
    EXPECT_EQ(recording.directory, "/home/me/games");
    EXPECT_EQ(recording.arguments, (std::vector<std::string>{"--", "game.lfa"}));
    // The 256 keys and the one focus event.
    ASSERT_EQ(recording.events.size(), codes.size() + 1);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(recording.events[i].key, codes[i]);
        EXPECT_EQ(recording.events[i].frame, static_cast<int32_t>(100 + i));
        EXPECT_TRUE(recording.events[i].down);
    }
    // Focus changes share the event list with the keys: key holds the marker FocusEvent, and down
    // is false for a loss.
    EXPECT_EQ(recording.events.back().key, lf::shell::FocusEvent);
    EXPECT_FALSE(recording.events.back().down);
    ASSERT_TRUE(recording.turns.has_value());
    EXPECT_EQ(*recording.turns, static_cast<long long>(100 + codes.size() + 1));
}

}  // namespace

// With a turns line the replay runs one frame less than the count, 300 giving 299. Without one the
// length comes from the last event: 130 + 41 = 171, that is 40 turns for the second and one more.
TEST(RecordingFile, ReplayLengthFollowsTheRecordedRunOrItsLastEvent) {
    lf::testing::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before OptionsForReplay opens it.
        std::ofstream(dir / name, std::ios::binary) << text;
        lf::shell::Options invocation;
        invocation.replayFile = (dir / name).string();
        lf::platform::NativeFiles files;
        return lf::shell::OptionsForReplay(invocation, files).frames;
    };
    const std::string header = "# leapforge recording\n# seed 5\n# arg --\n# arg game.lfa\n12 Space down\n130 32 up\n";
    EXPECT_EQ(write("ended.rec", header + "# turns 300\n"), 299);
    EXPECT_EQ(write("died.rec", header), 171);  // one second past the last event
}

// The recording has neither events nor a turns line and must still be accepted.
TEST(RecordingFile, ReplayDoesNotWatchTheGameFiles) {
    lf::testing::TempDir dir;
    std::ofstream(dir / "run.rec", std::ios::binary) << "# leapforge recording\n# seed 5\n# arg --\n# arg game.lfa\n";
    lf::shell::Options invocation;
    invocation.replayFile = (dir / "run.rec").string();
    // Set to true here so that the false below can come only from OptionsForReplay and not from a
    // default.
    invocation.watch = true;
    lf::platform::NativeFiles files;
    EXPECT_FALSE(lf::shell::OptionsForReplay(invocation, files).watch);
}

namespace {

// The least a recording needs to be accepted: the magic line and a seed. Tests below append their
// own lines, so it has to end with a newline.
const std::string Header = "# leapforge recording\n# seed 5\n";

// --- what a replay takes from a recording ------------------------------------------------------

struct RecordedOptionCase {
    const char* name;
    std::vector<std::string> arguments;  // the recorded arguments before "-- GAME"; "OUT" is a file of the test
    bool allowed;
};

void PrintTo(const RecordedOptionCase& c, std::ostream* os) { *os << c.name; }

class RecordedOption : public testing::TestWithParam<RecordedOptionCase> {};

// Builds a recording that carries the case's arguments and replays it. Allowed options must give a
// normal run; others must stop it with status 2 and be named in the message. The output file must
// be absent either way.
TEST_P(RecordedOption, IsTakenOnlyWhenItShapesTheRun) {
    Scenario s;
    const std::string out = (s.dir() / "out.file").string();
    std::string text = Header;
    for (std::string argument : GetParam().arguments) {
        // "OUT" may stand inside an argument: in "1:OUT" it is found at 2, and the prefix "1:"
        // stays in front of the real path. The loop variable is a copy, so the shared test
        // parameter is unchanged.
        if (size_t at = argument.find("OUT"); at != std::string::npos) argument.replace(at, 3, out);
        text += "# arg " + argument + "\n";
    }
    s.Write("run.rec", text + "# arg --\n# arg games/1-meadow/meadow.lfa\n# turns 20\n");
    RunResult run = s.Run(FromSourceDir({"--replay", (s.dir() / "run.rec").string()}));
    EXPECT_FALSE(fs::exists(out)) << "a recording never names a file to write";
    if (GetParam().allowed) {
        EXPECT_EQ(run.status, 0) << run.err;
        // A recording of 20 turns replays as 19 traced turns, the same step of one as in the
        // replay length tests.
        EXPECT_EQ(run.trace.turns.size(), 19u);
    } else {
        // The refused option is the last one of the case.
        std::string refused;
        // Keeps the last argument that begins with '-'. For "--play", "--render-map", "OUT" that
        // is "--render-map", so the allowed option ahead of it must not be the one reported.
        for (const std::string& argument : GetParam().arguments)
            if (argument.rfind("-", 0) == 0) refused = argument;
        EXPECT_EQ(run.status, 2);
        // The comma closes the option's name, so a longer option with the same beginning would not
        // match.
        EXPECT_NE(run.err.find("the recording holds the option " + refused + ","), std::string::npos) << run.err;
        EXPECT_FALSE(run.traced) << "nothing runs";
    }
}

// Of these cases only --play and --codepage are allowed. An option newly accepted in recordings
// needs its case changed here.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedOption,
    testing::Values(
        RecordedOptionCase{"Play", {"--play"}, true}, RecordedOptionCase{"CodePage", {"--codepage", "CP932"}, true},
        RecordedOptionCase{"RenderMap", {"--render-map", "OUT"}, false},
        RecordedOptionCase{"Trace", {"--trace", "OUT"}, false},
        RecordedOptionCase{"Screenshot", {"--screenshot", "1:OUT"}, false},
        RecordedOptionCase{"DialogShot", {"--dialog-shot", "1:OUT"}, false},
        RecordedOptionCase{"SoundLog", {"--sound-log", "OUT"}, false},
        RecordedOptionCase{"Record", {"--record", "OUT"}, false},
        RecordedOptionCase{"Replay", {"--replay", "OUT"}, false},
        RecordedOptionCase{"SystemDir", {"--system-dir", "OUT"}, false},
        RecordedOptionCase{"AnswerDialog", {"--answer-dialog", "OUT"}, false},
        RecordedOptionCase{"Input", {"--input", "OUT"}, false},
        RecordedOptionCase{"ConfigureKeys", {"--configure-keys"}, false},
        RecordedOptionCase{"Headless", {"--headless"}, false}, RecordedOptionCase{"Frames", {"--frames", "5"}, false},
        RecordedOptionCase{"Seed", {"--seed", "5"}, false}, RecordedOptionCase{"Scale", {"--scale", "3"}, false},
        RecordedOptionCase{"Fullscreen", {"--fullscreen"}, false}, RecordedOptionCase{"Help", {"--help"}, false},
        RecordedOptionCase{"ShortHelp", {"-h"}, false}, RecordedOptionCase{"Version", {"--version"}, false},
        RecordedOptionCase{"AfterAnAllowedOne", {"--play", "--render-map", "OUT"}, false}),
    [](const testing::TestParamInfo<RecordedOptionCase>& info) { return std::string(info.param.name); });

// --- damaged turn counts -----------------------------------------------------------------------

class DamagedTurns : public testing::TestWithParam<const char*> {};

// A bad count must stop the replay, not be clamped or ignored in favour of the last event's frame.
TEST_P(DamagedTurns, AreRefusedNeverRunForever) {
    Scenario s;
    s.Write("run.rec", Header + "# arg --\n# arg games/1-meadow/meadow.lfa\n# turns " + GetParam() + "\n");
    RunResult run = s.Run(FromSourceDir({"--replay", (s.dir() / "run.rec").string()}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the recording's turns line is damaged"), std::string::npos) << run.err;
    EXPECT_FALSE(run.traced);
}

// Covers negative counts, one turn above the limit, and numbers too wide for their type:
// 4294967297 would turn into 1 if cut to 32 bits, and the 23-digit one does not fit 64 bits. The
// rest are not plain digits from first to last character; " 12" and "+12" are there because common
// number parsers accept them.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedTurns,
                         testing::Values("-1", "-2147483648", "24192001", "2000000002", "4294967297",
                                         "99999999999999999999999", "12abc", " 12", "+12", "twelve", ""));

// A recording holds at most a week of play at 40 turns a second.
TEST(RecordingFile, TurnCountsAtTheEdgesOfTheirRange) {
    // 7 days * 24 hours * 3600 seconds * 40 turns = 24192000. The expected numbers and the message
    // below are written out, so a new limit stops the build here first.
    static_assert(lf::shell::MostRecordedTurns == 24192000);
    struct Case {
        const char* turns;
        int frames;  // -1: refused
    };
    // The limit itself is accepted and one more is refused. A count of 0 falls back to the last
    // event, at frame 12: 12 + 41 = 53.
    const Case cases[] = {
        {"24192000", 24191999},
        {"24192001", -1},
        {"1", 0},
        {"0", 53},  // a run of no turns: one second past the last event
    };
    lf::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        // Opening the stream truncates run.rec, so the cases can share one file name.
        std::ofstream(dir / "run.rec", std::ios::binary) << Header + "12 Space down\n# turns " + c.turns + "\n";
        lf::shell::Options invocation;
        invocation.replayFile = (dir / "run.rec").string();
        lf::platform::NativeFiles files;
        if (c.frames >= 0) {
            EXPECT_EQ(lf::shell::OptionsForReplay(invocation, files).frames, c.frames);
            continue;
        }
        try {
            lf::shell::OptionsForReplay(invocation, files);
            // Reached only when nothing was thrown. An exception of another type passes the
            // handler and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(std::string(refused.what()), std::string("the recording's turns line is damaged: '") + c.turns +
                                                       "' is no turn count from 0 to 24192000");
        }
    }
}

// The writer ends a recording at its most turns: the turns line is the bound, no event of a later
// turn follows, and only the turn past the bound says so. The run may end before, at or past it.
TEST(RecordingFile, TheWriterEndsARecordingAtItsMostTurns) {
    struct Case {
        const char* name;
        // mostTurns is the bound handed to the writer, turnsRun how long the run goes on
        // regardless of it.
        long long mostTurns, turnsRun;
        long long turnsLine;
        int events;  // of the one key event a turn
        int endedTurns;
    };
    const Case cases[] = {
        {"ends before the bound", 3, 2, 2, 2, 0},
        {"ends at the bound", 3, 3, 3, 3, 0},
        {"runs past the bound", 3, 10, 3, 3, 1},
        {"the real bound, run past it", lf::shell::MostRecordedTurns, lf::shell::MostRecordedTurns + 2,
         lf::shell::MostRecordedTurns, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lf::platform::MemoryFiles files;
        // The recording goes to files in memory and is read back from there, so no temporary
        // directory is needed.
        lf::shell::RecordingWriter writer(files.CreateOutput("/run.rec"), "/run.rec", 5, "", {"--", "g.lfa"},
                                          c.mostTurns);
        int endedTurns = 0;
        // A week of key events is too long for a test: the real bound is reached without them.
        const long long firstTurn = c.mostTurns > 100 ? c.mostTurns - 1 : 1;
        for (long long turn = firstTurn; turn <= c.turnsRun; ++turn) {
            // Turn is called before the events of its turn, so the writer knows the bound is
            // passed when they arrive. In the run of 10 turns with bound 3, turns 4 to 10 are all
            // past it, yet the sum must be 1.
            endedTurns += writer.Turn(turn);
            // Turn 1 is frame 100, so with a bound of 3 the last frame that may appear is 102. Key
            // and focus both alternate from turn to turn, so there is a change to record each
            // time.
            if (c.mostTurns <= 100) writer.Key(static_cast<int32_t>(99 + turn), 32, turn % 2 == 1);
            writer.Focus(static_cast<int32_t>(99 + turn), turn % 2 == 0);
        }
        // Finish gets the real length of the run, 10 in the third case, and the writer has to
        // bring it down to the bound.
        writer.Finish(c.turnsRun);
        EXPECT_EQ(endedTurns, c.endedTurns);

        const std::string text = *files.ReadFile("/run.rec");
        // The turns line must be the very end of the file; an event written after it would break
        // the match.
        EXPECT_TRUE(text.ends_with("\n# turns " + std::to_string(c.turnsLine) + "\n")) << text;
        std::istringstream in(text);
        lf::shell::Recording recording = lf::shell::ParseRecording(in);
        ASSERT_TRUE(recording.turns.has_value());
        EXPECT_EQ(*recording.turns, c.turnsLine);
        int keys = 0;
        for (const lf::shell::KeyEvent& event : recording.events) {
            // Turns back into frames the other way round: frame 102 is turn 3.
            EXPECT_LE(event.frame - 99, c.turnsLine) << "an event of a turn past the recording's end";
            keys += event.key != lf::shell::FocusEvent;
        }
        EXPECT_EQ(keys, c.events);
    }
}

// --- the recorded game -------------------------------------------------------------------------

TEST(ReplayedGame, ThatFailsToLoadEndsTheReplayWithAnError) {
    // The recordings themselves are well formed, so the failure comes with status 1, not the 2 of
    // a refused recording. One game is missing, the other exists but is no game file.
    Scenario s;
    s.Write("broken/g.lfa", "not a game\r\n");
    for (const std::string& game : {std::string("missing/none.lfa"), (s.dir() / "broken/g.lfa").string()}) {
        s.Write("run.rec", Header + "# arg --\n# arg " + game + "\n110 32 down\n# turns 200\n");
        RunResult run = s.Run(FromSourceDir({"--replay", (s.dir() / "run.rec").string()}));
        EXPECT_EQ(run.status, 1) << game;
        EXPECT_NE(run.err.find("leapforge: the recording's game cannot be loaded: "), std::string::npos) << run.err;
        EXPECT_FALSE(run.traced) << game;
    }
}

TEST(ReplayedGame, IsFoundFromAnotherWorkingDirectory) {
    Scenario s;
    Invocation record = FromSourceDir({"--record", (s.dir() / "run.rec").string(), "games/1-meadow/meadow.lfa"});
    record.frames = 150;
    record.keys = "110 Space down\n114 Space up\n115 Right down\n";
    record.seed = 7;
    record.label = "live";
    RunResult live = s.Run(record);
    ASSERT_EQ(live.status, 0) << live.err;
    const std::string recording = s.Read("run.rec");
    // The writer stores the working directory as an absolute path beside the relative game
    // argument; the two together let the replay find the game from elsewhere.
    EXPECT_NE(recording.find("\n# dir " + fs::canonical(SourceDir).string() + "\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\n# arg games/1-meadow/meadow.lfa\n"), std::string::npos) << recording;

    s.ClearSystem();
    Invocation replay = FromSourceDir({"--replay", (s.dir() / "run.rec").string()});
    // The scenario's directory has no games folder, so the relative path can be resolved only
    // through the recorded directory.
    replay.workingDir = s.dir();
    replay.label = "replay";
    RunResult replayed = s.Run(replay);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_TRUE(replayed.trace.boxes.empty()) << replayed.trace.boxes[0].text;
    ExpectSameLines(live.trace.lines, replayed.trace.lines);
}

// A recording from another computer or system names a folder this one lacks: its game is found
// from the replay's working directory, as the page finds it in its own tree.
TEST(ReplayedGame, FromAFolderThisSystemLacksIsFoundFromTheWorkingDirectory) {
    // An absolute POSIX path and Windows paths with either kind of slash; all must lead to the
    // fallback on whichever system the test runs.
    for (const std::string dir : {"/no/such/folder", "Z:\\build\\leapforge", "C:/Users/me/leapforge"}) {
        Scenario s;
        s.Write("run.rec", Header + "# dir " + dir + "\n# arg --\n# arg games/1-meadow/meadow.lfa\n# turns 20\n");
        RunResult run = s.Run(FromSourceDir({"--replay", (s.dir() / "run.rec").string()}));
        EXPECT_EQ(run.status, 0) << dir << ": " << run.err;
        ASSERT_TRUE(run.traced) << dir;
        EXPECT_TRUE(run.trace.boxes.empty()) << dir;
        // Must hold before back() is called on the list.
        ASSERT_FALSE(run.trace.turns.empty()) << dir;
        // Exit status 0 alone would not show that a game was found, so the last turn has to report
        // it as loaded.
        EXPECT_EQ(run.trace.turns.back().loaded, 1) << dir;
    }
}

// The recorded folder's name exists here too (the page's /leapforge, a /work on two machines) but
// holds no such game: the working directory's game is played, not a load error.
TEST(ReplayedGame, MissingFromTheRecordedFolderIsFoundFromTheWorkingDirectory) {
    // The scenario's own directory serves as the recorded folder: it exists, unlike those of the
    // test above, but has no games/1-meadow. The fallback must therefore depend on the game file,
    // not just on the folder.
    Scenario s;
    s.Write("run.rec",
            Header + "# dir " + s.dir().string() + "\n# arg --\n# arg games/1-meadow/meadow.lfa\n# turns 20\n");
    RunResult run = s.Run(FromSourceDir({"--replay", (s.dir() / "run.rec").string()}));
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.traced);
    EXPECT_TRUE(run.trace.boxes.empty());
    ASSERT_FALSE(run.trace.turns.empty());
    EXPECT_EQ(run.trace.turns.back().loaded, 1);
}

}  // namespace
