// The program as a user starts it: what it prints for --help and --version, how it ends without a
// display or beside a running copy, and where it keeps its files when no --system-dir is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/Options.h"
#include "support/Scenario.h"

namespace {

namespace fs = std::filesystem;
using lf::testing::Invocation;
using lf::testing::RunResult;
using lf::testing::Scenario;

// Each test describes a run in an Invocation, lets a Scenario start the program and then checks
// the exit status, stderr and the files left behind. WithoutDisplay is the common start of the
// help and display tests, which change only what their case needs. The running-copy test keeps one
// program alive in the background while a second one starts in the same Scenario. The settings
// test runs a copy of the program from a directory of its own, because the result depends on what
// lies beside the executable.
const std::string DefaultSettings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";
// Ends both refusals, the program's own and the one that passes on SDL's reason. The newline
// belongs to it, so comparing the ending also checks where the line stops.
const std::string NoDisplayEnding = "; use --headless to run without a window\n";

// No display can be reached, whatever desktop the tests run on.
Invocation WithoutDisplay() {
    Invocation run;
    run.headless = false;
    run.trace = false;
    run.soundLog = false;
    // SDL_VIDEODRIVER has to go too: a driver named there, such as dummy, would let SDL start
    // without any display.
    run.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    return run;
}

TEST(ProgramExit, HelpAndVersionPrintToStdoutAndEndWithStatus0) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The third case puts -h between options with values: it wins wherever it stands, and --frames
    // 2 starts no run.
    for (const Case& c : std::vector<Case>{{{"--help"}, lf::shell::UsageText()},
                                           {{"-h"}, lf::shell::UsageText()},
                                           {{"--scale", "3", "-h", "--frames", "2"}, lf::shell::UsageText()},
                                           {{"--version"}, lf::shell::VersionText()}}) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Scenario s;
        // With no display to open, an answer also shows that the text is printed before any window
        // is tried.
        Invocation run = WithoutDisplay();
        run.args = c.args;
        RunResult result = s.Run(run);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(result.system.empty()) << "nothing ran";
    }
}

TEST(ProgramExit, WithoutADisplayOneLineAndStatus1) {
    Scenario s;
    s.WriteGame("Dark", {"######", "#S..G#", "######"}, 100);
    Invocation run = WithoutDisplay();
    run.frames = 5;
    // Tracing is on so that the later check means something: without a request for a trace, none
    // would appear anyway.
    run.trace = true;
    run.args = {s.game().string()};
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "leapforge: no display: neither DISPLAY nor WAYLAND_DISPLAY is set" + NoDisplayEnding);
    EXPECT_FALSE(result.traced) << "no turn ran";
    EXPECT_TRUE(result.system.empty()) << "no settings written";

    // SDL's own refusal, with its reason.
    run.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    // Naming a driver gets the run past the program's own check of the two display variables, so
    // that SDL itself refuses the unknown name. SDL_VIDEODRIVER is therefore left out of unsetEnv
    // here.
    run.env = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    run.label = "sdl";
    result = s.Run(run);
    EXPECT_EQ(result.status, 1);
    const std::string prefix = "leapforge: no display: ";
    // Text before the message is tolerated, but everything from the prefix to the end of stderr
    // must be this one message.
    const size_t line = result.err.find(prefix);
    ASSERT_NE(line, std::string::npos) << result.err;
    const std::string said = result.err.substr(line);
    // Strictly greater: at least one character has to stand between the prefix and the ending.
    EXPECT_GT(said.size(), prefix.size() + NoDisplayEnding.size()) << "SDL's reason is given";
    EXPECT_EQ(said.substr(said.size() - NoDisplayEnding.size()), NoDisplayEnding) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";

    // --headless needs none.
    run = WithoutDisplay();
    // The fresh Invocation has also dropped the unknown driver and the game argument, so
    // --headless alone makes the difference.
    run.headless = true;
    run.frames = 5;
    run.label = "headless";
    EXPECT_EQ(s.Run(run).status, 0);
}

