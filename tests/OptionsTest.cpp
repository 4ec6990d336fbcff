/*
 * Checks how a command line becomes an Options value, how key scripts are read, and how a Runner
 * carries the options out. The first tests call the parsers directly with literal input. The
 * runner tests fill the engine's e.io before they construct a Runner, since its constructor
 * already reads the key script and opens its files. Two of them then pass the Runner's hooks to
 * Main and read back the trace, sound log and screenshots; the others drive the dialogs by hand or
 * expect the construction to fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/Random.h"
#include "core/VirtualKeys.h"
#include "engine/Screen.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/memory/MemoryFiles.h"
#include "shell/KeyScript.h"
#include "shell/Options.h"
#include "shell/Runner.h"
#include "shell/Startup.h"
#include "state/Version.h"
#include "support/TempDir.h"

using namespace lf::shell;

TEST(Options, RunnerOptionsAndArgumentText) {
    Options o = ParseOptions({"--headless", "--frames", "40", "--screenshot", "12:a.png", "--dialog-shot", "2:box.png",
                              "--seed", "7", "/develop"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 40);
    // A numbered picture option is split at its colon: "12:a.png" becomes the pair 12 and "a.png".
    // The pairs are kept in a list, so the option can be given more than once.
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].first, 12);
    EXPECT_EQ(o.screenshots[0].second, "a.png");
    ASSERT_EQ(o.dialogShots.size(), 1u);
    EXPECT_EQ(o.dialogShots[0].first, 2);
    EXPECT_EQ(o.dialogShots[0].second, "box.png");
    EXPECT_EQ(*o.seed, 7u);
    // A word that starts with a slash is no runner option. It becomes the argument text of the
    // game.
    EXPECT_EQ(o.commandLine, "/develop");
}

TEST(Options, AuthorOptionsAreNotKeptByARecording) {
    Options o = ParseOptions({"--watch", "--render-map", "map.png", "--objects", "game.lfa"});
    EXPECT_TRUE(o.watch);
    EXPECT_TRUE(o.renderObjects);
    EXPECT_EQ(o.renderMap, "map.png");
    EXPECT_EQ(o.commandLine, "game.lfa");
    // The author options are gone, together with the value "map.png". The leading "--" makes the
    // rest read as argument text again when these arguments are parsed, even if that text begins
    // with a dash.
    EXPECT_EQ(o.runArguments, (std::vector<std::string>{"--", "game.lfa"}));
    EXPECT_FALSE(ParseOptions({"game.lfa"}).watch);
}

TEST(Options, BadValuesAreRefused) {
    // The rows cover a number outside the range, a missing value, a picture without its number, an
    // unknown option, dialog number 0 although dialogs count from 1, an empty file name after the
    // colon, and --objects without the --render-map it belongs to.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--scale", "9"},
                                                                  {"--scale", "0"},
                                                                  {"--frames"},
                                                                  {"--screenshot", "x.png"},
                                                                  {"--bogus"},
                                                                  {"--dialog-shot", "0:x.png"},
                                                                  {"--dialog-shot", "1:"},
                                                                  {"--objects", "game.lfa"}}) {
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << args[0];
    }
}

TEST(Options, HelpAndVersionEndTheParsingAndMinusHIsNeverAGame) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
        const char* commandLine;
    };
    for (const Case& c : std::vector<Case>{
             {{"--help"}, true, false, ""},
             {{"-h"}, true, false, ""},
             {{"--version"}, false, true, ""},
             {{"--scale", "3", "-h", "game.lfa"}, true, false, ""},
             {{"-h", "--bogus", "--scale", "99"}, true, false, ""},  // what follows is not looked at
             {{"--version", "--help"}, false, true, ""},
             {{"--", "-h"}, false, false, "-h"},  // after "--" everything is the argument text
             {{"game.lfa", "-h"}, false, false, "game.lfa -h"},
             {{"-x"}, false, false, "-x"},
         }) {
        // Names the whole argument list in a failure, because the expectations below show only the
        // differing values.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options o = ParseOptions(c.args);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.commandLine, c.commandLine);
    }
    // Parsing goes from left to right, so a bad value before --help still throws. In the row with
    // "-h" first, the equally bad "--scale 99" is never reached.
    EXPECT_THROW(ParseOptions({"--scale", "99", "--help"}), std::invalid_argument);
}

TEST(Options, UsageNamesEveryOptionTheParserTakesAndTheExitStatuses) {
    const std::string usage = UsageText();
    // Each name is searched with two spaces before it and one after it, as in "  --trace ". A
    // mention inside a sentence, or a longer option that merely begins the same way, does not
    // count as an entry.
    for (const char* option :
         {"-h, --help",   "--version",    "--scale",       "--fullscreen",    "--play",          "--watch",
          "--render-map", "--objects",    "--codepage",    "--headless",      "--frames",        "--input",
          "--trace",      "--screenshot", "--dialog-shot", "--sound-log",     "--answer-dialog", "--seed",
          "--system-dir", "--record",     "--replay",      "--configure-keys"})
        EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
    // The newline in front ties each status number to the start of a line, so a digit elsewhere in
    // the text cannot satisfy the check.
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  another copy"})
        EXPECT_NE(usage.find(status), std::string::npos) << status;
    EXPECT_EQ(VersionText(), std::string("leapforge ") + lf::state::ProgramVersion + "\n");
}

TEST(KeyScript, NamesCodesAndComments) {
    std::istringstream in("# header\n3 Space down\n4 32 up  # trailing\n\n10 left down\n11 Z up\n12 7 down\n");
    auto events = ParseKeyScript(in);
    // The header comment and the blank line give no event, and the trailing comment is cut off its
    // line, so seven lines leave five events.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].key, 32);
    EXPECT_TRUE(events[0].down);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].key, 37);
    EXPECT_EQ(events[3].key, 'Z');
    // A single digit means the key with that digit, so "7" gives the character code 55 and not the
    // code 7.
    EXPECT_EQ(events[4].key, '7');
}

TEST(KeyScript, KeyWordsReadAsCodes) {
    // The numeric rows fix three rules. Leading zeros do not mean octal, so "032" is 32; codes end
    // at 255, so "256" gives -1; and a number too long for 64 bits must also give -1 instead of
    // wrapping into the valid range. "Page" shows that the beginning of a name is not enough.
    const std::pair<const char*, int> cases[] = {
        // names and aliases, in any case
        {"Space", 32},
        {"SPACE", 32},
        {"left", 37},
        {"Up", 38},
        {"right", 39},
        {"down", 40},
        {"Enter", 13},
        {"return", 13},
        {"Escape", 27},
        {"esc", 27},
        {"tab", 9},
        {"Shift", 16},
        {"control", 17},
        {"Ctrl", 17},
        {"Alt", 18},
        {"q", 81},
        {"R", 82},
        {"F5", 116},
        {"PageUp", 33},
        {"Num3", 99},
        {"LeftShift", 160},
        {";", 186},
        {"-", 189},
        // a lone digit is the digit key; two or more digits are a code
        {"0", 48},
        {"7", 55},
        {"00", 0},
        {"08", 8},
        {"32", 32},
        {"032", 32},
        {"255", 255},
        // nothing
        {"256", -1},
        {"99999999999999999999", -1},
        {"-5", -1},
        {"Page", -1},
        {"", -1},
        {"Key", -1},
    };
    for (const auto& [word, code] : cases) EXPECT_EQ(KeyCodeFromName(word), code) << word;
}

TEST(KeyScript, EveryNamedKeyHasAOneWordName) {
    // Script lines are split at spaces, so a name such as one with two words cannot be written
    // there. Each table entry therefore needs at least one name or alias without a space that
    // reads back as the entry's own code.
    for (const lf::core::VirtualKeyEntry& entry : lf::core::VirtualKeyTable()) {
        std::vector<std::string> words = entry.aliases;
        words.push_back(entry.name);
        bool found = false;
        for (const std::string& word : words)
            if (word.find(' ') == std::string::npos && KeyCodeFromName(word) == entry.code) found = true;
        EXPECT_TRUE(found) << entry.name;
    }
}

TEST(KeyScript, EveryWrittenWordReadsBackAsItsCode) {
    // Codes below 10 are written with a leading zero because a lone digit would read as a digit
    // key: "9" would come back as 57, while "09" comes back as 9.
    const std::pair<int, const char*> words[] = {{0, "00"}, {8, "08"}, {9, "09"}, {10, "10"}, {32, "32"}, {255, "255"}};
    for (const auto& [code, word] : words) EXPECT_EQ(KeyScriptWord(code), word);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(KeyCodeFromName(KeyScriptWord(code)), code) << code;
}

TEST(KeyScript, MalformedLineNamesItsNumber) {
    std::istringstream in("1 Space down\n2 Space sideways\n");
    try {
        ParseKeyScript(in);
        // Reached when nothing was thrown; without it the test would pass on a parser that accepts
        // the bad line.
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos);
    }
}

namespace {

namespace fs = std::filesystem;

// Returns the lines without their newline. Binary mode leaves a carriage return in place, so it
// would show up in a comparison, and a file that cannot be opened gives an empty list.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The runner options as a hidden harness relies on them, over the title menu without a game:
// FrameCount starts at 0 there and the background scrolls one pixel per frame.
TEST(RunnerOptions, FramesInputTraceAndScreenshotsCountTurnsAsTheLoopDoes) {
    lf::testing::TempDir temp;
    const fs::path dir = temp.path();
    fs::create_directories(dir / "system");
    { std::ofstream(dir / "keys.txt") << "3 Down down\n4 Down up\n"; }
    Options options = ParseOptions({"--headless", "--frames", "6", "--input", (dir / "keys.txt").string(), "--trace",
                                    (dir / "t.jsonl").string(), "--sound-log", (dir / "s.log").string(), "--screenshot",
                                    "1:" + (dir / "one.png").string(), "--screenshot",
                                    "4:" + (dir / "four.png").string(), "--system-dir", (dir / "system").string()});
    lf::platform::HeadlessBackend backend{lf::platform::BackendOptions{}};
    // Declared before the engine, as the backend is, so both are destroyed after it and the
    // pointers in e.io stay valid for the engine's whole life.
    lf::core::SeededRandom random(1);
    lf::state::Engine e;
    e.Paths.SystemDir = options.systemDir;
    e.io = backend.GetServices();
    // Has to follow the assignment of e.io, which replaces the whole set of services and would
    // overwrite the seeded generator.
    e.io.random = &random;
    {
        // The inner block destroys the Runner before its trace and log are read back.
        Runner runner(e, options);
        Main(e, options, runner.Hooks());
    }

    // Six turns ran, traced after their frame procedures with the FrameCount they ran under;
    // the seventh turn delivered the close request and quit without a trace line.
    auto trace = Lines(dir / "t.jsonl");
    ASSERT_EQ(trace.size(), 6u);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(trace[f].rfind("{\"frame\": " + std::to_string(f) + ",", 0), 0u) << trace[f];
    // The Down pressed for frame 3 is seen in frame 3 (the key was up before, so the start-up
    // hold-back has been reset), not a frame early or late.
    EXPECT_NE(trace[2].find("\"cursor\": 0,"), std::string::npos);
    EXPECT_NE(trace[3].find("\"cursor\": 2,"), std::string::npos);

    auto sounds = Lines(dir / "s.log");
    // Two lines come before the menu sound, which is at index 2. The quit sequence fills the nine
    // lines from index 3 to 11, and its first and last are checked below.
    ASSERT_EQ(sounds.size(), 2u + 1u + 9u);
    EXPECT_EQ(sounds[2], "3\tplay SFX_SystemMenuSelect from 0");
    EXPECT_EQ(sounds[3], "6\tclose SFX_Jump");  // the quit sequence, in the turn after the sixth
    EXPECT_EQ(sounds.back(), "6\tclose SFX_SystemMenuAccept");

    // Each screenshot holds the picture drawn in its own frame: the stone tile shifted by that frame.
    const lf::core::Surface tile = lf::engine::BuiltInBackgroundTile();
    // Adding 32 before the remainder keeps the tile index from going negative: in frame 4, column
    // 1 shows tile column (1 - 4 + 32) % 32 = 29, and column 5 shows column 1. Differing pixels
    // are counted, so a wrong picture gives one failure instead of up to 1024.
    for (auto [frame, name] : {std::pair{1, "one.png"}, std::pair{4, "four.png"}}) {
        lf::core::Surface shot;
        ASSERT_TRUE(backend.images.Load((dir / name).string(), shot)) << name;
        ASSERT_EQ(shot.Width(), 224);
        int mismatches = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                mismatches += shot.At(x, y) != tile.At((x - frame + 32) % 32, (y - frame + 32) % 32);
        EXPECT_EQ(mismatches, 0) << name;
    }
}

// The runner reads and writes only through the engine's file system, and each trace line is in its
// file by the end of its own turn, so that a run that dies keeps its trace so far.
TEST(RunnerOptions, FilesGoThroughTheFileSystemAndEachTraceLineIsWrittenAtOnce) {
    lf::platform::MemoryFiles files;
    files.Put("/run/keys.txt", "3 Down down\n4 Down up\n");
    files.CreateDirectories("/run/system");
    Options options =
        ParseOptions({"--headless", "--frames", "6", "--input", "/run/keys.txt", "--trace", "/run/t.jsonl",
                      "--sound-log", "/run/s.log", "--screenshot", "1:/run/one.png", "--system-dir", "/run/system"});
    lf::platform::HeadlessBackend backend{lf::platform::BackendOptions{}};
    lf::core::SeededRandom random(1);
    lf::state::Engine e;
    e.Paths.SystemDir = options.systemDir;
    e.io = backend.GetServices();
    e.io.random = &random;
    // Replaces the backend's file system after e.io is assigned and before the Runner is built,
    // because the constructor reads the key script through it.
    e.io.files = &files;
    std::vector<size_t> linesAfterEachTurn;
    std::optional<std::string> firstFramePng;
    {
        Runner runner(e, options);
        LoopHooks hooks = runner.Hooks();
        auto runnersAfterFrame = hooks.afterFrame;
        // Wraps the Runner's own hook and calls that first, so the trace line and the screenshot
        // of this frame are already written when the file is inspected. Frame 1 is encoded here,
        // as the background has scrolled on by the next turn.
        hooks.afterFrame = [&](int32_t frame, const std::optional<std::string>& failure) {
            runnersAfterFrame(frame, failure);
            if (frame == 1) firstFramePng = backend.images.EncodePng(e.Display.ScreenBuffer);
            const std::string& trace = files.files["/run/t.jsonl"];
            linesAfterEachTurn.push_back(std::count(trace.begin(), trace.end(), '\n'));
        };
        Main(e, options, hooks);
    }

    // One more complete line after each of the six turns. A trace held back until the end of the
    // run would give zeros here.
    EXPECT_EQ(linesAfterEachTurn, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_NE(files.files["/run/t.jsonl"].find("\"cursor\": 2,"), std::string::npos) << "the key script was read";
    EXPECT_NE(files.files["/run/s.log"].find("3\tplay SFX_SystemMenuSelect from 0\n"), std::string::npos);
    ASSERT_TRUE(firstFramePng);
    // Must come before the lookup below, since operator[] would add an empty entry for a missing
    // file.
    ASSERT_TRUE(files.files.count("/run/one.png"));
    EXPECT_TRUE(files.files["/run/one.png"] == *firstFramePng) << "the picture of frame 1, encoded as PNG";
}

// The N-th box or chooser, counted together from 1, is saved as the headless dialogs drew it; a
// picture that cannot be written is told once and fails the run's outputs, and the run goes on.
TEST(RunnerOptions, DialogShotsAreTheNumberedDialogsAndAFailedOneIsTold) {
    lf::platform::MemoryFiles files;
    files.CreateDirectories("/run");
    // A folder at the target path makes writing the third picture fail with EISDIR.
    files.CreateDirectories("/run/folder.png");
    Options options = ParseOptions({"--headless", "--dialog-shot", "2:/run/chooser.png", "--dialog-shot",
                                    "3:/run/folder.png", "--dialog-shot", "4:/run/box.png"});
    lf::platform::HeadlessBackend backend{lf::platform::BackendOptions{}};
    lf::state::Engine e;
    e.io = backend.GetServices();
    e.io.files = &files;
    std::ostringstream err;
    // Puts the old buffer of std::cerr back on any way out, including the early return of a failed
    // ASSERT. It is declared after err and so destroyed first, which keeps std::cerr from pointing
    // at a dead buffer.
    struct Restore {
        std::streambuf* old;
        ~Restore() { std::cerr.rdbuf(old); }
    } restore{std::cerr.rdbuf(err.rdbuf())};
    {
        Runner runner(e, options);
        e.io.dialogs->MessageBox("First", "one", lf::platform::BoxIcon::Warning);
        // No option asks for dialog 1, so it is counted but leaves no file.
        EXPECT_EQ(files.files.size(), 0u);
        e.io.dialogs->ChooseOpenFile("Second", "Games", "*.lfa", "/run");
        // Encoded right away, because the next dialog replaces the last picture.
        const std::optional<std::string> chooser = backend.images.EncodePng(*backend.dialogs.LastPicture());
        e.io.dialogs->MessageBox("Third", "into a folder", lf::platform::BoxIcon::Warning);
        EXPECT_FALSE(runner.FinishOutputs()) << "a picture was not written";
        // Dialog 4 is shown after the failed picture and after FinishOutputs, and its own picture
        // must still be written.
        e.io.dialogs->MessageBox("Fourth", "four", lf::platform::BoxIcon::Information);
        const std::optional<std::string> box = backend.images.EncodePng(*backend.dialogs.LastPicture());
        ASSERT_TRUE(chooser && box);
        EXPECT_TRUE(files.files["/run/chooser.png"] == *chooser);
        EXPECT_TRUE(files.files["/run/box.png"] == *box);
    }
    // Comparing the whole text proves that the failure was told once and that the two good
    // pictures caused no message.
    EXPECT_EQ(err.str(), "leapforge: cannot write /run/folder.png: " + std::generic_category().message(EISDIR) + "\n");
}

TEST(RunnerOptions, FilesThatCannotBeReadOrWrittenAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--input", "/missing/keys.txt"}, "cannot read the key script /missing/keys.txt"},
        {{"--replay", "/missing/run.rec"}, "cannot read the recording /missing/run.rec"},
        {{"--trace", "/missing/t.jsonl"}, "cannot write the trace /missing/t.jsonl"},
        {{"--sound-log", "/missing/s.log"}, "cannot write the sound log /missing/s.log"},
    };
    for (const Case& c : cases) {
        lf::platform::MemoryFiles files;
        lf::state::Engine e;
        e.io.files = &files;
        try {
            // The options themselves parse; it is the Runner's constructor that throws. A refusal
            // by ParseOptions would be a std::invalid_argument, which the handler below does not
            // catch, so it could not pass for the expected failure.
            Runner runner(e, ParseOptions(c.arguments));
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}
