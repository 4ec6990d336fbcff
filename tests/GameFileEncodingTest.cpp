#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "game/GameCheck.h"
#include "game/GameFileEncoding.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/memory/MemoryFiles.h"
#include "shell/CheckCommand.h"
#include "support/NativePlatform.h"

namespace fs = std::filesystem;
using lf::game::CheckFinding;
using lf::game::DetectGameFileEncoding;
using lf::game::GameFileEncoding;
using lf::testing::Game;

namespace {

const std::string Mark = "\xEF\xBB\xBF";
const std::string GameUtf8 = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";  // ゲーム; its last byte 0xA0 is no CP932
const std::string GameCp932 = "\x83\x51\x81\x5B\x83\x80";             // ゲーム; 0x83 starts no UTF-8
// あい in UTF-8 is also two CP932 characters and a third: E3 81, 82 E3, 81 84.
const std::string AiUtf8 = "\xE3\x81\x82\xE3\x81\x84";
const std::string Invalid = "\x80\xFF";  // neither UTF-8 nor CP932

const std::vector<std::string> Grid = {"02020202", "02010602", "02000002", "02020202"};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The findings about the encoding only; the test games lack their sounds on purpose.
std::vector<std::string> EncodingKinds(const std::vector<CheckFinding>& findings) {
    std::vector<std::string> kinds;
    for (const auto& f : findings)
        if (f.kind == "utf8-without-mark" || f.kind == "ambiguous-encoding") kinds.push_back(f.kind);
    return kinds;
}

struct Case {
    const char* name;
    const char* codePage;
    bool marked;              // the file starts with the byte-order mark
    std::string fileTitle;    // the title's bytes in the file
    GameFileEncoding read;    // the decision
    std::string loadedTitle;  // GameTitle after LoadGame, in the code page
    const char* checkKind;    // the encoding finding of check, or none
};

const Case Cases[] = {
    {"ascii", "CP932", false, "Plain", GameFileEncoding::CodePage, "Plain", nullptr},
    {"cp932 japanese", "CP932", false, GameCp932, GameFileEncoding::CodePage, GameCp932, nullptr},
    {"utf-8 without mark", "CP932", false, GameUtf8, GameFileEncoding::Utf8WithoutMark, GameCp932, "utf8-without-mark"},
    {"utf-8 with mark", "CP932", true, GameUtf8, GameFileEncoding::Utf8WithMark, GameCp932, nullptr},
    {"valid both ways", "CP932", false, AiUtf8, GameFileEncoding::Ambiguous, AiUtf8, "ambiguous-encoding"},
    {"valid neither way", "CP932", false, Invalid, GameFileEncoding::CodePage, Invalid, nullptr},
    // One invalid UTF-8 byte anywhere keeps the whole file in the code page.
    {"utf-8 but one stray byte", "CP932", false, GameUtf8 + "\xFF", GameFileEncoding::CodePage, GameUtf8 + "\xFF",
     nullptr},
    // Under UTF-8 itself the text is taken as it is, without any finding.
    {"code page utf-8", "UTF-8", false, GameUtf8, GameFileEncoding::CodePage, GameUtf8, nullptr},
    // A code page that holds nearly every byte reads most UTF-8 as well.
    {"cp1252 reads utf-8 too", "CP1252", false, GameUtf8, GameFileEncoding::Ambiguous, GameUtf8, "ambiguous-encoding"},
};

TEST(GameFileEncoding, LoadGameAndCheckReadTheFileAlike) {
    lf::testing::TempDir dir;
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    lf::testing::WriteTileset(dir.path() / "tiles.bmp");
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        lf::core::CodePageInUse scope(c.codePage);
        const fs::path path = dir.path() / "game.lfa";
        lf::testing::WriteFile(path, (c.marked ? Mark : "") + Game(Grid, c.fileTitle));
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(DetectGameFileEncoding(bytes, c.codePage).encoding, c.read);

        lf::state::Engine e;
        e.io = backend.GetServices();
        e.io.dialogs = nullptr;
        auto outcome = lf::game::LoadGameOutcome(e, path.string());
        ASSERT_EQ(outcome.result, lf::game::LoadOutcome::Loaded) << lf::core::AnsiToUtf8(outcome.boxText);
        EXPECT_EQ(e.Game.GameTitle, c.loadedTitle);

        lf::platform::NativeImageLoader images;
        lf::platform::NativeFiles files;
        auto report = lf::game::CheckGameReport(path.string(), &images, files);
        ASSERT_TRUE(report.encoding.has_value());
        EXPECT_EQ(report.encoding->encoding, c.read);
        EXPECT_FALSE(lf::game::HasErrors(report.findings));
        const auto kinds = EncodingKinds(report.findings);
        EXPECT_EQ(kinds, c.checkKind ? std::vector<std::string>{c.checkKind} : std::vector<std::string>{});
    }
}

