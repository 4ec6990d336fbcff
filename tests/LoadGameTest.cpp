/*
 * Loads small games written to a temporary folder and checks what a load changes in the engine,
 * which sound commands it sends and in what order, and what a failed load leaves alone. The
 * fixture joins a headless backend to recording dialogs and sound, and Write makes a game folder
 * and returns the path that goes to LoadGame. Results are read from the engine, the recorded boxes
 * and the recorded commands. The records gather up over a test, so they are cleared or counted
 * before the load that matters. Failures are judged by comparing a Snapshot from before with one
 * from after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "core/NativePath.h"
#include "core/Random.h"
#include "engine/Sound.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using lf::core::PathFromUtf8;
using lf::core::Utf8FromPath;
using lf::core::Utf8ToAnsi;
using lf::game::LoadGame;
using lf::testing::Game;
using lf::testing::Header;
using lf::testing::TileColor;
using lf::testing::WriteFile;
using lf::testing::WriteTileset;

namespace {

using lf::testing::RecordingSound;

// Every box of a load is a warning.
class LoadDialogs : public lf::testing::RecordingDialogs {
public:
    void MessageBox(const std::string& caption, const std::string& text, lf::platform::BoxIcon icon) override {
        EXPECT_EQ(icon, lf::platform::BoxIcon::Warning);
        RecordingDialogs::MessageBox(caption, text, icon);
    }
};

class LoadGameTest : public ::testing::Test {
protected:
    // The backend's services have to go in first, since the assignment replaces the whole set; the
    // recording dialogs, the recording sound and the fixed-seed random source then take their
    // places in it.
    LoadGameTest() : backend(lf::platform::BackendOptions{}) {
        e.io = backend.GetServices();
        e.io.dialogs = &dialogs;
        e.io.sound = &sound;
        e.io.random = &random;
        e.Paths.ProgramDir = dir().string();
        e.Paths.SystemDir = (dir() / "system").string();
    }

    const fs::path& dir() const { return temp.path(); }

    // A game folder with a tileset and the given game file; returns the path of the .lfa.
    std::string Write(const std::string& folder, const std::string& text, bool tileset = true) {
        fs::path gameDir = dir() / folder;
        fs::create_directories(gameDir);
        if (tileset) WriteTileset(gameDir / "tiles.bmp");
        WriteFile(gameDir / "game.lfa", text);
        return Utf8FromPath(gameDir / "game.lfa");
    }

    // Loads a first, valid game: 5 x 4 cells, start at (1, 2), one bouncer, two walkers.
    std::string LoadFirst() {
        // Cells are two characters wide. Row 1 holds the bouncer in column 1 and the walkers in
        // columns 2 and 3; row 2 holds the start in column 1 and the goal, 06, in column 3.
        std::string path = Write("first", Game({"0202020202", "0004050500", "0001000600", "0202020202"}, "First"));
        LoadGame(e, path);
        EXPECT_EQ(e.GameLoaded, 1);
        EXPECT_TRUE(dialogs.boxes.empty());
        return path;
    }

    // The newest box, or an empty text when there is none, so that it can be used in any failure
    // message.
    std::string BoxText() const { return dialogs.boxes.empty() ? "" : dialogs.boxes.back().text; }

    // Declared first because the constructor takes paths from it, and destroyed last, after the
    // engine and the services that the engine points to.
    lf::testing::TempDir temp;
    lf::platform::HeadlessBackend backend;
    LoadDialogs dialogs;
    RecordingSound sound;
    lf::core::SeededRandom random{7};
    lf::state::Engine e;
};

// What a failed load must leave alone.
struct Snapshot {
    // Copies the values, so that later changes to the engine do not reach the snapshot. The
    // tileset is the exception: it is kept as a shared pointer and compared by address, so a
    // tileset loaded anew counts as a change even if its pixels are equal.
    explicit Snapshot(const lf::state::Engine& e)
        : title(e.Game.GameTitle),
          mapData(e.Game.MapData.Dense()),
          startX(e.Game.StartX),
          startY(e.Game.StartY),
          bouncerLast(e.Enemies.BouncerLast),
          walkerLast(e.Enemies.WalkerLast),
          bouncers(e.Enemies.Bouncers),
          walkers(e.Enemies.Walkers),
          window(e.Display.WindowTitle),
          loaded(e.GameLoaded),
          cursor(e.MenuCursor),
          colors(e.Display.Colors),
          tileset(e.Display.Tileset),
          picture4(e.Display.MenuBackdrop),
          columns(e.Display.MapPicture.Columns()),
          rows(e.Display.MapPicture.Rows()) {
        // The map picture is stored as its size and its tile numbers, row by row, which is enough
        // to notice a changed cell.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) tiles.push_back(e.Display.MapPicture.TileAt(c, r));
    }
    // The defaulted comparison takes in each member, so a field added below is compared without
    // further work, provided that the constructor fills it.
    bool operator==(const Snapshot&) const = default;

    std::string title;
    std::vector<int16_t> mapData;
    int16_t startX, startY, bouncerLast, walkerLast;
    std::array<lf::state::Bouncer, 50> bouncers;
    std::array<lf::state::Walker, 100> walkers;
    std::string window;
    bool loaded;
    int16_t cursor;
    lf::state::Palette colors;
    std::shared_ptr<const lf::core::Surface> tileset;
    lf::core::Surface picture4;
    int columns, rows;
    std::vector<int16_t> tiles;
};

// Repeats one cell: Row(3, "04") gives "040404".
std::string Row(int columns, const std::string& cell) {
    std::string line;
    for (int i = 0; i < columns; ++i) line += cell;
    return line;
}

}  // namespace

TEST_F(LoadGameTest, SuccessfulLoadSetsTheWholeGame) {
    std::string path = LoadFirst();
    EXPECT_EQ(e.Game.GamePath, path);
    // The empty last part leaves a separator at the end. GameDir keeps it, and file names are put
    // straight after it in the sound commands below.
    EXPECT_EQ(e.Game.GameDir, Utf8FromPath(dir() / "first" / ""));
    // Positions are in pixels of 32 to a cell, so the start in column 1, row 2 becomes (32, 64).
    EXPECT_EQ(e.Game.StartX, 32);
    EXPECT_EQ(e.Game.StartY, 64);
    // This is the index of the last bouncer, not a count: one bouncer gives 0, and the two walkers
    // below give 1.
    EXPECT_EQ(e.Enemies.BouncerLast, 0);
    EXPECT_EQ(e.Enemies.Bouncers[0].Alive, true);
    EXPECT_EQ(e.Enemies.Bouncers[0].HomeX, 32);
    EXPECT_EQ(e.Enemies.Bouncers[0].HomeY, 32);
    EXPECT_EQ(e.Enemies.WalkerLast, 1);
    EXPECT_EQ(e.Enemies.Walkers[1].State, lf::state::WalkerState::Walking);
    EXPECT_EQ(e.Enemies.Walkers[2].State, lf::state::WalkerState::Gone);
    // The second walker stands in column 3, row 1, hence 3 * 32 = 96 and 32.
    EXPECT_FLOAT_EQ(e.Enemies.Walkers[1].HomeX, 96);
    EXPECT_FLOAT_EQ(e.Enemies.Walkers[1].HomeY, 32);
    EXPECT_EQ(e.Display.MapPicture.Columns(), 5);
    EXPECT_EQ(e.Display.MapPicture.OuterWidth(), 5 * 32 + 4);
    EXPECT_EQ(e.Display.MapPicture.OuterHeight(), 4 * 32 + 4);
    // Tiles by cell value: walls 12, start/bouncer/walker/empty 11, goal 14.
    EXPECT_EQ(e.Display.MapPicture.TileAt(0, 0), 12);
    // Column 2, row 1 holds a walker. The map shows the empty tile there, since enemies are kept
    // apart from the picture.
    EXPECT_EQ(e.Display.MapPicture.TileAt(2, 1), 11);
    EXPECT_EQ(e.Display.MapPicture.TileAt(3, 2), 14);
    uint32_t pixel = 0;
    // The picture is four pixels larger than its cells each way. Five pixels past the cell's
    // offset of (96, 64) is inside the goal cell however that margin is divided.
    e.Display.MapPicture.ReadRow(3 * 32 + 5, 2 * 32 + 5, 1, &pixel);
    EXPECT_EQ(pixel, TileColor(14));
    EXPECT_EQ(e.Display.Tileset->Width(), 512);
    EXPECT_EQ(e.Display.WindowTitle, "First");
    EXPECT_EQ(backend.window.Title(), "First");
    // The backdrop is 32 wide before any game is loaded, so 64 shows that the load drew it again.
    EXPECT_EQ(e.Display.MenuBackdrop.Width(), 64);
    EXPECT_EQ(e.Display.MenuBackdrop.Get(40, 10), TileColor(11));
    // The fill colour has to follow the cursor colour of the palette; the extension test below
    // checks the same with a palette from the file.
    EXPECT_EQ(e.Display.FillColor, e.Display.Colors[lf::state::ColorRole::Cursor]);
    EXPECT_EQ(e.MenuCursor, 0);
    // No extension block: no menu sounds; no bgm.mid on disk: no music.
    std::string gameDir = e.Game.GameDir;
    EXPECT_EQ(sound.commands, (std::vector<std::string>{
                                  "open \"" + gameDir + "jump.wav\" alias SFX_Jump",
                                  "open \"" + gameDir + "enemy.wav\" alias SFX_Enemy",
                                  "open \"" + gameDir + "clear.wav\" alias SFX_Clear",
                                  "open \"" + gameDir + "over.wav\" alias SFX_GameOver",
                              }));
}

TEST_F(LoadGameTest, TileForEveryCellValue) {
    // Thirteen cells of two characters: 0 to 10, then 99, then -1, whose minus sign takes up one
    // of the two.
    LoadGame(e, Write("g", Game({"000102030405060708091099-1"})));
    ASSERT_EQ(e.GameLoaded, 1);
    // From 7 upwards, and for -1, the tile is the value plus 5: 10 gives 15, 99 gives 104 and -1
    // gives 4. Start, bouncer and walker cells (1, 4 and 5) share tile 11 with the empty cell, and
    // the goal, 6, has tile 14.
    const int16_t expected[] = {11, 11, 12, 13, 11, 11, 14, 12, 13, 14, 15, 104, 4};
    for (int c = 0; c < 13; ++c) EXPECT_EQ(e.Display.MapPicture.TileAt(c, 0), expected[c]) << c;
}

TEST_F(LoadGameTest, ExtensionOpensMenuSoundsAndSetsPalette) {
    std::string ext = "16\r\n1,0\r\n";
    // Seven colours with red at 0, 10, 20 and so on up to 60. The cursor's is the last of them,
    // which is why RGB(60, 0, 0) is expected below.
    for (int i = 0; i < 7; ++i) ext += std::to_string(10 * i) + ",0,0\r\n";
    ext += "5,11,16,9\r\nsel.wav,ok.wav\r\n";
    LoadGame(e, Write("g", Game({"0102"}, "T", ext)));
    ASSERT_EQ(e.GameLoaded, 1);
    EXPECT_EQ(e.Display.Colors[lf::state::ColorRole::Cursor], lf::state::RGB(60, 0, 0));
    EXPECT_EQ(e.Display.FillColor, lf::state::RGB(60, 0, 0));
    // Four sounds open for each game, so the two menu sounds are commands 4 and 5. No music file
    // exists to add a seventh.
    ASSERT_EQ(sound.commands.size(), 6u);
    EXPECT_EQ(sound.commands[4], "open \"" + e.Game.GameDir + "sel.wav\" alias SFX_Select");
    EXPECT_EQ(sound.commands[5], "open \"" + e.Game.GameDir + "ok.wav\" alias SFX_Accept");
}

// An extension block without its custom block opens the menu sounds under empty names, and the
// music comes last.
TEST_F(LoadGameTest, EverySoundOpensInOrderWithTheMusicLast) {
    std::string path = Write("g", Game({"0102"}, "T", "16\r\n0,0\r\n"));
    // Written after Write has made the folder and before the load looks for it. The sound service
    // here just records commands, so the file need not be playable.
    WriteFile(dir() / "g" / "bgm.mid", "MThd");
    LoadGame(e, path);
    ASSERT_EQ(e.GameLoaded, 1);
    const std::string& d = e.Game.GameDir;
    EXPECT_EQ(sound.commands, (std::vector<std::string>{
                                  "open \"" + d + "jump.wav\" alias SFX_Jump",
                                  "open \"" + d + "enemy.wav\" alias SFX_Enemy",
                                  "open \"" + d + "clear.wav\" alias SFX_Clear",
                                  "open \"" + d + "over.wav\" alias SFX_GameOver",
                                  "open \"" + d + "\" alias SFX_Select",
                                  "open \"" + d + "\" alias SFX_Accept",
                                  "open \"" + d + "bgm.mid\" alias BGM_Game",
                              }));
}

TEST_F(LoadGameTest, SecondLoadClosesEverySoundFirst) {
    LoadFirst();
    // Drops the opens of the first load, so that the list starts with what the second load sends.
    sound.commands.clear();
    LoadGame(e, Write("second", Game({"0102"}, "Second")));
    ASSERT_EQ(e.Display.WindowTitle, "Second");
    std::vector<std::string> expected;
    for (const char* alias : lf::engine::AliasOrder) expected.push_back(std::string("close ") + alias);
    // Guards the ranges and the index below: the closes come first, then at least the four sounds
    // that each game opens.
    ASSERT_GE(sound.commands.size(), expected.size() + 4);
    EXPECT_EQ(std::vector<std::string>(sound.commands.begin(), sound.commands.begin() + 9), expected);
    EXPECT_EQ(sound.commands[9].rfind("open ", 0), 0u);
}

// Unlike the tileset's name, the music's name is not matched loosely: other letter case, a
// backslash as separator, a wildcard or an empty name all leave the music closed, and the game
// loads all the same.
TEST_F(LoadGameTest, MusicOpensOnlyWhenTheStoredNameMatchesExactly) {
    struct Case {
        const char* onDisk;
        const char* named;
        bool opens;
    } cases[] = {
        {"bgm.mid", "bgm.mid", true}, {"BGM.MID", "bgm.mid", false},
        {"BGM.MID", "BGM.MID", true}, {"music/bgm.mid", "music\\bgm.mid", false},
        {"bgm.mid", "*.mid", false},  {"bgm.mid", "bgm.mi?", false},
        {"bgm.mid", "", false},       {"other.mid", "bgm.mid", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string folder = "m" + std::to_string(n++);
        std::string text = Header(1, 2, "T", "tiles.bmp", c.named) + "0102\r\n";
        std::string path = Write(folder, text);
        WriteFile(dir() / folder / c.onDisk, "MThd");
        sound.commands.clear();
        LoadGame(e, path);
        // Proves that this load succeeded. Without it, a case that expects no music would pass on
        // a load that failed; the new folder for each case keeps an earlier path from matching.
        ASSERT_EQ(e.Game.GamePath, path);
        // The music opens last, so looking at the final command is enough.
        bool opened = !sound.commands.empty() && sound.commands.back().find("alias BGM_Game") != std::string::npos;
        EXPECT_EQ(opened, c.opens) << c.onDisk << " named " << c.named;
        if (c.opens) {
            EXPECT_EQ(e.Game.BgmFile, e.Game.GameDir + c.named);
        }
    }
}

TEST_F(LoadGameTest, NamesResolveWhateverTheLetterCaseAndSeparator) {
    fs::create_directories(dir() / "g" / "Art");
    WriteTileset(dir() / "g" / "Art" / "Tiles.BMP");
    // The folder is written without the usual tiles.bmp, so the loader has to find Art/Tiles.BMP
    // through the differently spelled name.
    std::string path = Write("g", Header(1, 2, "T", "art\\tiles.bmp") + "0102\r\n", false);
    LoadGame(e, path);
    EXPECT_EQ(e.GameLoaded, 1) << BoxText();
    // The game file itself, named in other letter case and with backslashes.
    LoadFirst();
    std::string upper = dir().string() + "\\FIRST\\Game.LFA";
    LoadGame(e, upper);
    // GameDir keeps the spelling it was given, backslashes included, and not the names found on
    // disk.
    EXPECT_EQ(e.Game.GameDir, dir().string() + "\\FIRST\\");
    EXPECT_TRUE(dialogs.boxes.empty()) << BoxText();
}

TEST_F(LoadGameTest, QuotedPathLoadsLikeThePlainOne) {
    std::string path = Write("with space", Game({"0102"}, "Quoted"));
    LoadGame(e, "\"" + path + "\"");
    EXPECT_EQ(e.Display.WindowTitle, "Quoted");
    // The quotes are gone from the stored path as well, so later file names can be built on it.
    EXPECT_EQ(e.Game.GamePath, path);
}

// 表 and ソ end in the byte of a backslash in the code page; the folder of their native path is
// still the one they are in, and enclosing quotes go with the whole last character.
TEST_F(LoadGameTest, FileNamesWithABackslashTrailByteKeepTheirFolder) {
    // In code page 932 these characters are 95 5C and 83 5C, and 5C is also the backslash. A
    // search for the last separator on those bytes would cut the path inside the file name.
    std::string folder = Utf8FromPath(dir() / "jp" / "");
    struct Case {
        std::string name;  // file name
        std::string path;  // what LoadGame is given, before the folder
        std::string tail;  // what LoadGame is given, after the file name
    } cases[] = {
        {"表.lfa", "", ""},
        {"ソ表.lfa", "\"", "\""},
        // Without a closing quote the last character goes, however many bytes it has.
        {"g.lfa", "\"", "表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir() / "jp");
        WriteTileset(dir() / "jp" / "tiles.bmp");
        WriteFile(dir() / "jp" / PathFromUtf8(c.name), Game({"0102"}, "JP"));
        dialogs.boxes.clear();
        // Cleared so that the "JP" of the case before cannot pass for this one's.
        e.Display.WindowTitle.clear();
        LoadGame(e, c.path + folder + c.name + c.tail);
        EXPECT_TRUE(dialogs.boxes.empty()) << BoxText();
        EXPECT_EQ(e.Display.WindowTitle, "JP");
        EXPECT_EQ(e.Game.GameDir, folder);
        EXPECT_EQ(e.Game.GamePath, folder + c.name);
        ASSERT_FALSE(sound.commands.empty());
        // With no music and no menu sounds this is the final open, and it shows that sounds are
        // sought in the right folder too.
        EXPECT_EQ(sound.commands.back(), "open \"" + folder + "over.wav\" alias SFX_GameOver");
    }
}

TEST_F(LoadGameTest, EnemyLimitsAndColumnLimit) {
    struct Case {
        std::string grid;
        int columns;
        // The first case fills both enemy tables at once, 50 bouncers and 100 walkers in a row of
        // 150. One more of either kind fails, and so does a row of 1024 columns, while 1023 still
        // load.
        int number;  // 0: loads
    } cases[] = {
        {Row(50, "04") + Row(100, "05"), 150, 0},
        {Row(51, "04"), 51, lf::game::FailTooManyBouncers},
        {Row(101, "05"), 101, lf::game::FailTooManyWalkers},
        {Row(1023, "02"), 1023, 0},
        {Row(1024, "02"), 1024, lf::game::FailTooManyColumns},
    };
    int n = 0;
    for (const auto& c : cases) {
        dialogs.boxes.clear();
        auto outcome = lf::game::LoadGameOutcome(e, Write("c" + std::to_string(n++), Header(1, c.columns) + c.grid));
        EXPECT_EQ(outcome.number, c.number) << c.columns;
        EXPECT_EQ(dialogs.boxes.size(), c.number ? 1u : 0u);
        if (c.number == 0) {
            EXPECT_EQ(e.Display.MapPicture.Columns(), c.columns);
        }
    }
    // Loads the full tables again, because a later case has replaced that game. The last indexes,
    // 49 and 99, are the final slots of the two arrays.
    LoadGame(e, Write("both", Header(1, 150) + Row(50, "04") + Row(100, "05")));
    EXPECT_EQ(e.Enemies.BouncerLast, 49);
    EXPECT_EQ(e.Enemies.WalkerLast, 99);
}

TEST_F(LoadGameTest, StartCells) {
    // With two start cells the later one in reading order wins: column 2, row 1 gives (64, 32),
    // not (0, 0).
    LoadGame(e, Write("two", Game({"010000", "000001"})));
    EXPECT_EQ(e.Game.StartX, 64);
    EXPECT_EQ(e.Game.StartY, 32);
    // Without a start cell the load still succeeds, and the start of the game before stays in
    // force.
    LoadGame(e, Write("none", Game({"0000", "0202"})));
    // Needed to tell the two apart: a failed load would also have left the old start.
    ASSERT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(e.Game.StartX, 64);
    EXPECT_EQ(e.Game.StartY, 32);
}

TEST_F(LoadGameTest, RowLimitOfStartBouncerAndWalkerCells) {
    // There are 1025 rows, so row 1024 exists but stays empty at first. A map that deep is allowed
    // as long as nothing with a position stands there.
    std::vector<std::string> grid(1025, "0000");
    // Row 1023 is the last that fits: 1023 * 32 = 32736, below the 16-bit maximum of 32767, while
    // 1024 * 32 = 32768 is one too many.
    grid[1023] = "0105";
    LoadGame(e, Write("ok", Game(grid)));
    EXPECT_EQ(e.Game.StartY, 1023 * 32) << BoxText();
    EXPECT_FLOAT_EQ(e.Enemies.Walkers[0].HomeY, 1023 * 32);
    // Row 1024 is beyond what a 16-bit position holds, a walker's too once its round starts.
    grid[1024] = "0005";
    EXPECT_EQ(lf::game::LoadGameOutcome(e, Write("walker", Game(grid))).number, lf::game::FailWalkerTooLow);
    grid[1024] = "01";
    EXPECT_EQ(lf::game::LoadGameOutcome(e, Write("start", Game(grid))).number, lf::game::FailStartTooLow);
    grid[1024] = "04";
    EXPECT_EQ(lf::game::LoadGameOutcome(e, Write("bouncer", Game(grid))).number, lf::game::FailBouncerTooLow);
}

TEST_F(LoadGameTest, DialogChoosesOrCancels) {
    LoadFirst();
    Snapshot before(e);
    size_t commands = sound.commands.size();
    // An empty answer stands for a cancelled dialog, and the empty path given to LoadGame is what
    // brings the dialog up.
    dialogs.answer = "";
    LoadGame(e, "");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // With a game loaded the dialog starts in its folder.
    EXPECT_EQ(dialogs.asked[0].title, "ゲームを開く");
    EXPECT_EQ(dialogs.asked[0].filterName, "Leapforgeゲーム(*.lfa)");
    EXPECT_EQ(dialogs.asked[0].pattern, "*.lfa");
    EXPECT_EQ(dialogs.asked[0].initialDir, (dir() / "first").string());
    EXPECT_TRUE(Snapshot(e) == before);
    EXPECT_TRUE(dialogs.boxes.empty());
    // A cancelled load must not close the sounds of the game that is still loaded.
    EXPECT_EQ(sound.commands.size(), commands);

    dialogs.answer = Write("chosen", Game({"0102"}, "Chosen"));
    LoadGame(e, "");
    EXPECT_EQ(e.Display.WindowTitle, "Chosen");
}

// Each step adds a folder that ranks above those before it: the program's own folder, the shared
// games folder, the games beside the program, and last the folder of the loaded game. Removing
// that one shows that it has to exist, not just be remembered.
TEST_F(LoadGameTest, ChooserStartsInTheGameFolderElseTheBundledGames) {
    const std::string program = (dir() / "bin").string();
    e.Paths.ProgramDir = program;
    fs::create_directories(program);
    EXPECT_EQ(lf::game::ChooserFolder(e), program) << "no games anywhere";
    fs::create_directories(dir() / "share" / "leapforge" / "games");
    EXPECT_EQ(lf::game::ChooserFolder(e), program + "/../share/leapforge/games") << "installed";
    fs::create_directories(dir() / "bin" / "games");
    EXPECT_EQ(lf::game::ChooserFolder(e), program + "/games") << "beside the program";
    LoadFirst();
    EXPECT_EQ(lf::game::ChooserFolder(e), (dir() / "first").string());
    fs::remove_all(dir() / "first");  // the game's folder is gone: the bundled games again
    EXPECT_EQ(lf::game::ChooserFolder(e), program + "/games");
}

TEST_F(LoadGameTest, JapaneseTitleAndUtf8File) {
    std::string utf8Title = "草原\xE3\x81\xA7";
    // The file starts with the UTF-8 byte order mark, which must not end up in the header. The
    // title is then held in the ANSI code page, both in the engine and in the window.
    LoadGame(e, Write("jp", "\xEF\xBB\xBF" + Game({"0102"}, utf8Title)));
    EXPECT_EQ(e.Display.WindowTitle, Utf8ToAnsi(utf8Title));
    EXPECT_EQ(backend.window.Title(), Utf8ToAnsi(utf8Title));
}

// Every failure: one box "エラー" with "<number> ： <description>", and the previous game as it was.
TEST_F(LoadGameTest, EveryFailureKeepsThePreviousGame) {
    using namespace lf::game;
    struct Case {
        std::string folder;  // empty: no game folder written
        std::string text;
        bool tileset;
        std::string path;  // empty: the folder's game.lfa
        int number;
        std::string mentions;  // UTF-8, part of the description
    };
    Case cases[] = {
        {"", "", false, "nofolder.lfa", FailPathWithoutFolder, "フォルダ"},
        {"", "", false, "/", FailPathWithoutFolder, "フォルダ"},
        {"", "", false, "\"", FailPathWithoutFolder, "フォルダ"},
        {"", "", false, "@/missing/game.lfa", FailGameFileNotOpened, "開けません"},
        {"", "", false, "@/", FailGameFileNotOpened, "開けません"},
        {"f1", "\"T\",note,tiles.bmp\r\n", true, "", FailHeaderEnd, "2行目"},
        {"f2", Header(5, 2) + "0102\r\n", true, "", FailGridEnd, "5行ですが、1行しかありません（3行目）"},
        {"f3", Game({"0102"}, "T", "16\r\n1,0\r\n0,0,0\r\n"), true, "", FailExtensionEnd, "6行目"},
        {"f4", Game({"0102"}, "T", "16\r\n1,0\r\n256,0,0\r\n"), true, "", FailValueOutOfRange, "5行目"},
        {"f5", "T,n,tiles.bmp,1,1,x,2,a,b,c,d,e\r\n0102\r\n", true, "", FailRowsNotNumeric, "1行目"},
        {"f6", Header(0, 2), true, "", FailRowsBelowOne, "行数"},
        {"f7", Header(1, 0) + "\r\n", true, "", FailColumnsBelowOne, "列数"},
        {"f8", Header(1, 1024) + "\r\n", true, "", FailTooManyColumns, "1024列"},
        {"f9", Game({"0102"}), false, "", FailTilesetMissing, "tiles.bmp"},
        {"f10", Game({"0102"}), false, "", FailTilesetUnreadable, "tiles.bmp"},
        {"f11", Game({Row(51, "04")}), true, "", FailTooManyBouncers, "2行目、51列目"},
        {"f12", Game({Row(101, "05")}), true, "", FailTooManyWalkers, "101列目"},
    };
    LoadFirst();
    Snapshot before(e);
    for (const auto& c : cases) {
        std::string path = c.path;
        if (!c.folder.empty()) path = Write(c.folder, c.text, c.tileset);
        // A leading @ stands for the temporary folder, whose path is not known when the table is
        // written.
        if (path.rfind("@", 0) == 0) path = dir().string() + path.substr(1);
        // Cases f9 and f10 are both written without a tileset. This one then gets a file that
        // exists but holds no picture, which separates unreadable from missing.
        if (c.number == FailTilesetUnreadable) WriteFile(dir() / c.folder / "tiles.bmp", "not a picture");
        dialogs.boxes.clear();
        sound.commands.clear();
        LoadGame(e, path);
        // Has to stop the test on failure, since the lines below index the first box.
        ASSERT_EQ(dialogs.boxes.size(), 1u) << path;
        EXPECT_EQ(dialogs.boxes[0].caption, "エラー");
        std::string prefix = std::to_string(c.number) + " ： ";
        EXPECT_EQ(dialogs.boxes[0].text.substr(0, prefix.size()), prefix) << BoxText();
        EXPECT_NE(dialogs.boxes[0].text.find(c.mentions), std::string::npos) << BoxText();
        // Not even a close may be sent: the files are checked before the sounds of the previous
        // game are touched.
        EXPECT_TRUE(sound.commands.empty()) << path;
        EXPECT_TRUE(Snapshot(e) == before) << path;
    }
    // The previous game still starts a round.
    lf::game::StartRound(e, false);
    EXPECT_EQ(e.Player.X, 32);
    EXPECT_EQ(e.Player.Y, 64);
}

TEST_F(LoadGameTest, FailureBeforeAnyGameLeavesNoneLoaded) {
    LoadGame(e, Write("bad", Header(3, 2) + "0102\r\n"));
    // With no game to fall back on, the engine keeps its initial state: nothing loaded, the
    // program's own title and a backdrop 32 wide.
    EXPECT_EQ(e.GameLoaded, 0);
    EXPECT_EQ(e.Display.WindowTitle, "Leapforge");
    EXPECT_EQ(e.Display.MenuBackdrop.Width(), 32);
    EXPECT_EQ(BoxText().substr(0, 1), "5");
}

TEST_F(LoadGameTest, SoundServiceFailuresDoNotStopTheLoad) {
    class ThrowingSound : public lf::platform::SoundService {
    public:
        // Throws for each command, so closing and opening both meet the failure. The load has to
        // absorb it and carry on.
        std::string Send(const std::string&) override { throw std::runtime_error("no device"); }
    } throwing;
    e.io.sound = &throwing;
    // The extension block adds the two menu sounds to the commands that fail.
    LoadGame(e, Write("g", Game({"0102"}, "Silent", "16\r\n0,0\r\n")));
    EXPECT_EQ(e.GameLoaded, 1);
    EXPECT_EQ(e.Display.WindowTitle, "Silent");
    // The redrawn backdrop shows that the load ran on past the sounds to the menu.
    EXPECT_EQ(e.Display.MenuBackdrop.Width(), 64);
}
