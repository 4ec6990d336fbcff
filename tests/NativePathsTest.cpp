// Games in folders whose names the code page cannot hold, or holds only as double-byte characters
// (表 and ソ end in the byte of a backslash): the folders stay native, the names written in the game
// files and in config.dat are code-page text joined to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "SoundFixtures.h"
#include "core/CodePage.h"
#include "core/NativePath.h"
#include "game/GameCheck.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/Settings.h"
#include "support/NativePlatform.h"
#include "support/Scenario.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using core::PathFromUtf8;
using core::Utf8FromPath;
using core::Utf8ToAnsi;
using testing::Invocation;
using testing::RunResult;
using testing::Scenario;
using testing::WriteFile;
using testing::WriteTileset;

struct FolderCase {
    const char* label;
    std::string name;  // UTF-8
    bool inCodePage;   // every character has one in CP932
};

const std::vector<FolderCase>& Folders() {
    static const std::vector<FolderCase> folders = {
        {"accent", "Café", false},        {"hangul", "한글 폴더", false},          {"emoji", "ゲーム🎮", false},
        {"code page only", "表示", true}, {"backslash trail bytes", "表ソ", true},
    };
    return folders;
}

const char* const Title = "Native";

// A game whose file names its tileset and jump sound in other letter cases and with a '\' folder,
// the way the games were written on their systems; the other sounds have no files.
std::string GameText() {
    return Utf8ToAnsi(std::string(Title) + ",note,Tiles.BMP,2000,4,3,4,SE\\ソ.WAV,e.wav,c.wav,o.wav,m.mid\r\n") +
           "00000000\r\n00010000\r\n02020202\r\n";
}

void WriteGameFolder(const fs::path& folder) {
    fs::create_directories(folder / "se");
    WriteTileset(folder / "tiles.bmp");
    WriteFile(folder / "se" / PathFromUtf8("ソ.wav"), testing::WavTone(100));
    WriteFile(folder / "g.lfa", GameText());
}

TEST(NativePaths, TheFilesAGameNamesAreFoundInAnyFolder) {
    for (const FolderCase& c : Folders()) {
        SCOPED_TRACE(c.label);
        testing::TempDir temp;
        const fs::path folder = temp.path() / PathFromUtf8(c.name);
        WriteGameFolder(folder);
        const std::string path = Utf8FromPath(folder / "g.lfa");

        platform::HeadlessBackend backend{platform::BackendOptions{}};
        state::Engine e;
        e.io = backend.GetServices();
        game::LoadOutcome outcome = game::LoadGameOutcome(e, path);
        ASSERT_EQ(outcome.result, game::LoadOutcome::Loaded) << core::AnsiToUtf8(outcome.boxText);
        EXPECT_EQ(e.Game.GamePath, path);
        EXPECT_EQ(e.Game.GameDir, Utf8FromPath(folder / ""));
        EXPECT_EQ(e.io.sound->Send("status SFX_Jump mode"), "stopped") << "the jump sound is not bound";
        EXPECT_EQ(e.io.sound->Send("status SFX_Enemy mode"), "") << "a sound without its file is bound";

        // A box shows the path in the code page, '?' standing for what it cannot hold.
        const std::string missing = Utf8FromPath(folder / "missing.lfa");
        const std::string box = core::AnsiToUtf8(game::LoadGameOutcome(e, missing).boxText);
        EXPECT_TRUE(box.ends_with(c.inCodePage ? missing : Utf8FromPath(fs::path("?") / "missing.lfa"))) << box;
        EXPECT_NE(box.find(Utf8FromPath(temp.path())), std::string::npos) << box;

        // The check finds the same files: only the missing ones are told.
        platform::NativeImageLoader images;
        platform::NativeFiles files;
        std::vector<std::string> told;
        for (const game::CheckFinding& finding : game::CheckGame(path, &images, files)) {
            EXPECT_EQ(finding.severity, game::CheckFinding::Warning) << finding.message;
            if (finding.kind == "missing-file") told.push_back(finding.message);
        }
        ASSERT_EQ(told.size(), 4u);  // e.wav, c.wav, o.wav and m.mid
        for (const std::string& message : told) EXPECT_EQ(message.find("ソ"), std::string::npos) << message;
    }
}