// The decision reads the whole file: what comes after the header counts as much as the title.
TEST(GameFileEncoding, TheWholeFileDecidesAndTheFirstNonAsciiLineIsNamed) {
    struct LineCase {
        std::string bytes;
        GameFileEncoding read;
        int line;
    };
    const LineCase cases[] = {
        {"a\r\nb\r\nc\r\n", GameFileEncoding::CodePage, 0},
        {"a\r\nb\r\n" + GameUtf8 + "\r\n", GameFileEncoding::Utf8WithoutMark, 3},
        {"a\rb\n\n" + GameUtf8, GameFileEncoding::Utf8WithoutMark, 4},  // a lone CR and a lone LF end lines too
        {AiUtf8 + "\r\n" + GameUtf8, GameFileEncoding::Utf8WithoutMark, 1},
        {AiUtf8 + "\r\n" + GameCp932, GameFileEncoding::CodePage, 1},
        {Mark + "a\r\n" + GameCp932, GameFileEncoding::Utf8WithMark, 1},  // the mark decides, even over CP932 text
        {"\xC0\x80", GameFileEncoding::CodePage, 1},                      // an overlong form is no UTF-8
        {"\xED\xA0\x80", GameFileEncoding::CodePage, 1},                  // nor a surrogate
        {"\xE3\x82", GameFileEncoding::CodePage, 1},                      // nor a sequence cut short
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(lf::core::AnsiToUtf8(c.bytes));
        const auto decision = DetectGameFileEncoding(c.bytes, "CP932");
        EXPECT_EQ(decision.encoding, c.read);
        EXPECT_EQ(decision.firstNonAsciiLine, c.line);
    }
}

// Every game file we ship or test with reads exactly as it did before UTF-8 was detected.
TEST(GameFileEncoding, ExistingGameFilesKeepTheirBytes) {
    lf::core::CodePageInUse scope("CP932");
    int files = 0;
    for (const char* folder : {"games", "tests"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(LEAPFORGE_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".lfa") continue;
            ++files;
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = ReadBytes(entry.path());
            const auto decoded = lf::game::DecodeGameFile(bytes);
            EXPECT_NE(decoded.decision.encoding, GameFileEncoding::Utf8WithoutMark);
            if (decoded.decision.encoding != GameFileEncoding::Utf8WithMark) {
                EXPECT_EQ(decoded.text, bytes);
            }
        }
    }
    EXPECT_GE(files, 30);
}

struct Outcome {
    int status;
    std::string out;
};

Outcome Command(const std::vector<std::string>& args) {
    lf::platform::NativeImageLoader images;
    lf::platform::NativeFiles files;
    std::ostringstream out, err;
    int status = lf::shell::RunCheckCommand(args, &images, files, out, err);
    return {status, out.str()};
}

