// The author's loop between turns: drops open games on the title menu only, F5 reloads the game
// from disk and starts a round, --watch does so when the game file or its tileset changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameFixtures.h"
#include "core/NativePath.h"
#include "game/DroppedGame.h"
#include "game/LoadGame.h"
#include "shell/AuthorLoop.h"
#include "support/EngineFixture.h"
#include "support/NativePlatform.h"

namespace {

namespace fs = std::filesystem;
using lf::core::Utf8FromPath;
using lf::shell::AuthorLoop;
using lf::shell::ReloadKey;
using lf::shell::WatchPollTurns;
using lf::state::GameMode;
using lf::testing::Game;
using lf::testing::WriteFile;
using lf::testing::WriteTileset;

// Each row holds five cells of two characters: the middle one reads 00, 01, 00, 06, 00, so start
// cell 01 stands in column 2 and goal cell 06 in column 4.
const std::vector<std::string> Grid = {"0202020202", "0001000600", "0202020202"};

struct AuthorLoopTest : lf::testing::EngineTest {
    // A game folder with a tileset; returns the game file's path.
    std::string WriteGame(const std::string& folder, const std::string& title, const std::string& name = "game.lfa") {
        lf::testing::WriteFile(dir / folder / name, Game(Grid, title));
        WriteTileset(dir / folder / "tiles.bmp");
        return (dir / folder / name).string();
    }
    // Rewrites a file and moves its modification time on, as an editor's save does.
    static void Edit(const fs::path& path, const std::string& bytes) {
        // The old time is read before the write and the new one set 5 seconds past it, so the two
        // differ even when both writes fall into one tick of the file system's clock.
        auto when = fs::last_write_time(path);
        lf::testing::WriteFile(path, bytes);
        fs::last_write_time(path, when + std::chrono::seconds(5));
    }
    // Loads without going through the author's loop and then sets the title mode, so a later
    // GameMode::Play shows that the loop itself started a round. A failed ASSERT_TRUE leaves only
    // this helper; the calling test goes on.
    void Load(const std::string& path) {
        lf::game::LoadGame(e, path);
        ASSERT_TRUE(e.GameLoaded) << (dialogs.boxes.empty() ? "" : dialogs.boxes.back().text);
        e.Loop.Mode = GameMode::Title;
    }
    // Turns of the loop as far as the author's loop sees them.
    void Turns(AuthorLoop& loop, int count) {
        for (int i = 0; i < count; ++i) loop.BeforeFrame();
    }
    // Counts loads by their trace in the sound log: a command holding "alias SFX_Jump" adds 1, any
    // other 0. The sum covers the whole log, so tests take it once as a base and compare against
    // that.
    int Loads() const {
        int loads = 0;
        for (const std::string& command : sound.commands) loads += command.find("alias SFX_Jump") != std::string::npos;
        return loads;
    }
    lf::platform::HeadlessWindow& window() { return backend.window; }
};

// Name order and extension decide: 0.lfa comes first but is a folder, a.txt has another extension,
// and b.LFA comes before c.lfa although its extension is in capitals.
TEST(GameFileOfDrop, FolderOpensItsFirstGameFileByName) {
    lf::testing::TempDir temp;
    lf::platform::NativeFiles files;
    const fs::path folder = temp / "games";
    lf::testing::WriteFile(folder / "c.lfa", "");
    lf::testing::WriteFile(folder / "b.LFA", "");
    lf::testing::WriteFile(folder / "a.txt", "");
    fs::create_directories(folder / "0.lfa");  // a folder, whatever its name
    lf::testing::WriteFile(temp / "empty" / "readme.txt", "");
    struct Case {
        fs::path dropped, opens;
    } cases[] = {
        {folder, folder / "b.LFA"},           {folder / "", folder / "b.LFA"},  // ends in a separator
        {folder / "c.lfa", folder / "c.lfa"},                                   // a file opens itself
        {temp / "empty", temp / "empty"},                                       // nothing to open: the loader says so
        {temp / "missing", temp / "missing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lf::game::GameFileOfDrop(files, Utf8FromPath(c.dropped)), Utf8FromPath(c.opens)) << c.dropped;
}

TEST_F(AuthorLoopTest, DropOnTheTitleMenuOpensTheGame) {
    AuthorLoop loop(e, false);
    // Dropped before the folder has been written: the path is looked into only when BeforeFrame
    // handles the drop.
    window().DropFile((dir / "meadow").string());
    WriteGame("meadow", "Meadow");
    loop.BeforeFrame();
    EXPECT_TRUE(e.GameLoaded);
    EXPECT_EQ(e.Game.GameTitle, "Meadow");
    EXPECT_EQ(backend.window.Title(), "Meadow");
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);

    // A folder without a game fails as a path that cannot be opened; the game stays.
    fs::create_directories(dir / "nothing");
    window().DropFile((dir / "nothing").string());
    loop.BeforeFrame();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // rfind with position 0 matches only at the start, and the space after the number keeps, say,
    // 1 from matching a box that begins with 10.
    EXPECT_EQ(dialogs.boxes[0].text.rfind(std::to_string(lf::game::FailGameFileNotOpened) + " ", 0), 0u)
        << dialogs.boxes[0].text;
    EXPECT_EQ(e.Game.GameTitle, "Meadow");
}

TEST_F(AuthorLoopTest, DropOnAnyOtherScreenIsIgnoredAndNotKept) {
    const std::string tower = WriteGame("tower", "Tower");
    // GameLoaded has to stay false throughout, so each pass starts alike with its own AuthorLoop.
    // The second BeforeFrame, now on the title, shows that the drop was thrown away and not
    // queued.
    for (GameMode mode : {GameMode::Option, GameMode::Play, GameMode::Pause, GameMode::Clear}) {
        AuthorLoop loop(e, false);
        e.Loop.Mode = mode;
        window().DropFile(tower);
        loop.BeforeFrame();
        EXPECT_FALSE(e.GameLoaded) << static_cast<int>(mode);
        e.Loop.Mode = GameMode::Title;
        loop.BeforeFrame();
        EXPECT_FALSE(e.GameLoaded) << "a drop on mode " << static_cast<int>(mode) << " waited for the title";
    }
}

TEST_F(AuthorLoopTest, F5ReloadsFromDiskAndStartsARoundOncePerPress) {
    const std::string path = WriteGame("g", "Before");
    Load(path);
    AuthorLoop loop(e, false);
    Edit(path, Game(Grid, "After"));
    const int loads = Loads();
    Down(ReloadKey);
    Turns(loop, 3);  // held: one reload
    Up(ReloadKey);
    EXPECT_EQ(Loads(), loads + 1);
    EXPECT_EQ(e.Game.GameTitle, "After");
    EXPECT_EQ(e.Loop.Mode, GameMode::Play);

    // From any screen; a release and a new press reload again.
    e.Loop.Mode = GameMode::Pause;
    // A turn with the key up comes first, so that the loop can tell the next press from the one
    // held before.
    loop.BeforeFrame();
    Tap(ReloadKey);
    loop.BeforeFrame();
    EXPECT_EQ(Loads(), loads + 2);
    EXPECT_EQ(e.Loop.Mode, GameMode::Play);
}

TEST_F(AuthorLoopTest, F5DoesNothingWithoutAGameOrWhenItIsAConfiguredKey) {
    AuthorLoop loop(e, false);
    Tap(ReloadKey);
    loop.BeforeFrame();
    EXPECT_FALSE(e.GameLoaded);
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_TRUE(dialogs.boxes.empty());

    Load(WriteGame("g", "Game"));
    // With the reload key bound to Jump the loop must neither reload nor use up the press: Query
    // after the turn still has to report it.
    e.Settings.Keys[lf::state::KeyRole::Jump] = ReloadKey;
    const int loads = Loads();
    Tap(ReloadKey);
    loop.BeforeFrame();
    EXPECT_EQ(Loads(), loads);
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_TRUE(backend.keyboard.Query(ReloadKey)) << "the jump key's press was taken from the game";
}

TEST_F(AuthorLoopTest, FailedReloadShowsItsBoxAndKeepsTheScreenAndTheGame) {
    const std::string path = WriteGame("g", "Good");
    Load(path);
    // Pause differs both from the title that Load sets and from the Play that a reload ends in, so
    // the check at the end tells an untouched mode from either.
    e.Loop.Mode = GameMode::Pause;
    AuthorLoop loop(e, false);
    Edit(path, "\"Broken\"\r\n");
    Tap(ReloadKey);
    loop.BeforeFrame();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(e.Game.GameTitle, "Good");
    EXPECT_EQ(e.Loop.Mode, GameMode::Pause);
}

TEST_F(AuthorLoopTest, WatchReloadsOnceWhenTheGameOrItsTilesetChanges) {
    const std::string path = WriteGame("g", "One");
    Load(path);
    AuthorLoop loop(e, true);
    const int loads = Loads();
    Turns(loop, 3 * WatchPollTurns);
    EXPECT_EQ(Loads(), loads) << "reloaded without a change";

    Edit(path, Game(Grid, "Two"));
    // One turn more than WatchPollTurns, so that a poll falls within the stretch wherever the
    // count stood after the turns before.
    Turns(loop, WatchPollTurns + 1);
    EXPECT_EQ(Loads(), loads + 1);
    EXPECT_EQ(e.Game.GameTitle, "Two");
    EXPECT_EQ(e.Loop.Mode, GameMode::Play);
    Turns(loop, 3 * WatchPollTurns);
    EXPECT_EQ(Loads(), loads + 1) << "one change, more than one reload";

    const fs::path tiles = dir / "g" / "tiles.bmp";
    auto when = fs::last_write_time(tiles);
    WriteTileset(tiles, 17);
    // WriteTileset does not go through Edit, so the time has to be moved on here by hand.
    fs::last_write_time(tiles, when + std::chrono::seconds(5));
    Turns(loop, WatchPollTurns + 1);
    EXPECT_EQ(Loads(), loads + 2);

    // A game file gone for a moment (a save by rename) is waited for, not reported.
    fs::rename(path, path + ".old");
    Turns(loop, 2 * WatchPollTurns);
    EXPECT_EQ(Loads(), loads + 2);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(AuthorLoopTest, WithoutWatchAChangeOnDiskWaitsForF5) {
    const std::string path = WriteGame("g", "One");
    Load(path);
    AuthorLoop loop(e, false);
    Edit(path, Game(Grid, "Two"));
    Turns(loop, 3 * WatchPollTurns);
    EXPECT_EQ(e.Game.GameTitle, "One");
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
}

TEST_F(AuthorLoopTest, WatchFollowsTheGameOpenedLast) {
    Load(WriteGame("a", "A"));
    AuthorLoop loop(e, true);
    loop.BeforeFrame();
    const std::string second = WriteGame("b", "B");
    Load(second);
    // Gives the loop a turn with the second file as it was before the edit. Edited first, the file
    // would be seen in its new state from the outset and there would be no change to find.
    loop.BeforeFrame();
    Edit(second, Game(Grid, "B2"));
    Turns(loop, WatchPollTurns + 1);
    EXPECT_EQ(e.Game.GameTitle, "B2");
}

}  // namespace
