#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "core/NativePath.h"
#include "game/GameCheck.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/CheckCommand.h"
#include "support/NativePlatform.h"
#include "support/Scenario.h"

namespace fs = std::filesystem;
using lf::game::CheckFinding;
using lf::game::CheckGame;
using lf::testing::TempDir;
using lf::testing::WriteFile;

namespace {

const fs::path Fixtures = fs::path(LEAPFORGE_FIXTURES) / "check";

// Uses the native image loader and file services, so tilesets are really decoded and sounds and
// music are looked for on disk, relative to real fixture files.
std::vector<CheckFinding> CheckPath(const fs::path& game) {
    lf::platform::NativeImageLoader images;
    lf::platform::NativeFiles files;
    return CheckGame(game.string(), &images, files);
}

std::vector<CheckFinding> Check(const char* fixture) { return CheckPath(Fixtures / fixture); }

// Turns findings into text for failure messages, one line each with kind, number and position, so
// that a wrong count shows what was found.
std::string Describe(const std::vector<CheckFinding>& findings) {
    std::string text;
    for (const auto& f : findings)
        text += f.kind + " #" + std::to_string(f.number) + " line " + std::to_string(f.line) + ": " + f.message + "\n";
    return text;
}

// The header and grid of good.lfa with another title, in a folder of its own beside a copy of the tileset.
fs::path GameWithTitle(const TempDir& dir, const std::string& ansiTitle) {
    // Overwriting lets the helper be called more than once for the same folder.
    fs::copy_file(Fixtures / "tiles.png", dir.path() / "tiles.png", fs::copy_options::overwrite_existing);
    fs::path game = dir.path() / "title.lfa";
    // The header needs twelve items: seven are filled in and the five trailing commas add five
    // empty ones. The last two numbers are the rows and columns, 4 and 5, matching the grid below.
    // The title goes in as code-page bytes, so callers convert it first.
    WriteFile(game, "\"" + ansiTitle + "\",note,tiles.png,1000,3,4,5,,,,,\r\n" +
                        "0202020202\r\n0201000602\r\n0200000002\r\n0202020202\r\n");
    return game;
}

// What one run of the command leaves behind: its exit status and the text of both streams.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the command inside the test process, with string streams in place of the console.
Outcome Command(const std::vector<std::string>& args) {
    lf::platform::NativeImageLoader images;
    lf::platform::NativeFiles files;
    std::ostringstream out, err;
    int status = lf::shell::RunCheckCommand(args, &images, files, out, err);
    return {status, out.str(), err.str()};
}

TEST(CheckGame, DemoGamesHaveNoErrors) {
    int games = 0;
    for (const auto& folder : fs::directory_iterator(fs::path(LEAPFORGE_SOURCE_DIR) / "games")) {
        // Every entry of the games folder has to be a folder itself, since this iterator throws on
        // a plain file.
        for (const auto& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".lfa") continue;
            ++games;
            auto findings = CheckPath(file.path());
            // Only errors count here; a demo game may have warnings.
            EXPECT_FALSE(lf::game::HasErrors(findings)) << file.path() << "\n" << Describe(findings);
        }
    }
    // Keeps the test from passing on an empty or moved folder, where the loops would check
    // nothing.
    EXPECT_GE(games, 3);
}

// The counterpart to the fixtures with 97 and -97 further down: together they pin the limit, with
// 96 accepted and one more warned of.
TEST(CheckGame, SoundGamesHaveNoFindings) {
    // Present sounds and music, menu sounds of an extension block, and speeds of exactly 96 either way.
    for (const char* fixture : {"good.lfa", "good-extension.lfa"})
        EXPECT_TRUE(Check(fixture).empty()) << fixture << "\n" << Describe(Check(fixture));
}