TEST(GameFileEncoding, CheckCommandTellsTheEncoding) {
    lf::testing::TempDir dir;
    lf::testing::WriteTileset(dir.path() / "tiles.bmp");
    // Sounds given as empty names, so the encoding is all there is to tell.
    auto write = [&](const char* name, const std::string& title, const std::string& start = "") {
        const fs::path path = dir.path() / name;
        std::string text = start + "\"" + title + "\",note,tiles.bmp,1000,3,4,4,,,,,\r\n";
        for (const auto& row : Grid) text += row + "\r\n";
        lf::testing::WriteFile(path, text);
        return path.string();
    };
    const std::string utf8 = write("utf8.lfa", GameUtf8);
    const std::string both = write("both.lfa", AiUtf8);
    const std::string marked = write("marked.lfa", GameUtf8, Mark);

    // Read correctly here, but garbled by players that read only the code page: a warning.
    Outcome run = Command({utf8});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, utf8 +
                           ":1: warning: バイト順マーク（BOM）のないUTF-8のファイルとして読みました"
                           "（CP932としては読めないバイト列があるため）。CP932でしか読まないプレイヤーでは"
                           "文字化けします。バイト順マーク（BOM）を付けて保存してください。 [utf8-without-mark]\n" +
                           utf8 + ": エラー 0 件、警告 1 件\n");
    run = Command({both});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(both + ":1: warning: このファイルはCP932としてもUTF-8としても読めるため", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("[ambiguous-encoding]\n" + both + ": エラー 0 件、警告 1 件\n"), std::string::npos)
        << run.out;

    struct JsonCase {
        std::vector<std::string> args;
        const char* encoding;
    };
    const JsonCase cases[] = {
        {{"--json", utf8}, "\"encoding\":\"UTF-8\",\"byteOrderMark\":false,\"errors\":0,\"warnings\":1,"},
        {{"--json", marked}, "\"encoding\":\"UTF-8\",\"byteOrderMark\":true,\"errors\":0,\"warnings\":0,"},
        {{"--json", both}, "\"encoding\":\"CP932\",\"byteOrderMark\":false,\"errors\":0,\"warnings\":1,"},
        {{"--json", "--codepage", "CP1252", utf8}, "\"encoding\":\"CP1252\",\"byteOrderMark\":false,"},
        {{"--json", (dir.path() / "absent.lfa").string()}, "\"encoding\":null,\"byteOrderMark\":null,\"errors\":1,"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.args.back());
        run = Command(c.args);
        EXPECT_NE(run.out.find(c.encoding), std::string::npos) << run.out;
    }
    EXPECT_NE(Command({"--json", utf8}).out.find("{\"severity\":\"warning\",\"kind\":\"utf8-without-mark\""),
              std::string::npos);
}

}  // namespace

// A load scans the file in pieces before it reads it: a character cut by a piece's end still
// counts as UTF-8, and a file the rule reads in the code page is the same game read either way.
TEST(GameFileEncoding, LoadTellsTheEncodingOfCharactersAcrossPieces) {
    lf::core::CodePageInUse scope("CP932");
    lf::platform::MemoryFiles files;
    lf::state::Engine e;
    e.io.files = &files;
    struct Case {
        std::string character;
        GameFileEncoding read;
        std::string note;  // GameNote as read
    } cases[] = {
        {AiUtf8.substr(0, 3), GameFileEncoding::Utf8WithoutMark, "\x82\xA0"},
        {GameCp932, GameFileEncoding::CodePage, GameCp932},
    };
    for (const Case& c : cases) {
        // The note's last character begins one byte before 64 KiB.
        const std::string start = "\"T\",";
        const std::string pad(size_t{1} << 16, 'n');
        const std::string note = pad.substr(0, pad.size() - 1 - start.size()) + c.character;
        files.Put("/g/game.lfa", start + note + ",tiles.bmp,1000,3,1,2,,,,,\r\n0201\r\n");
        const lf::game::LoadTrial trial = lf::game::TryLoadGame(e, "/g/game.lfa");
        ASSERT_TRUE(trial.parsed) << c.note;
        EXPECT_EQ(trial.parsed->encoding.encoding, c.read);
        EXPECT_EQ(trial.parsed->encoding.firstNonAsciiLine, 1);
        const std::string& read = trial.parsed->game.GameNote;
        EXPECT_EQ(read.substr(read.size() - c.note.size()), c.note);
        EXPECT_EQ(trial.parsed->game.MapData, (std::vector<int16_t>{2, 1}));
    }
}