TEST(ProgramExit, KeySetupBesideARunningCopyEndsWithStatus3) {
    Scenario s;
    Invocation first;
    // Far more turns than the test waits for, so the first copy cannot finish by itself; Kill ends
    // it.
    first.frames = 2000000000;
    first.soundLog = false;
    first.label = "first";
    lf::testing::RunningProgram running = s.Start(first);
    // It holds the lock once it runs turns (its trace grows).
    for (int i = 0; i < 500 && s.Read("first.jsonl").empty(); ++i) ::usleep(10000);
    ASSERT_TRUE(running.Running());
    Invocation keys;
    keys.headless = false;
    keys.trace = false;
    keys.soundLog = false;
    keys.args = {"--configure-keys"};
    keys.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    // The dummy drivers let key setup open its window on a machine without a desktop, so the
    // refusal comes from the running copy and not from a missing display.
    keys.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    RunResult result = s.Run(keys);
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("quit the running game first"), std::string::npos) << result.err;
    EXPECT_TRUE(running.Running());
    running.Kill();
}

// scripts/compare-outputs puts a wrapper in the program's place that runs the real one beside it:
// a copy must be of the real program.
fs::path RealProgram() {
    // The suffix is joined as a string, since the path operator / would look for a file inside the
    // binary's path.
    const fs::path wrapped = std::string(LEAPFORGE_BINARY) + ".real";
    return fs::exists(wrapped) ? wrapped : fs::path(LEAPFORGE_BINARY);
}

TEST(ProgramExit, SettingsGoBesideTheProgramOrIntoTheUsersDataDirectory) {
    struct Case {
        const char* name;
        bool portable;                  // a `system` folder beside the program
        std::vector<std::string> args;  // before the run's own
        std::map<std::string, std::string> env;
        std::vector<std::string> unsetEnv;
        const char* settingsAt;  // relative to the test's directory
    };
    // The cases fix the order of choice: --system-dir beats a system folder beside the program,
    // which beats XDG_DATA_HOME, which beats HOME. A relative XDG_DATA_HOME counts as unset. With
    // --system-dir the file lies directly in the named directory.
    const Case cases[] = {
        {"portable", true, {}, {{"XDG_DATA_HOME", "DIR/data"}}, {}, "prefix/bin/system/config.dat"},
        {"installed", false, {}, {{"XDG_DATA_HOME", "DIR/data"}}, {}, "data/leapforge/system/config.dat"},
        {"xdg relative",
         false,
         {},
         {{"XDG_DATA_HOME", "data"}, {"HOME", "DIR/home"}},
         {},
         "home/.local/share/leapforge/system/config.dat"},
        {"xdg unset",
         false,
         {},
         {{"HOME", "DIR/home"}},
         {"XDG_DATA_HOME"},
         "home/.local/share/leapforge/system/config.dat"},
        {"option wins", true, {"--system-dir", "DIR/mine"}, {{"XDG_DATA_HOME", "DIR/data"}}, {}, "mine/config.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        auto inDir = [&](std::string text) {
            // Replaces DIR only at the start of the text: DIR/data becomes a path in the test's
            // directory, while the plain data of the relative case stays relative.
            if (text.rfind("DIR", 0) == 0) text.replace(0, 3, s.dir().string());
            return text;
        };
        fs::create_directories(s.dir() / "prefix/bin");
        fs::copy_file(RealProgram(), s.dir() / "prefix/bin/leapforge");
        if (c.portable) fs::create_directories(s.dir() / "prefix/bin/system");
        Invocation run;
        run.program = s.dir() / "prefix/bin/leapforge";
        run.frames = 3;
        run.trace = false;
        run.soundLog = false;
        // Leaves the choice of directory to the program; only the last case names one, through its
        // arguments.
        run.systemDir = false;
        // If the relative data were followed after all, its file would land under this directory,
        // where the count below finds it.
        run.workingDir = s.dir();
        for (const std::string& arg : c.args) run.args.push_back(inDir(arg));
        for (const auto& [name, value] : c.env) run.env[name] = inDir(value);
        run.unsetEnv = c.unsetEnv;
        RunResult result = s.Run(run);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(s.Read(c.settingsAt), DefaultSettings);
        // Searches the whole test directory, so a second settings file fails the test even when
        // the expected one is right.
        int written = 0;
        for (const auto& entry : fs::recursive_directory_iterator(s.dir()))
            written += entry.path().filename() == "config.dat";
        EXPECT_EQ(written, 1) << "one settings file, in one place";
    }
}

}  // namespace