// Every failure that stops the load, with the number and the box text LoadGame gives it.
TEST(CheckGame, ReportsWhatStopsTheLoadAsLoadGameDoes) {
    // The line is the one in the file, counted from 1 with the header included. It is 0 when the
    // failure concerns no line, as for a file that cannot be opened.
    struct Case {
        const char* fixture;
        int number;
        int line;
    };
    const Case cases[] = {
        {"header-end.lfa", lf::game::FailHeaderEnd, 2},
        {"grid-end.lfa", lf::game::FailGridEnd, 4},
        {"extension-end.lfa", lf::game::FailExtensionEnd, 11},
        {"colour-out-of-range.lfa", lf::game::FailValueOutOfRange, 10},
        {"rows-not-numeric.lfa", lf::game::FailRowsNotNumeric, 1},
        {"rows-below-one.lfa", lf::game::FailRowsBelowOne, 1},
        {"columns-below-one.lfa", lf::game::FailColumnsBelowOne, 1},
        {"too-many-columns.lfa", lf::game::FailTooManyColumns, 1},
        {"tileset-missing.lfa", lf::game::FailTilesetMissing, 1},
        {"tileset-unreadable.lfa", lf::game::FailTilesetUnreadable, 1},
        {"too-many-bouncers.lfa", lf::game::FailTooManyBouncers, 3},
        {"too-many-walkers.lfa", lf::game::FailTooManyWalkers, 3},
        {"no-such-game.lfa", lf::game::FailGameFileNotOpened, 0},
        {"music", lf::game::FailGameFileNotOpened, 0},  // a folder is no game file
    };
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto findings = Check(c.fixture);
        // Exactly one finding, so a load failure must not bring warnings along with it in these
        // fixtures. The assertion also guards the index below.
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].severity, CheckFinding::Error);
        EXPECT_EQ(findings[0].number, c.number);
        EXPECT_EQ(findings[0].line, c.line);

        // Loads the same file through the loader with a new engine, so nothing is carried over
        // from the case before. Number and text must agree with the finding; the box text is in
        // the code page and is converted before the comparison.
        lf::state::Engine e;
        e.io = backend.GetServices();
        e.io.dialogs = nullptr;
        auto outcome = lf::game::LoadGameOutcome(e, (Fixtures / c.fixture).string());
        EXPECT_EQ(outcome.number, c.number);
        EXPECT_EQ(findings[0].message, lf::core::AnsiToUtf8(outcome.boxText));
    }
}

// The check does not stop at the missing tileset: it goes on to the grid and reports that failure
// as well, with the tileset first.
TEST(CheckGame, ReportsTheTilesetAndTheGridFailuresTogether) {
    auto findings = Check("two-failures.lfa");
    ASSERT_EQ(findings.size(), 2u) << Describe(findings);
    EXPECT_EQ(findings[0].number, lf::game::FailTilesetMissing);
    EXPECT_EQ(findings[1].number, lf::game::FailTooManyWalkers);
    EXPECT_EQ(findings[1].line, 3);
}

TEST(CheckGame, PositionsBelowRow1023FailOnTheirLine) {
    // A start, bouncer or walker cell in row 1024 (file line 1026) cannot be a 16-bit pixel position.
    struct Case {
        const char* cell;
        int number;
        bool lastRow = false;
    };
    // A walker there in the map's last row is told once, as the load failure, not also as a walker in the last row.
    for (const Case& c : {Case{"01", lf::game::FailStartTooLow}, Case{"04", lf::game::FailBouncerTooLow},
                          Case{"05", lf::game::FailWalkerTooLow}, Case{"05", lf::game::FailWalkerTooLow, true}}) {
        TempDir dir;
        fs::copy_file(Fixtures / "tiles.png", dir.path() / "tiles.png");
        // The header's row count has to match what is written below: 1024 rows, the row with the
        // cell under test, and one more row unless that cell is to be in the last one. That makes
        // 1026 or 1025.
        std::string text =
            std::string("\"Deep\",note,tiles.png,1000,3,") + (c.lastRow ? "1025" : "1026") + ",4,,,,,\r\n";
        // Row 1 holds a start and a goal, so that neither is reported missing and the deep cell is
        // the only finding.
        for (int r = 0; r < 1024; ++r) text += r == 1 ? "02010602\r\n" : "02000002\r\n";
        // This is row 1024. The plain row after it keeps the cell out of the map's last row, where
        // a warning about the edge could mix with the failure.
        text += std::string("02") + c.cell + "0002\r\n" + (c.lastRow ? "" : "02000002\r\n");
        WriteFile(dir.path() / "deep.lfa", text);
        auto findings = CheckPath(dir.path() / "deep.lfa");
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].number, c.number);
        EXPECT_EQ(findings[0].line, 1026);
    }
}