// The ways a path reaches the program; each run loads the game, starts it from the title menu and
// saves it into the system directory.
enum class Route { CommandLine, ChooserAnswer, StartupGame, SystemDir };

struct RouteCase {
    const char* label;
    Route route;
};

const std::string PlayAndSave = "105 Space down\n106 Space up\n115 R down\n116 R up\n";
const std::string DefaultKeys = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,";

TEST(NativePaths, AGameInAnyFolderLoadsAndSavesByEveryRoute) {
    const RouteCase routes[] = {{"command line", Route::CommandLine},
                                {"file chooser", Route::ChooserAnswer},
                                {"start-up game", Route::StartupGame},
                                {"system directory", Route::SystemDir}};
    for (const FolderCase& c : Folders()) {
        for (const RouteCase& r : routes) {
            SCOPED_TRACE(std::string(c.label) + ", " + r.label);
            Scenario s;
            Invocation run;
            run.frames = 160;
            run.seed = 1;
            run.keys = PlayAndSave;
            fs::path system = s.system();
            std::string settings;
            switch (r.route) {
                case Route::CommandLine:
                    WriteGameFolder(s.dir() / PathFromUtf8(c.name));
                    run.args = {Utf8FromPath(s.dir() / PathFromUtf8(c.name) / "g.lfa")};
                    break;
                case Route::ChooserAnswer:
                    WriteGameFolder(s.dir() / PathFromUtf8(c.name));
                    // "Open" is two entries down while no game is loaded.
                    run.keys =
                        "105 Down down\n106 Down up\n110 Space down\n111 Space up\n"
                        "125 Space down\n126 Space up\n135 R down\n136 R up\n";
                    run.args = {"--answer-dialog", Utf8FromPath(s.dir() / PathFromUtf8(c.name) / "g.lfa")};
                    break;
                case Route::StartupGame: {
                    // A name the code page holds is stored in it, any other in UTF-8.
                    std::string name = c.name + "/g.lfa";
                    settings = DefaultKeys + "\"" + (c.inCodePage ? Utf8ToAnsi(name) : name) + "\"\r\n";
                    WriteGameFolder(system / PathFromUtf8(c.name));
                    run.systemFiles = {{"config.dat", settings}};
                    break;
                }
                case Route::SystemDir:
                    system = s.dir() / PathFromUtf8(c.name) / "system";
                    settings = DefaultKeys + "\"g.lfa\"\r\n";
                    WriteGameFolder(system);
                    WriteFile(system / "config.dat", settings);
                    WriteFile(system / "select.wav", testing::WavTone(50));
                    run.systemDir = false;
                    run.args = {"--system-dir", Utf8FromPath(system)};
                    break;
            }
            RunResult result = s.Run(run);
            ASSERT_EQ(result.status, 0) << result.err;
            for (const auto& box : result.trace.boxes)
                if (box.caption != "ゲームを開く") ADD_FAILURE() << box.text;
            EXPECT_EQ(result.trace.At(150).loaded, 1);
            EXPECT_TRUE(fs::is_regular_file(system / (std::string(Title) + ".sav")));
            if (!settings.empty()) {
                EXPECT_EQ(s.Read(fs::relative(system / "config.dat", s.dir())), settings);
            }
            if (r.route == Route::SystemDir) {
                EXPECT_NE(result.soundLog.find("open \"" + Utf8FromPath(system) + "/select.wav\""), std::string::npos)
                    << result.soundLog;
            }
        }
    }
}

TEST(NativePaths, StartupGameNamesAreCodePageTextOrUtf8) {
    struct Case {
        const char* label;
        std::string stored;
        std::string native;
    } cases[] = {
        {"ascii", "g.lfa", "g.lfa"},
        {"code page", Utf8ToAnsi("表示/ゲーム.lfa"), "表示/ゲーム.lfa"},
        {"utf-8 the code page cannot hold", "Café/한글.lfa", "Café/한글.lfa"},
        // Valid UTF-8 whose characters the code page has: it would have been stored in the code page.
        {"utf-8 of code-page text", "表", core::AnsiToUtf8("表")},
        {"neither", "\xFF\xFF", core::AnsiToUtf8("\xFF\xFF")},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::NativeStartupGame(c.stored), c.native) << c.label;
}

}  // namespace
}  // namespace lf
