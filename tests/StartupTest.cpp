/*
 * Runs shell::Main on a headless window with a prepared system directory, command line and
 * settings file, and checks what it did and left behind. StartupTest::Run steers it through two
 * loop hooks: one asks for the close after the first turn, the other records that turn's frame and
 * mode. The frame tells the paths apart: 0 when no game was named, 100 when one was, even if it
 * failed to load. The last tests cover the lock that keeps two copies out of one system directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "GameFixtures.h"
#include "shell/Settings.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;
namespace fs = std::filesystem;

namespace {

// The order is sound, music, eight keys with the jump key first, then the quoted name of the
// start-up game, here none.
const std::string DefaultSettings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";

// Remembers whether the window was already shown when a box came up.
class ShownAtBox : public RecordingDialogs {
public:
    void MessageBox(const std::string& caption, const std::string& text, platform::BoxIcon icon) override {
        // Noted before the base class takes the box, so entry i belongs to box i. Without a window
        // it counts as not shown.
        shownAtBox.push_back(window && window->Shown());
        RecordingDialogs::MessageBox(caption, text, icon);
    }
    const platform::HeadlessWindow* window = nullptr;
    std::vector<bool> shownAtBox;
};

struct StartupTest : EngineTest {
    std::unique_ptr<platform::HeadlessWindow> window;
    ShownAtBox boxes;
    shell::Options options;
    state::GameMode modeAtFirstTurn{};
    // Stays -1 when no turn ran; afterFrame fills it and modeAtFirstTurn once, at the first frame.
    int32_t frameAtFirstTurn = -1;

    // A test with several cases calls this again for each of them, so whatever one run changes and
    // the next relies on has to be set anew here.
    void SetUp() override {
        EngineTest::SetUp();
        // A window of its own for every run: a closed one takes no further close request.
        window = std::make_unique<platform::HeadlessWindow>();
        e.io.window = window.get();
        boxes = ShownAtBox();
        boxes.window = window.get();
        e.io.dialogs = &boxes;
        options = shell::Options();
        frameAtFirstTurn = -1;
        e.Loop.FrameCount = 12345;  // start-up sets it
    }
    // Start-up, then one turn of the title menu, then the window's close.
    int Run() {
        shell::LoopHooks hooks;
        int turns = 0;
        // The first call only counts, which lets one whole turn pass; the second asks for the
        // close. If the loop is still running at call 51, the test fails and Quit is set, so that
        // it ends instead of hanging.
        hooks.beforeEvents = [&] {
            if (turns == 1) window->RequestClose();
            if (++turns > 50) {
                ADD_FAILURE() << "the close request did not end the program";
                e.Loop.Mode = state::GameMode::Quit;
            }
        };
        hooks.afterFrame = [&](int32_t frame, const std::optional<std::string>&) {
            if (frameAtFirstTurn < 0) {
                frameAtFirstTurn = frame;
                modeAtFirstTurn = e.Loop.Mode;
            }
        };
        return shell::Main(e, options, hooks);
    }
    std::string Settings() { return ReadFile(shell::SettingsPath(e)); }
    // A small playable game in `folder`; its path.
    std::string WriteGame(const fs::path& folder, const std::string& title = "Mini") {
        fs::create_directories(folder);
        lf::testing::WriteTileset(folder / "tiles.bmp");
        lf::testing::WriteFile(folder / "mini.lfa",
                               lf::testing::Game({"0202020202", "0001000600", "0000000000", "0202020202"}, title));
        return (folder / "mini.lfa").string();
    }
};

}  // namespace

TEST_F(StartupTest, FirstRunWithoutASystemDirectory) {
    fs::remove_all(e.Paths.SystemDir);
    // Wrong values on purpose: with no settings file to read, start-up has to put the defaults
    // over them.
    e.Settings.SoundOn = false;
    e.Settings.Keys[lf::state::KeyRole::Jump] = 1;
    e.Loop.Mode = static_cast<state::GameMode>(7);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frameAtFirstTurn, 0);
    EXPECT_EQ(e.GameLoaded, 0);
    EXPECT_TRUE(e.Settings.SoundOn);
    EXPECT_EQ(e.KeyWait[200], 10);
    EXPECT_EQ(e.Display.Colors, state::DefaultColors());
    EXPECT_EQ(e.Display.FillColor, state::RGB(100, 100, 100));
    EXPECT_TRUE(window->Shown());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(Settings(), DefaultSettings);
    // The system sounds are opened (and stay silent when their files are missing), then closed at quit.
    ASSERT_GE(sound.commands.size(), 2u);
    EXPECT_EQ(sound.commands[0], "open \"" + e.Paths.SystemDir + "/select.wav\" alias SFX_SystemMenuSelect");
    EXPECT_EQ(sound.commands[1], "open \"" + e.Paths.SystemDir + "/ok.wav\" alias SFX_SystemMenuAccept");
    EXPECT_TRUE(sound.Sent("close SFX_SystemMenuAccept"));
}

TEST_F(StartupTest, TwoItemSettingsFileAndTheSwitchesWrittenBack) {
    // The keys and the game's name are missing, so they take their defaults, and the run writes
    // the full line back with both switches as read.
    WriteFile(shell::SettingsPath(e), "#FALSE#,#TRUE#\r\n");
    Run();
    EXPECT_FALSE(e.Settings.SoundOn);
    EXPECT_TRUE(e.Settings.BgmOn);
    EXPECT_EQ(e.Settings.Keys[lf::state::KeyRole::Jump], 32);
    EXPECT_EQ(frameAtFirstTurn, 0);
    EXPECT_EQ(Settings(), "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n");
}

TEST_F(StartupTest, StartUpGameIsLoadedFromTheSystemDirectoryAndItsNameKeptAsRead) {
    WriteGame(e.Paths.SystemDir);
    // Music off and jump key 90 differ from the defaults, so the unchanged file at the end shows
    // that they were read and not replaced.
    const std::string settings = "#TRUE#,#FALSE#,90,88,37,39,40,38,81,82,\"mini.lfa\"\r\n";
    WriteFile(shell::SettingsPath(e), settings);
    Run();
    EXPECT_EQ(e.GameLoaded, 1);
    EXPECT_EQ(e.Game.GameTitle, "Mini");
    EXPECT_EQ(frameAtFirstTurn, 100);
    EXPECT_EQ(modeAtFirstTurn, state::GameMode::Title);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Settings(), settings);
}

TEST_F(StartupTest, NamedGamesThatFailStillStartTheTitleAtFrameHundred) {
    struct Case {
        const char* commandLine;
        const char* startupGame;
    };
    // Only the exact text /develop is the switch. Other capitals or more text after it make the
    // command line the name of a game, which cannot be loaded here. The third case fails through
    // the settings instead.
    for (Case c : {Case{"/Develop", ""}, Case{"/develop x", ""}, Case{"", "absent.lfa"}}) {
        SCOPED_TRACE(std::string(c.commandLine) + "|" + c.startupGame);
        SetUp();
        options.commandLine = c.commandLine;
        if (*c.startupGame)
            WriteFile(shell::SettingsPath(e),
                      std::string("#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"") + c.startupGame + "\"\r\n");
        Run();
        EXPECT_EQ(frameAtFirstTurn, 100);
        EXPECT_EQ(e.GameLoaded, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "エラー");
        EXPECT_TRUE(boxes.shownAtBox[0]);  // the window is shown before a named game is loaded
    }
}

TEST_F(StartupTest, DevelopShowsItsBoxBeforeTheWindowAndStartsNormally) {
    options.commandLine = "/develop";
    Run();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Leapforge 1.6.31");
    EXPECT_EQ(boxes.boxes[0].text, "開発者向けモードで起動しています。");
    EXPECT_EQ(boxes.boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_FALSE(boxes.shownAtBox[0]);
    // The switch names no game, so the count starts at 0 and not at 100.
    EXPECT_EQ(frameAtFirstTurn, 0);
    EXPECT_TRUE(window->Shown());
}

TEST_F(StartupTest, CommandLineGameThenStartUpGameTheLastOneInUse) {
    const std::string path = WriteGame(dir / "first", "First");
    WriteGame(e.Paths.SystemDir, "Second");
    WriteFile(shell::SettingsPath(e), "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"mini.lfa\"\r\n");
    options.commandLine = "\"" + path + "\"";  // one pair of quotes around the path is removed
    Run();
    // Both games load, the command line's first and the one from the settings after it, so the
    // second title stays. Quotes left on the path would make the first load fail and bring up a
    // box.
    EXPECT_EQ(e.Game.GameTitle, "Second");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(frameAtFirstTurn, 100);
}

TEST_F(StartupTest, PlayShortcutStartsARoundOfTheNamedGame) {
    options.commandLine = WriteGame(dir / "game");
    options.play = true;
    Run();
    EXPECT_EQ(modeAtFirstTurn, state::GameMode::Play);
}

TEST_F(StartupTest, SecondCopyEndsWithoutWindowSoundOrSettings) {
    shell::SingleInstance first;
    ASSERT_TRUE(first.Acquire(e.Paths.SystemDir));
    WriteFile(shell::SettingsPath(e), "#FALSE#,#FALSE#\r\n");
    // The running copy's temporary, half written.
    WriteFile(e.Paths.SystemDir + "/.config.dat.tmp", "#TRUE#");
    EXPECT_EQ(Run(), shell::AnotherCopyRunningStatus);
    EXPECT_EQ(frameAtFirstTurn, -1);  // no turn ran
    EXPECT_FALSE(window->Shown());
    EXPECT_TRUE(sound.commands.empty());
    EXPECT_EQ(Settings(), "#FALSE#,#FALSE#\r\n");
    EXPECT_TRUE(e.Settings.SoundOn);  // not read either
    // Removing leftovers is left to the copy that holds the lock, since this file may still be in
    // use by the running one. The lock therefore has to be taken before the clean-up and before
    // the settings are read.
    EXPECT_EQ(ReadFile(e.Paths.SystemDir + "/.config.dat.tmp"), "#TRUE#");
    // Started from a desktop, nobody reads stderr: a box says it too.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Leapforge: another copy is already running with the system directory " + e.Paths.SystemDir + ".");
}

TEST_F(StartupTest, TemporariesOfACrashedRunAreRemovedAndNothingElse) {
    // The ending .tmp alone is not enough for removal: Mini.sav.tmp goes as the temporary of a
    // save, while notes.tmp stays.
    WriteFile(e.Paths.SystemDir + "/config.dat.new.4711", "#FALSE#");
    WriteFile(e.Paths.SystemDir + "/Mini.sav.tmp", "half a save");
    WriteFile(e.Paths.SystemDir + "/notes.tmp", "the player's own");
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(fs::exists(e.Paths.SystemDir + "/config.dat.new.4711"));
    EXPECT_FALSE(fs::exists(e.Paths.SystemDir + "/Mini.sav.tmp"));
    EXPECT_EQ(ReadFile(e.Paths.SystemDir + "/notes.tmp"), "the player's own");
    EXPECT_EQ(Settings(), DefaultSettings);
}

TEST(SingleInstance, OneHolderPerSystemDirectory) {
    lf::testing::TempDir temp;
    const std::string a = (temp.path() / "a").string(), b = (temp.path() / "b").string();
    {
        // The inner block ends the holders' lives, because a lock lasts as long as the object that
        // acquired it.
        shell::SingleInstance first, second, other;
        EXPECT_TRUE(first.Acquire(a));  // the directory need not exist yet
        EXPECT_FALSE(second.Acquire(a));
        EXPECT_TRUE(other.Acquire(b));
    }
    shell::SingleInstance again;
    EXPECT_TRUE(again.Acquire(a));             // released with its holder
    // The lock is kept outside the directory it stands for, and taking it does not create that
    // directory.
    EXPECT_FALSE(std::filesystem::exists(a));  // nothing is left in the system directory
    // Both spellings name one directory, so the path is brought to one form before the lock's path
    // is derived from it.
    EXPECT_EQ(shell::SingleInstance::LockPath(a), shell::SingleInstance::LockPath(a + "/."));
}

// One folder spelt two ways holds one lock where the file system says they are one folder.
TEST(SingleInstance, TheKeyFollowsHowTheFileSystemComparesNames) {
    lf::testing::TempDir temp;
    std::string lower = (temp.path() / "saves").string(), upper = lower;
    // Only the last five characters, the folder name itself, become upper case; the temporary
    // directory above it keeps its spelling.
    for (size_t i = upper.size() - 5; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
#ifdef _WIN32
    // The separators change as well, so the two spellings differ in both capitals and slashes.
    std::replace(upper.begin(), upper.end(), '\\', '/');
    EXPECT_EQ(shell::SingleInstance::LockPath(lower), shell::SingleInstance::LockPath(upper));
    shell::SingleInstance first, second;
    EXPECT_TRUE(first.Acquire(lower));
    EXPECT_FALSE(second.Acquire(upper));
#else
    // Here names that differ in capitals count as two folders, and each gets a lock path of its
    // own.
    EXPECT_NE(shell::SingleInstance::LockPath(lower), shell::SingleInstance::LockPath(upper));
#endif
}