// What loads but plays badly: one fixture for each, with the line and map column it concerns.
TEST(CheckGame, WarnsOfWhatPlaysBadly) {
    // Columns are map columns counted from 1, not characters. A line or column of 0 means that the
    // finding has no such position: a map without a goal has neither, and a header mistake has
    // only a line.
    struct Case {
        const char* fixture;
        const char* kind;
        int line;
        int column;
        const char* mentions;
    };
    const Case cases[] = {
        {"no-start.lfa", "no-start", 0, 0, "01"},
        {"no-goal.lfa", "no-goal", 0, 0, "06"},
        {"start-last-column.lfa", "start-at-edge", 3, 5, "最後の列"},
        {"start-last-row.lfa", "start-at-edge", 5, 3, "最後の行"},
        {"small-map.lfa", "small-map", 1, 0, "3行×5列"},
        {"walker-last-row.lfa", "walker-last-row", 5, 4, "4列目"},
        {"anim-interval.lfa", "anim-interval", 1, 0, "AnimInterval が 0"},
        {"fall-speed.lfa", "speed-too-high", 15, 0, "MaxFallSpeed が 97"},
        {"jump-power.lfa", "speed-too-high", 16, 0, "JumpPower が -97"},
        {"missing-sound.lfa", "missing-file", 1, 0, "nosuch.wav"},
        {"missing-menu-sound.lfa", "missing-file", 16, 0, "nosuch.wav"},
        {"missing-music.lfa", "missing-file", 1, 0, "nosuch.mid"},
        {"music-case.lfa", "music-case", 1, 0, "BGM.MID"},
        {"music-folder.lfa", "music-name", 1, 0, "music/theme.mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto findings = Check(c.fixture);
        // Each fixture is sound apart from its one mistake, so a second finding means that a check
        // fires where it should not.
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].severity, CheckFinding::Warning);
        EXPECT_EQ(findings[0].kind, c.kind);
        EXPECT_EQ(findings[0].line, c.line);
        EXPECT_EQ(findings[0].column, c.column);
        // Only a telling fragment is compared, so the rest of the wording can change without
        // touching this table.
        EXPECT_NE(findings[0].message.find(c.mentions), std::string::npos) << findings[0].message;
    }
}

// Mistakes the load takes silently: values read as something else, rows and cells cut or misread,
// a tileset that cannot show what the game draws, and a header short of items (which also fails the load).
TEST(CheckGame, WarnsOfSilentMistakes) {
    struct Case {
        const char* fixture;
        const char* kind;
        int line;
        int column;
        const char* mentions;
        int loadFailure;  // the error reported before the warning; 0 when the game loads
    };
    // Two rows as examples. In short-row.lfa six characters make three cells, so the first missing
    // one is column 4 of 5. In the tileset rows, value 20 uses tile 25 and value -7 gives tile -2:
    // both are the value plus 5, and a tile beyond the image's width or below zero cannot be
    // drawn.
    const Case cases[] = {
        {"time-limit-not-number.lfa", "time-limit", 1, 0, "「1:00」は数値ではありません（1として", 0},
        {"time-limit-below-one.lfa", "time-limit", 1, 0, "制限時間が0です", 0},
        {"short-row.lfa", "short-row", 4, 4, "6文字しかなく、5列（10文字）", 0},
        {"cell-not-number.lfa", "cell-not-number", 4, 3, "マス「x1」は数値ではありません（値 0", 0},
        {"tileset-too-small.lfa", "tileset-too-small", 4, 4, "幅が480ピクセルで、マスの値 20 が使うタイル 25", 0},
        {"negative-tile.lfa", "tileset-too-small", 4, 2, "マスの値 -7 はタイル番号 -2", 0},
        {"tileset-no-masks.lfa", "tileset-no-masks", 1, 0, "高さが32ピクセル", 0},
        {"header-items.lfa", "header-items", 1, 0, "項目が11個しかありません（12個必要です）",
         lf::game::FailColumnsBelowOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto findings = Check(c.fixture);
        // Errors come before warnings, so the warning's index equals the number of errors: 0 when
        // the game loads, 1 for header-items.lfa, whose short header also stops the load.
        const size_t errors = c.loadFailure ? 1 : 0;
        ASSERT_EQ(findings.size(), errors + 1) << Describe(findings);
        if (errors) {
            EXPECT_EQ(findings[0].number, c.loadFailure);
        }
        const CheckFinding& f = findings[errors];
        EXPECT_EQ(f.severity, CheckFinding::Warning);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.column, c.column);
        EXPECT_NE(f.message.find(c.mentions), std::string::npos) << f.message;
    }
}

