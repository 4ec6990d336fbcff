/*
 * Checks how the settings become one line of text in config.dat and how that line is read back.
 * The expected text is spelled out byte for byte, so the order of the items, the quotes and the
 * final CR LF are held fixed too. Reading is tried on hand-written files, short and damaged ones
 * among them, and on files the engine wrote. The later tests make a write fail in several ways and
 * check that no exception comes out and that what stood there before remains. Where a test needs
 * the next run of the program, a second engine takes that part.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "platform/memory/MemoryFiles.h"
#include "shell/Settings.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;
namespace fs = std::filesystem;

namespace {

struct SettingsTest : EngineTest {
    std::string Written() { return ReadFile(shell::SettingsPath(e)); }
    std::vector<int16_t> Keys() const { return {e.Settings.Keys.begin(), e.Settings.Keys.end()}; }
};

// In the order the text lists them, so an unread key can be checked by its place: the third falls
// back to 37, the eighth to 82.
const std::vector<int16_t> DefaultKeys = {32, 88, 37, 39, 40, 38, 81, 82};

}  // namespace

TEST_F(SettingsTest, WrittenForm) {
    EXPECT_EQ(shell::SettingsText(e), "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n");
    e.Settings.SoundOn = false;
    // Jump, Save and Pause are the first, eighth and seventh key of the text, so -5, 0 and 32767
    // appear there while the five between keep their defaults.
    e.Settings.Keys[lf::state::KeyRole::Jump] = -5;
    e.Settings.Keys[lf::state::KeyRole::Save] = 0;
    e.Settings.Keys[lf::state::KeyRole::Pause] = 32767;
    // Written unchanged: code-page bytes as they are, a quote not escaped.
    e.Settings.StartupGame = core::Utf8ToAnsi("ゲーム\"1.lfa");
    EXPECT_EQ(shell::SettingsText(e),
              "#FALSE#,#TRUE#,-5,88,37,39,40,38,32767,0,\"" + core::Utf8ToAnsi("ゲーム\"1.lfa") + "\"\r\n");
}

// Items are taken over one by one, so those before the stopping point count even when the rest is
// unusable. The result is true in all these cases, the empty file included; a missing file gives
// false. The last case shows that line breaks separate items as commas do, and that the name may
// stand without quotes.
TEST_F(SettingsTest, ReadingStopsAtTheFirstMissingOrUnreadableItem) {
    struct Case {
        const char* text;
        bool soundOn, bgmOn;
        std::vector<int16_t> keys;
        std::string startup;
    };
    const Case cases[] = {
        {"", true, true, DefaultKeys, ""},
        {"#FALSE#,#TRUE#\r\n", false, true, DefaultKeys, ""},
        {"#FALSE#,#FALSE#,1,2,3,4,5,6,7,8,\"a b.lfa\"\r\n", false, false, {1, 2, 3, 4, 5, 6, 7, 8}, "a b.lfa"},
        // The third key does not fit 16 bits: it and every item after it keep the defaults.
        {"#TRUE#,#FALSE#,1,2,70000,4,5,6,7,8,\"x.lfa\"\r\n", true, false, {1, 2, 37, 39, 40, 38, 81, 82}, ""},
        {"#FALSE#,#TRUE#,1,2,3,4,5,6,7,8\r\n", false, true, {1, 2, 3, 4, 5, 6, 7, 8}, ""},  // no game item
        {"#FALSE#,#TRUE#,1,2,3,4,5,6,7,8,\"\"", false, true, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        {"#FALSE#\n#FALSE#\n-1\n2\n3\n4\n5\n6\n7\n8\ngame.lfa\n", false, false, {-1, 2, 3, 4, 5, 6, 7, 8}, "game.lfa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Unread items are expected at their defaults, so the values the previous case read must
        // be gone first.
        Reset();
        WriteFile(shell::SettingsPath(e), c.text);
        EXPECT_TRUE(shell::ReadSettings(e));
        EXPECT_EQ(e.Settings.SoundOn, c.soundOn);
        EXPECT_EQ(e.Settings.BgmOn, c.bgmOn);
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(e.Settings.StartupGame, c.startup);
    }
}

TEST_F(SettingsTest, MissingFileKeepsTheDefaults) {
    EXPECT_FALSE(shell::ReadSettings(e));
    EXPECT_TRUE(e.Settings.SoundOn);
    EXPECT_EQ(Keys(), DefaultKeys);
}

TEST_F(SettingsTest, WriteThenReadGivesTheSameSettings) {
    e.Settings.SoundOn = false;
    e.Settings.BgmOn = false;
    e.Settings.Keys[lf::state::KeyRole::Jump] = 90;
    e.Settings.Keys[lf::state::KeyRole::Extra] = -300;
    e.Settings.StartupGame = core::Utf8ToAnsi("テスト.lfa");
    shell::WriteSettings(e);
    // A fresh engine holds none of the changed values, so what matches came from the file. It
    // needs the same file service and system directory to find it.
    state::Engine read;
    read.io.files = e.io.files;
    read.Paths.SystemDir = e.Paths.SystemDir;
    ASSERT_TRUE(shell::ReadSettings(read));
    EXPECT_EQ(shell::SettingsText(read), shell::SettingsText(e));
}

TEST_F(SettingsTest, WritingCreatesTheDirectoryAndReplacesTheWholeFile) {
    fs::remove_all(e.Paths.SystemDir);
    shell::WriteSettings(e);
    EXPECT_EQ(Written(), "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n");

    WriteFile(shell::SettingsPath(e), std::string(500, 'x'));  // longer than the new content
    e.Settings.BgmOn = false;
    shell::WriteSettings(e);
    EXPECT_EQ(Written(), "#TRUE#,#FALSE#,32,88,37,39,40,38,81,82,\"\"\r\n");
    // Nothing but the settings file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(e.Paths.SystemDir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"config.dat"});
}

TEST_F(SettingsTest, AWriteTheDiskCannotHoldKeepsThePreviousSettings) {
    platform::MemoryFiles memory;
    e.io.files = &memory;
    // WriteSettings makes the system directory but not its parents, so the parent has to exist in
    // memory first.
    memory.CreateDirectories(dir.string());
    shell::WriteSettings(e);  // creates the system directory in memory
    const std::string before = memory.files.at(shell::SettingsPath(e));
    EXPECT_EQ(before, shell::SettingsText(e));
    EXPECT_FALSE(fs::exists(shell::SettingsPath(e)));  // written through the service only

    // The old text has 42 bytes, so 41 are free; the new one needs 43, as "#FALSE#" is a byte
    // longer than "#TRUE#".
    memory.freeBytes = before.size() - 1;
    e.Settings.SoundOn = false;
    EXPECT_NO_THROW(shell::WriteSettings(e));
    EXPECT_EQ(memory.files.at(shell::SettingsPath(e)), before);
    state::Engine read;
    read.io.files = &memory;
    read.Paths.SystemDir = e.Paths.SystemDir;
    ASSERT_TRUE(shell::ReadSettings(read));
    EXPECT_TRUE(read.Settings.SoundOn);
}

TEST_F(SettingsTest, TheSystemDirectoryIsMadeButNotItsParents) {
    // Two levels are absent: "system" could be made only after "missing", so neither appears.
    e.Paths.SystemDir = (dir / "missing" / "system").string();
    shell::WriteSettings(e);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(SettingsTest, FailedWriteLosesOnlyThisRunsSettingsWithoutAnException) {
    // The system path is a plain file: no directory, no settings, no exception.
    fs::remove_all(e.Paths.SystemDir);
    WriteFile(e.Paths.SystemDir, "in the way");
    EXPECT_NO_THROW(shell::WriteSettings(e));
    EXPECT_EQ(ReadFile(e.Paths.SystemDir), "in the way");

    // config.dat cannot be replaced (a directory holds its name): the temporary file goes away again.
    fs::remove(e.Paths.SystemDir);
    // This also brings back the system directory just removed. With an entry inside, config.dat is
    // a directory that a plain remove cannot delete.
    fs::create_directories(fs::path(shell::SettingsPath(e)) / "inside");
    EXPECT_NO_THROW(shell::WriteSettings(e));
    EXPECT_TRUE(fs::is_directory(shell::SettingsPath(e)));
    // The one entry is config.dat itself; a temporary file left over would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(e.Paths.SystemDir), fs::directory_iterator()), 1);
}