// A name of the game's own files that leads out of its folder, one fixture for each way; only a
// missing file or music name may be told beside it (a name with '\\' finds no file on some systems,
// and the music plays only from a name without folders).
TEST(CheckGame, WarnsOfNamesLeavingTheGamesFolder) {
    struct Case {
        const char* fixture;
        int line;              // 0: no such warning
        const char* mentions;  // the name and how it leaves
    };
    const Case cases[] = {
        {"leaves-tileset-up.lfa", 1,
         "タイル画像のファイル名 ../check/tiles.png はゲームのフォルダの外を指しています：「..\\」か「../」"},
        {"leaves-sound-up.lfa", 1,
         "効果音のファイル名 ..\\check\\ok.wav はゲームのフォルダの外を指しています：「..\\」か「../」"},
        {"leaves-music-absolute.lfa", 1,
         "BGMのファイル名 /music/theme.mid はゲームのフォルダの外を指しています：絶対パス"},
        {"leaves-menu-sound-drive.lfa", 16,
         "効果音のファイル名 C:\\jump.wav はゲームのフォルダの外を指しています：ドライブ名"},
        {"stays-in-folder.lfa", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::vector<CheckFinding> outside;
        for (const CheckFinding& f : Check(c.fixture)) {
            if (f.kind == "outside-folder")
                outside.push_back(f);
            else
                EXPECT_TRUE(f.kind == "missing-file" || f.kind == "music-name") << f.kind << ": " << f.message;
        }
        ASSERT_EQ(outside.size(), c.line ? 1u : 0u) << Describe(outside);
        if (!c.line) continue;
        EXPECT_EQ(outside[0].severity, CheckFinding::Warning);
        EXPECT_EQ(outside[0].line, c.line);
        EXPECT_NE(outside[0].message.find(c.mentions), std::string::npos) << outside[0].message;
    }
}

TEST(CheckGame, CountsTheOtherShortRowsAndBadCellsInOneFinding) {
    TempDir dir;
    fs::copy_file(Fixtures / "tiles.png", dir.path() / "tiles.png");
    WriteFile(dir.path() / "g.lfa",
              "\"G\",note,tiles.png,1000,3,5,5,,,,,\r\n"
              "0202020202\r\n0201xx06\r\n02-- 00002\r\n020000\r\n0202020202\r\n");
    auto findings = CheckPath(dir.path() / "g.lfa");
    ASSERT_EQ(findings.size(), 2u) << Describe(findings);
    EXPECT_EQ(findings[0].kind, "short-row");
    EXPECT_EQ(findings[0].line, 3);
    EXPECT_NE(findings[0].message.find("ほかにも1行"), std::string::npos) << findings[0].message;
    EXPECT_EQ(findings[1].kind, "cell-not-number");
    EXPECT_EQ(findings[1].line, 3);
    EXPECT_EQ(findings[1].column, 3);
    // "--" on the next line is the second; blank cells, signs and points that make a number are none.
    EXPECT_NE(findings[1].message.find("ほかにも1個"), std::string::npos) << findings[1].message;
}

TEST(CheckGame, HeadersWrittenOverSeveralLinesAreNoShortHeader) {
    // One item a line, and numbers alone on their lines: nothing is missing.
    TempDir dir;
    fs::copy_file(Fixtures / "tiles.png", dir.path() / "tiles.png");
    WriteFile(dir.path() / "g.lfa",
              "\"G\",note,tiles.png\r\n1000\r\n3\r\n4\r\n5\r\n\r\n\r\n\r\n\r\n\r\n"
              "0202020202\r\n0201000602\r\n0200000002\r\n0202020202\r\n");
    EXPECT_TRUE(CheckPath(dir.path() / "g.lfa").empty()) << Describe(CheckPath(dir.path() / "g.lfa"));
}

TEST(CheckGame, OnlyTheStartCellInForceCounts) {
    // The last start cell in reading order places the player; an earlier one at the edge is harmless.
    TempDir dir;
    fs::copy_file(Fixtures / "tiles.png", dir.path() / "tiles.png");
    // The 01 that ends the first grid row is in the last column and would be warned of if it
    // placed the player. The 01 on the next line comes later and is the one that counts.
    WriteFile(dir.path() / "g.lfa",
              "\"G\",note,tiles.png,1000,3,4,5,,,,,\r\n"
              "0202020201\r\n0201000602\r\n0200000002\r\n0202020202\r\n");
    EXPECT_TRUE(CheckPath(dir.path() / "g.lfa").empty()) << Describe(CheckPath(dir.path() / "g.lfa"));
}

TEST(CheckGame, WarnsOfTitlesThatCannotNameTheSaveFile) {
    struct Case {
        std::string utf8Title;
        bool warns;
    };
    std::string kana85;
    for (int i = 0; i < 85; ++i) kana85 += "あ";
    const Case cases[] = {
        {"Meadow Run", false},
        {"ソフト", false},  // its code-page bytes hold 0x5C, a backslash only as a single byte
        {"表示", false},    // and 0x7C
        {"COM10", false},
        {"v1.2", false},
        {std::string(251, 'a'), false},  // 255 bytes with ".sav"
        {"", true},
        {"Part 1/2", true},
        {"a\\b", true},
        {"What?", true},
        {"A:B", true},
        {"<x>", true},
        {"tab\there", true},
        {"Ends with dot.", true},
        {"Ends with space ", true},
        {"CON", true},
        {"nul.game", true},
        {"com1", true},
        {"LPT9", true},
        {std::string(252, 'a'), true},
        {kana85, true},  // 170 bytes in the code page, but 255 + 4 as a file name in UTF-8
    };
    for (const Case& c : cases) {
        const std::string& utf8 = c.utf8Title;
        SCOPED_TRACE(utf8);
        TempDir dir;
        auto findings = CheckPath(GameWithTitle(dir, lf::core::Utf8ToAnsi(utf8)));
        ASSERT_LE(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings.size() == 1, c.warns) << Describe(findings);
        if (!findings.empty()) {
            EXPECT_EQ(findings[0].kind, "title-file-name");
            EXPECT_EQ(findings[0].line, 1);
        }
    }
    // What Windows makes of a title it cannot use as it stands.
    for (const auto& [title, name] : {std::pair<std::string, std::string>{"What?", "What_.sav"}, {"CON", "CON_.sav"}}) {
        TempDir dir;
        auto findings = CheckPath(GameWithTitle(dir, title));
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_NE(findings[0].message.find("Windowsでは「" + name + "」に保存されます"), std::string::npos)
            << findings[0].message;
    }
}

// 0 means that no file has an error, warnings included; 1 that at least one file has; 2 that the
// command line itself is wrong.
TEST(CheckCommand, ExitStatus) {
    const std::string good = (Fixtures / "good.lfa").string();
    const std::string bad = (Fixtures / "grid-end.lfa").string();
    const std::string warned = (Fixtures / "no-goal.lfa").string();
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // With several files one error anywhere decides the status, whatever its place in the list. A
    // missing file is an error in the game, not in the command line. An option without its value,
    // an unknown option or code page, and a call without files all give 2.
    const Case cases[] = {
        {{good}, 0},
        {{warned}, 0},
        {{bad}, 1},
        {{"--json", bad}, 1},
        {{(Fixtures / "absent.lfa").string()}, 1},
        {{}, 2},
        {{"--json"}, 2},
        {{good, good}, 0},
        {{good, bad}, 1},
        {{warned, bad, good}, 1},
        {{"--json", good, warned}, 0},
        {{"--loud", good}, 2},
        {{good, "--codepage"}, 2},
        {{"--codepage", "NO-SUCH-PAGE", good}, 2},
        {{"--codepage", "CP1252", good}, 0},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        Outcome run = Command(c.args);
        EXPECT_EQ(run.status, c.status);
        // The error stream is for wrong command lines only; findings, errors among them, go to the
        // normal output.
        EXPECT_EQ(run.err.empty(), c.status != 2) << run.err;
    }
}

TEST(CheckCommand, WritesOneLinePerFindingAsCompilersDo) {
    const std::string file = (Fixtures / "two-failures.lfa").string();
    Outcome run = Command({file});
    // Each line has path, line, severity, message and the kind in brackets, and a summary with the
    // counts closes the file. Both failures share the kind load-failure and are told apart by the
    // number that opens the message.
    EXPECT_EQ(run.out,
              file + ":1: error: 13 ： タイル画像が見つかりません：nosuch.png [load-failure]\n" + file +
                  ":3: error: 18 ： ウォーカーが100個を超えています（3行目、103列目のマス）。 [load-failure]\n" + file +
                  ": エラー 2 件、警告 0 件\n");
    const std::string noGoal = (Fixtures / "no-goal.lfa").string();
    // A finding without a line leaves that part out: the severity follows the path directly, with
    // no 0 in between.
    EXPECT_EQ(Command({noGoal}).out.rfind(noGoal + ": warning: ゴール", 0), 0u);
}

TEST(CheckCommand, JsonHoldsTheSameFindings) {
    const std::string file = (Fixtures / "walker-last-row.lfa").string();
    auto findings = CheckPath(fs::path(file));
    ASSERT_EQ(findings.size(), 1u);
    Outcome run = Command({"--json", file});
    std::string fileInJson;  // Windows' separators are escaped
    for (char c : file) fileInJson += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // A warning has no load-failure number, so that field is null, not 0. The message is inserted
    // here as it is, so its text must stay free of characters that JSON escapes.
    EXPECT_EQ(run.out,
              "{\"file\":\"" + fileInJson +
                  "\",\"encoding\":\"CP932\",\"byteOrderMark\":false,\"errors\":0,\"warnings\":1,\"findings\":[\n" +
                  "{\"severity\":\"warning\",\"kind\":\"walker-last-row\",\"number\":null,\"line\":5," +
                  "\"column\":4,\"message\":\"" + findings[0].message + "\"}]}\n");
}

TEST(CheckCommand, SeveralFilesReportOneAfterAnother) {
    const std::string good = (Fixtures / "good.lfa").string();
    const std::string bad = (Fixtures / "grid-end.lfa").string();
    const std::string warned = (Fixtures / "no-goal.lfa").string();
    // The file with an error stands in the middle to show that the files after it are still
    // checked, and that the order is the one given.
    EXPECT_EQ(Command({warned, bad, good}).out, Command({warned}).out + Command({bad}).out + Command({good}).out);
    // As JSON, one array of the objects each file alone gives.
    const std::string one = Command({"--json", good}).out, two = Command({"--json", bad}).out;
    // Each object keeps the line feed it ends with when printed alone, so every comma starts a new
    // line and the closing bracket stands on its own.
    EXPECT_EQ(Command({"--json", good, bad}).out, "[" + one + "," + two + "]\n");
    // A single file gives a bare object, not an array with one element.
    EXPECT_EQ(one.front(), '{');
}

TEST(CheckCommand, JsonStaysValidForAnyPath) {
    // A quote and a byte that is no UTF-8 in the file's name (given as text: Windows' paths hold neither).
    TempDir dir;
    // Joining with an empty name gives the folder with a trailing separator. The rest is added as
    // plain text, because a path could not carry these bytes on every platform.
    const std::string odd = lf::core::Utf8FromPath(dir.path() / "") + "say \"hi\" \xff.lfa";
    Outcome run = Command({"--json", odd});
    // No such file exists, so the check reports that it cannot be opened. The path is still
    // written out, which is the part under test.
    EXPECT_EQ(run.status, 1);
    // The quotes come out with a backslash, and the stray byte is replaced by U+FFFD, which is the
    // three bytes EF BF BD in UTF-8. The line below makes sure that the raw byte is gone.
    EXPECT_NE(run.out.find("say \\\"hi\\\" \xEF\xBF\xBD.lfa\""), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\xff'), std::string::npos);
}

// Through the program itself, with a bare file name as an author types it in the game's folder.
TEST(CheckCommand, ProgramRunsTheCheckWithoutAWindow) {
    lf::testing::Scenario s;
    // The two games need the files they name beside them; otherwise the sound one would get
    // findings of its own.
    for (const char* name : {"good.lfa", "grid-end.lfa", "tiles.png", "jump.wav", "BGM.MID"})
        fs::copy_file(Fixtures / name, s.dir() / name);
    // Runs the real program from the games' folder, so bare names resolve there. DISPLAY is unset
    // and the video driver is set to a name that offers no screen, so a run that tried to open a
    // window would fail instead of giving the expected status.
    auto check = [&](const std::vector<std::string>& files) {
        lf::testing::Invocation run;
        run.headless = false;
        run.trace = false;
        run.soundLog = false;
        run.systemDir = false;
        run.args = {"check"};
        run.args.insert(run.args.end(), files.begin(), files.end());
        run.workingDir = s.dir();
        run.unsetEnv = {"DISPLAY"};
        run.env = {{"SDL_VIDEODRIVER", "none"}};
        return s.Run(run);
    };
    EXPECT_EQ(check({"good.lfa"}).status, 0);
    lf::testing::RunResult bad = check({"grid-end.lfa"});
    EXPECT_EQ(bad.status, 1);
    // Only the first line is compared. The path must appear just as it was typed, without the
    // folder in front of it.
    const std::string first = bad.out.substr(0, bad.out.find('\n'));
    EXPECT_EQ(first.rfind("grid-end.lfa:4: error: 5 ： ", 0), 0u) << first;
    EXPECT_EQ(check({}).status, 2);
}

}  // namespace
