#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "game/GameFile.h"

using lf::game::CellValue;
using lf::game::GameFileError;
using lf::game::GameFileFailure;
using lf::game::ParsedGame;
using lf::game::ParseGameFile;
using lf::state::GameData;
using lf::state::RGB;
using lf::state::SkinRect;
using lf::testing::Game;
using lf::testing::Header;

namespace {

// Stands for the rectangles in use before the load. The parser takes them because a file without a
// skin block keeps them, which SkinBlock checks with a non-zero set.
const std::array<SkinRect, lf::state::SkinRectCount> NoSkin{};

// Keeps only the game and drops the line numbers that ParsedGame also carries. A GameFileFailure
// passes through, so a test that meets one here fails by exception.
GameData Parse(const std::string& text) { return ParseGameFile(text, NoSkin).game; }

// Turns the expected exception into a value, so that a test can compare error and line separately.
// An exception of another type is not caught here.
GameFileFailure ParseFailure(const std::string& text) {
    try {
        ParseGameFile(text, NoSkin);
    } catch (const GameFileFailure& failure) {
        return failure;
    }
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs: the
    // fatal FAIL() works only in functions returning void.
    ADD_FAILURE() << "read without failure:\n" << text;
    // Line -1 matches no expected line, so the caller's comparison of lines fails as well.
    return GameFileFailure(GameFileError::HeaderEnd, -1);
}

// The seven colour lines that a custom block holds. Only the first varies, so a bad component in
// it is reported on the first colour's line.
std::string Palette(const std::string& firstColor) {
    std::string text = firstColor + "\r\n";
    for (int i = 1; i < 7; ++i) text += "1,2,3\r\n";
    return text;
}

// Two rows of three cells, to be used with Header(2, 3).
const char* const Grid3x2[] = {"020202", "010006"};

}  // namespace

TEST(GameFile, CellRule) {
    // A cell reads as the number its text begins with, and 0 if it begins with none: 1x is 1, x1
    // is 0. Fractions go to the nearest whole number, so .9 is 1, while .5 is 0. The literal with
    // the wide character is split in two because a hex escape takes in every hex digit after it,
    // and would swallow the 1.
    struct Case {
        std::u32string cell;
        int value;
    } cases[] = {
        {U"05", 5},
        {U" 5", 5},
        {U"5 ", 5},
        {U"-1", -1},
        {U"+3", 3},
        {U"1x", 1},
        {U"x1", 0},
        {U"--", 0},
        {U".5", 0},
        {U".9", 1},
        {U"99", 99},
        {U"-9", -9},
        {U"\t7", 7},
        {U"  ", 0},
        {U"", 0},
        {U"4", 4},
        {U"1.", 1},
        {U"-.", 0},
        {U"+-", 0},
        {U"1-", 1},
        {U"\x3042"
         U"1",
         0},
    };
    // Narrowing each char32_t to char only serves the failure message; the comparison uses the
    // cell itself.
    for (const auto& c : cases) EXPECT_EQ(CellValue(c.cell), c.value) << std::string(c.cell.begin(), c.cell.end());
}

TEST(GameFile, HeaderOnOneLineOrManyReadsAlike) {
    const std::string grid = "0201\r\n";
    std::string one = "\"A, title\",note,tiles.bmp,1200,4,1,2,j.wav,e.wav,c.wav,g.wav,m.mid\r\n" + grid;
    std::string many =
        "\"A, title\"\r\nnote\r\ntiles.bmp\r\n1200\r\n4\r\n1\r\n2\r\nj.wav\r\ne.wav\r\nc.wav\r\n"
        "g.wav\r\nm.mid\r\n" +
        grid;
    // Spaces around the quoted title do not belong to it, and commas, LF, CR and CR LF may
    // separate items within one header.
    std::string mixed = "  \"A, title\" , note,tiles.bmp\n1200,4\n1,2,j.wav,e.wav\rc.wav,g.wav,m.mid\n" + grid;
    for (const auto& text : {one, many, mixed}) {
        GameData g = Parse(text);
        EXPECT_EQ(g.GameTitle, "A, title");
        EXPECT_EQ(g.GameNote, "note");
        EXPECT_EQ(g.TileImageFile, "tiles.bmp");
        EXPECT_EQ(g.TimeLimit, 1200);
        EXPECT_EQ(g.AnimInterval, 4);
        // The last row and column are indices from 0: a file of 1 row and 2 columns gives 0 and 1.
        EXPECT_EQ(g.MapLastRow, 0);
        EXPECT_EQ(g.MapLastCol, 1);
        EXPECT_EQ(g.JumpSoundFile, "j.wav");
        EXPECT_EQ(g.EnemySoundFile, "e.wav");
        EXPECT_EQ(g.ClearSoundFile, "c.wav");
        EXPECT_EQ(g.GameOverSoundFile, "g.wav");
        EXPECT_EQ(g.BgmFile, "m.mid");
        EXPECT_EQ(g.MapData, (std::vector<int16_t>{2, 1}));
    }
    // Unquoted, a comma ends the title and shifts every later item.
    EXPECT_EQ(Parse("A, title,tiles.bmp,1200,4,1,2,j,e,c,g,m\r\n0201\r\n").GameTitle, "A");
}

// The grid's first line is whatever follows the twelfth item's separator.
TEST(GameFile, GridBeginsAfterTheTwelfthItemsSeparator) {
    // The first five of the twelve items. Each case adds the other seven: rows, columns, four
    // sounds and the music.
    const std::string items = "T,n,tiles.bmp,1000,3,";
    struct Case {
        std::string text;
        std::vector<int16_t> cells;
        std::string bgm;
    } cases[] = {
        {items + "1,2,j,e,c,g,m.mid\r\n0201\r\n", {2, 1}, "m.mid"},
        {items + "1,2,j,e,c,g,\"m.mid\" junk  \r\n0201\r\n", {2, 1}, "m.mid"},
        {items + "1,2,j,e,c,g,m.mid   \r\n0201\r\n", {2, 1}, "m.mid"},
        // Ended at a comma: the rest of that line is row 0, and the next line the marker.
        {items + "1,2,j,e,c,g,m.mid,0201\r\n0000\r\n", {2, 1}, "m.mid"},
        {items + "2,2,j,e,c,g,m.mid,\r\n0201\r\n", {0, 0, 2, 1}, "m.mid"},
        // The twelve items spread over lines, the last one alone on its line.
        {items + "1,2\r\nj,e,c,g\r\nm.mid\r\n0201\r\n", {2, 1}, "m.mid"},
    };
    for (const auto& c : cases) {
        GameData g = Parse(c.text);
        EXPECT_EQ(g.MapData, c.cells) << c.text;
        EXPECT_EQ(g.BgmFile, c.bgm) << c.text;
        // Also holds for the case whose marker line is 0000: a line is there, but it does not read
        // 16.
        EXPECT_FALSE(g.HasExtension) << c.text;
    }
}

TEST(GameFile, GridLinesShortAndLong) {
    GameData g = Parse(Header(3, 3) + "020202xxextra\r\n01\r\n\r\n");
    EXPECT_EQ(g.MapData, (std::vector<int16_t>{2, 2, 2, 1, 0, 0, 0, 0, 0}));
    // A single remaining character is converted alone.
    EXPECT_EQ(Parse(Header(1, 2) + "027\r\n").MapData, (std::vector<int16_t>{2, 7}));
    // A double-byte character counts as one character.
    std::string wide = lf::core::Utf8ToAnsi("あ1") + "02";
    // The first cell is the wide character with the 1, which reads 0 as in CellRule, and the
    // second is 02. Counted by bytes, the cells would be cut in other places.
    EXPECT_EQ(Parse(Header(1, 2) + wide + "\r\n").MapData, (std::vector<int16_t>{0, 2}));
}

// Each row stores its cells up to its last non-zero one and reads 0 after it, as a full row would.
TEST(GameFile, RowsStoreTheirCellsUpToTheLastNonZeroOne) {
    const std::string wide = lf::core::Utf8ToAnsi("あ1");
    struct Case {
        const char* name;
        std::string lines;
        std::vector<int16_t> cells;  // the 2 x 4 grid
        // The sum over both rows. For 02x and 0000003, the x reads 0 and is trimmed, leaving 1
        // cell, and the second row keeps all 4 because its last cell is 3: 5 in all.
        size_t stored;
    } cases[] = {
        {"lines shorter than the row", "02\r\n\r\n", {2, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"a single trailing character", "027\r\n0\r\n", {2, 7, 0, 0, 0, 0, 0, 0}, 2},
        {"a trailing character that reads 0", "02x\r\n0000003\r\n", {2, 0, 0, 0, 0, 0, 0, 3}, 5},
        {"trailing 00 cells", "02000000\r\n00000000\r\n", {2, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"zeros before the last cell kept", "00020009\r\n-1\r\n", {0, 2, 0, 9, -1, 0, 0, 0}, 5},
        {"a line longer than the row", "0101010101\r\n\r\n", {1, 1, 1, 1, 0, 0, 0, 0}, 4},
        {"a non-ASCII line", wide + "0200\r\n" + wide + "\r\n", {0, 2, 0, 0, 0, 0, 0, 0}, 2},
        {"the last line without its end", "\r\n0001", {0, 0, 0, 0, 0, 1, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameData g = Parse(Header(2, 4) + c.lines);
        EXPECT_EQ(g.MapData, c.cells);
        EXPECT_EQ(g.MapData.StoredCells(), c.stored);
        // At must give 0 for the cells that are not stored, so every position is compared with the
        // full grid, not just the stored ones.
        for (int64_t r = 0; r < 2; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(g.MapData.At(r, col), c.cells[static_cast<size_t>(r * 4 + col)]);
    }
}

// What a grid holds follows the file: half a million empty lines declared 1023 cells wide (1 MB)
// are a grid of 500 million cells that stores none of them.
TEST(GameFile, AGridOfEmptyLinesStoresAlmostNothing) {
    std::string text = Header(500000, 1023);
    for (int r = 0; r < 500000; ++r) text += "\r\n";
    const GameData g = Parse(text);
    EXPECT_EQ(g.MapData.size(), 500000u * 1023u);
    EXPECT_EQ(g.MapData.StoredCells(), 0u);
    // 4 MiB over 500000 rows leaves about 8 bytes a row, so even the bookkeeping for an empty row
    // has to stay that small.
    EXPECT_LT(g.MapData.StoredBytes(), 4u << 20) << "a full grid would take 1 GB";
    EXPECT_EQ(g.MapData.At(499999, 1022), 0);
}

TEST(GameFile, AWideCharacterIsOneCharacterOfItsCellInAnyCodePage) {
    struct Case {
        const char* codePage;
        std::string wide;  // one character of the code page
    };
    const Case cases[] = {
        {"CP932", "\x82\xa0"}, {"CP932", "\x85\x40"},  // a lead byte with no character for the pair
        {"UTF-8", "あ"},       {"UTF-8", "😀"},        {"EUC-KR", "\xc7\xd1"}, {"EUC-JP", "\x8f\xb0\xa1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // Must be in place before the parse, since the code page decides how many bytes make one
        // character.
        lf::core::CodePageInUse scope(c.codePage);
        // The three cells are the wide character with 1, then 02, then 3 with the wide character:
        // 0, 2, 3. If a wide character counted as two or more, the digits after it would move to
        // other cells.
        EXPECT_EQ(Parse(Header(1, 3) + c.wide + "1023" + c.wide + "\r\n").MapData, (std::vector<int16_t>{0, 2, 3}));
    }
}

// The marker line has to be exactly 16, whatever line end follows it. A space, a leading zero or a
// second item on the line means no extension, and the rest is ignored without an error.
TEST(GameFile, ExtensionMarker) {
    struct Case {
        const char* tail;
        bool extension;
    } cases[] = {
        {"", false},
        {"16\r\n0,0\r\n", true},
        {"16\n0,0\n", true},
        {"16\r0,0", true},
        {" 16\r\n0,0\r\n", false},
        {"16 \r\n0,0\r\n", false},
        {"016\r\n0,0\r\n", false},
        {"\r\n", false},
        {"16,0\r\n0,0\r\n", false},
    };
    for (const auto& c : cases) {
        // With no line end, a tail would be glued to the second row, as in 01000616, and its
        // characters would fall beyond the third column.
        for (const char* lineEnd : {"\r\n", ""}) {
            // Without a final line end after the grid only the empty tail makes sense.
            if (*lineEnd == '\0' && *c.tail != '\0') continue;
            std::string text = Header(2, 3) + Grid3x2[0] + "\r\n" + Grid3x2[1] + lineEnd + c.tail;
            GameData g = Parse(text);
            EXPECT_EQ(g.HasExtension, c.extension) << c.tail;
            // The defaults hold both without an extension and with one that says 0,0, which asks
            // for neither custom values nor a skin.
            EXPECT_EQ(g.SkinMode, 0);
            EXPECT_EQ(g.Colors, lf::state::DefaultColors());
            EXPECT_EQ(g.MaxRunSpeed, 4);
            EXPECT_EQ(g.MapData.size(), 6u);
        }
    }
}

TEST(GameFile, CustomBlock) {
    // The order after the marker is custom flag and skin mode, seven colours, four speeds, two
    // sound names. Skin mode 1 adds nothing after that.
    std::string text = Game({"0201"}, "T",
                            "16\r\n1,1\r\n255,0,128\r\n1,2,3\r\n1,2,3\r\n1,2,3\r\n1,2,3\r\n1,2,3\r\n0,0,255\r\n"
                            "5,11,16,9\r\nsel.wav,ok.wav\r\n");
    GameData g = Parse(text);
    EXPECT_TRUE(g.HasExtension);
    EXPECT_EQ(g.CustomFlag, 1);
    EXPECT_EQ(g.SkinMode, 1);
    // Band is the first colour line and Cursor the seventh. The five between them are alike, so
    // the check of Outline shows only that it is one of those.
    EXPECT_EQ(g.Colors[lf::state::ColorRole::Band], RGB(255, 0, 128));
    EXPECT_EQ(g.Colors[lf::state::ColorRole::Outline], RGB(1, 2, 3));
    EXPECT_EQ(g.Colors[lf::state::ColorRole::Cursor], RGB(0, 0, 255));
    EXPECT_EQ(g.MaxRunSpeed, 5);
    EXPECT_EQ(g.MaxFallSpeed, 11);
    EXPECT_EQ(g.JumpPower, 16);
    EXPECT_EQ(g.StompBounce, 9);
    EXPECT_EQ(g.SelectSoundFile, "sel.wav");
    EXPECT_EQ(g.AcceptSoundFile, "ok.wav");
}

TEST(GameFile, ColourComponentLimits) {
    struct Case {
        const char* color;
        bool fails;
    } cases[] = {{"255,255,255", false}, {"0,0,0", false}, {"256,0,0", true}, {"0,-1,0", true}, {"0,0,999", true}};
    for (const auto& c : cases) {
        // The lone comma at the end gives two empty sound names, which are accepted.
        std::string text = Game({"0201"}, "T", "16\r\n1,0\r\n" + Palette(c.color) + "4,10,15,10\r\n,\r\n");
        if (c.fails) {
            GameFileFailure failure = ParseFailure(text);
            EXPECT_EQ(failure.error, GameFileError::OutOfRange) << c.color;
            EXPECT_EQ(failure.line, 5) << c.color;
        } else {
            EXPECT_NO_THROW(Parse(text)) << c.color;
        }
    }
}

TEST(GameFile, SkinBlock) {
    std::string rects;
    // Each rectangle carries its index as SrcX, so a rectangle read into the wrong place would
    // show.
    for (int i = 0; i < 17; ++i) rects += std::to_string(i) + ",1,2,3,4,5\r\n";
    std::array<SkinRect, 17> previous{};
    // The file gives every rectangle a width of 4, so 77 can only come from the previous set.
    previous[3].Width = 77;

    // CustomFlag 0 with skin mode 2: defaults, and straight to the label.
    auto parsed = ParseGameFile(Game({"0201"}, "T", "16\r\n0,2\r\nSkin\r\n" + rects), previous).game;
    // With a custom flag of 0, the file has no colours, speeds or sounds, and the label comes
    // right after the flags.
    EXPECT_EQ(parsed.SkinMode, 2);
    EXPECT_EQ(parsed.Colors, lf::state::DefaultColors());
    EXPECT_EQ(parsed.JumpPower, 15);
    EXPECT_EQ(parsed.SkinRects[16].SrcX, 16);
    EXPECT_EQ(parsed.SkinRects[3].Width, 4);
    EXPECT_EQ(parsed.SkinRects[3].Height, 5);

    // Any other label: skin mode 0 and the previous rectangles stay.
    for (const char* label : {"skin", "SKIN", " Skin2", "\"Skin \""}) {
        // The label is compared exactly, by case and inner spaces too. Another label is no
        // failure, even with all the rectangles after it.
        auto other =
            ParseGameFile(Game({"0201"}, "T", "16\r\n0,2\r\n" + std::string(label) + "\r\n" + rects), previous);
        EXPECT_EQ(other.game.SkinMode, 0) << label;
        EXPECT_EQ(other.game.SkinRects[3].Width, 77) << label;
    }
    // Skin mode 1 reads no skin block.
    EXPECT_EQ(ParseGameFile(Game({"0201"}, "T", "16\r\n0,1\r\n"), previous).game.SkinRects[3].Width, 77);
}

TEST(GameFile, Failures) {
    std::string rects16;
    for (int i = 0; i < 16; ++i) rects16 += "0,0,0,0,0,0\r\n";
    struct Case {
        std::string text;
        GameFileError error;
        int line;
    } cases[] = {
        {"\"T\",note,tiles.bmp,1000,3,1,2,j,e,c\r\n", GameFileError::HeaderEnd, 2},
        {"", GameFileError::HeaderEnd, 1},
        {Header(3, 2) + "0202\r\n0101\r\n", GameFileError::GridEnd, 4},
        {Header(3, 2) + "0202\r\n0101", GameFileError::GridEnd, 4},
        {Header(2000000000, 2) + "0202\r\n", GameFileError::GridEnd, 3},
        {Game({"02"}, "T", "16\r\n1"), GameFileError::ExtensionEnd, 4},
        {Game({"02"}, "T", "16\r\n1,0\r\n" + Palette("0,0,0") + "4,10,15\r\n"), GameFileError::ExtensionEnd, 13},
        {Game({"02"}, "T", "16\r\n0,2\r\n"), GameFileError::ExtensionEnd, 5},
        {Game({"02"}, "T", "16\r\n0,2\r\nSkin\r\n" + rects16), GameFileError::ExtensionEnd, 22},
        {Game({"02"}, "T", "16\r\n0,40000\r\n"), GameFileError::OutOfRange, 4},
        {"T,n,t,32768,3,1,1,j,e,c,g,m\r\n02\r\n", GameFileError::OutOfRange, 1},
        {"T,n,t,1,3,1,40000,j,e,c,g,m\r\n02\r\n", GameFileError::OutOfRange, 1},
        {"T,n,t,1,3,many,1,j,e,c,g,m\r\n02\r\n", GameFileError::RowsNotNumeric, 1},
        {"T,n,t,1,3\r\n\r\n1,j,e,c,g,m\r\n02\r\n", GameFileError::RowsNotNumeric, 2},
        {Header(0, 2), GameFileError::RowsBelowOne, 1},
        {Header(-5, 2), GameFileError::RowsBelowOne, 1},
        {Header(1, 0) + "\r\n", GameFileError::ColumnsBelowOne, 1},
        {Header(1, 1024) + "02\r\n", GameFileError::TooManyColumns, 1},
        {Header(1, 32767) + "02\r\n", GameFileError::TooManyColumns, 1},
        {Header(100000000, 1) + "02\r\n", GameFileError::GridEnd, 3},
        {"T,n,t,1,3," + std::string(400, '9') + ",1,j,e,c,g,m\r\n02\r\n", GameFileError::GridEnd, 3},
        {"T,n,t,1,3,-" + std::string(400, '9') + ",1,j,e,c,g,m\r\n02\r\n", GameFileError::RowsBelowOne, 1},
    };
    for (const auto& c : cases) {
        GameFileFailure failure = ParseFailure(c.text);
        EXPECT_EQ(failure.error, c.error) << c.text;
        EXPECT_EQ(failure.line, c.line) << c.text;
    }
}

TEST(GameFile, RowCountsAndWidestMap) {
    // 2046 digits make 1023 cells that each read 22.
    GameData g = Parse(Header(1, 1023) + std::string(2046, '2') + "\r\n");
    EXPECT_EQ(g.MapLastCol, 1022);
    EXPECT_EQ(g.MapData.size(), 1023u);
    // A fractional number of rows goes to the nearest whole number.
    EXPECT_EQ(Parse("T,n,t,1,3,2.5,1,j,e,c,g,m\r\n02\r\n02\r\n").MapLastRow, 1);
}

TEST(GameFile, Utf8FileIsConvertedToCodePage) {
    std::string title = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";  // ゲーム in UTF-8
    std::string text = "\xEF\xBB\xBF" + Game({"0201"}, title);
    GameData g = Parse(text);
    EXPECT_EQ(g.GameTitle, lf::core::Utf8ToAnsi(title));
    // Written out as bytes, so the check does not rest on Utf8ToAnsi alone, which the parser's own
    // conversion may share.
    EXPECT_EQ(g.GameTitle, "\x83\x51\x81\x5B\x83\x80");
    // Without the mark the bytes are taken as they are.
    EXPECT_EQ(Parse(Game({"0201"}, "\x83\x51\x81\x5B\x83\x80")).GameTitle, "\x83\x51\x81\x5B\x83\x80");
}

namespace {

// Replaces each CR LF by the next entry of ends, starting over after the last: with three entries,
// the fourth line end gets the first again. The list must not be empty. The text should have no
// empty lines, because a CR directly followed by an LF would merge into a single line end and
// change the line count.
std::string WithLineEnds(const std::string& crlfText, const std::vector<std::string>& ends) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < crlfText.size(); ++i) {
        if (crlfText.compare(i, 2, "\r\n") == 0) {
            out += ends[next++ % ends.size()];
            // Steps over the LF; the loop's own increment has only passed the CR.
            ++i;
        } else {
            out += crlfText[i];
        }
    }
    return out;
}

}  // namespace

// Lone CRs, lone LFs and CR LF in any mix end lines alike: the same game, the same line numbers.
// LF CR is two line ends, so it adds an empty line.
TEST(GameFile, LineEndsOfEveryKindAndMixed) {
    const std::string crlf =
        Game({"0201", "0600", "02"}, "T", "16\r\n1,0\r\n" + Palette("9,8,7") + "5,11,16,9\r\nsel.wav,acc.wav\r\n");
    const ParsedGame expected = ParseGameFile(crlf, NoSkin);
    for (const auto& ends : std::vector<std::vector<std::string>>{{"\n"}, {"\r"}, {"\r", "\n", "\r\n"}, {"\n", "\r"}}) {
        const std::string text = WithLineEnds(crlf, ends);
        const ParsedGame parsed = ParseGameFile(text, NoSkin);
        EXPECT_EQ(parsed.game.MapData, expected.game.MapData) << text;
        EXPECT_EQ(parsed.game.Colors, expected.game.Colors) << text;
        EXPECT_EQ(parsed.game.StompBounce, 9) << text;
        EXPECT_EQ(parsed.gridFirstLine, 2) << text;
        EXPECT_EQ(parsed.lines.speeds, expected.lines.speeds) << text;
    }
    // LF CR after the first grid row: row 1 is the empty line between them.
    const GameData g = Parse(Header(2, 2) + "0201\n\r0606\r\n");
    // 0606 is pushed out of the two rows onto the marker line, where it opens no extension.
    EXPECT_EQ(g.MapData, (std::vector<int16_t>{2, 1, 0, 0}));
    EXPECT_EQ(ParseFailure(Header(4, 2) + "0201\n\r0606\r\n").line, 5);
}

// What ends the file without a line end is read as if one followed: the last grid row, the
// marker, a number at the 16-bit limits (and one past them).
TEST(GameFile, TheLastItemOrRowEndingTheFile) {
    std::string skin = "16\r\n0,2\r\nSkin\r\n";
    for (int i = 0; i < 16; ++i) skin += "1,2,3,4,5,6\r\n";
    const ParsedGame parsed = ParseGameFile(Game({"02"}, "T", skin + "32767,-32768,0,0,+7,-32768"), NoSkin);
    EXPECT_EQ(parsed.game.SkinMode, 2);
    EXPECT_EQ(parsed.game.SkinRects[16].SrcX, 32767);
    EXPECT_EQ(parsed.game.SkinRects[16].SrcY, -32768);
    EXPECT_EQ(parsed.game.SkinRects[16].Width, 7);
    EXPECT_EQ(parsed.game.SkinRects[16].Height, -32768);

    GameFileFailure past = ParseFailure(Game({"02"}, "T", skin + "0,0,0,0,0,32768"));
    EXPECT_EQ(past.error, GameFileError::OutOfRange);
    EXPECT_EQ(past.line, 22);
    EXPECT_EQ(ParseFailure(Game({"02"}, "T", skin + "0,0,0,0,-32769")).error, GameFileError::OutOfRange);

    EXPECT_EQ(Parse(Header(2, 2) + "0201\r\n0605").MapData, (std::vector<int16_t>{2, 1, 6, 5}));
    EXPECT_EQ(Parse(Header(1, 3) + "02015").MapData, (std::vector<int16_t>{2, 1, 5}));
    // The failure proves that the marker was recognised at the very end of the file: otherwise the
    // game would have been read without an extension.
    EXPECT_TRUE(ParseFailure(Game({"02"}, "T", "16")).error == GameFileError::ExtensionEnd);
}

namespace {

// A header, then empty lines without end, claiming `lines` lines in all; counts what was read.
class EndlessRows : public lf::game::TextPieces {
public:
    EndlessRows(std::string header, int64_t lines) : header_(std::move(header)), lines_(lines) {}
    // Fills the whole buffer each time and does not report an end, so a parser that waited for one
    // would not stop. The position is kept in read_ across calls, so a CR LF pair cut by the end
    // of one buffer goes on correctly in the next.
    size_t Read(char* out, size_t size) override {
        for (size_t i = 0; i < size; ++i, ++read_)
            out[i] = read_ < header_.size() ? header_[read_] : (read_ - header_.size()) % 2 ? '\n' : '\r';
        return size;
    }
    // Both totals are only claims that Read does not enforce. They let the parser judge the row
    // count before it reaches the grid.
    uint64_t TotalBytes() const override { return header_.size() + 2 * static_cast<uint64_t>(lines_); }
    int64_t TotalLines() const override { return lines_; }
    // Public so that the test can see how many bytes were taken.
    uint64_t read_ = 0;

private:
    std::string header_;
    int64_t lines_;
};

}  // namespace

// The rows the header claims are held against the lines of the file and the row limit before a
// row of the grid is read, so a huge file is refused after its first piece.
TEST(GameFile, RowCountRefusedBeforeTheGridIsRead) {
    const lf::game::EncodingDecision codePage{};
    // The smallest count over the limit. Its case claims one line more than that, for the header,
    // so the file has enough lines and only the limit can refuse it.
    const int64_t tooMany = lf::game::MaxMapRows + 1;
    struct Case {
        int64_t rows, lines;
        GameFileError error;
        int line;
    } cases[] = {
        {tooMany, tooMany + 1, GameFileError::TooManyRows, 1},
        {2000000000, 1000001, GameFileError::GridEnd, 1000002},
    };
    for (const Case& c : cases) {
        EndlessRows text(Header(c.rows, 1023), c.lines);
        try {
            ParseGameFile(text, codePage, NoSkin);
            ADD_FAILURE() << c.rows << " rows read";
        } catch (const GameFileFailure& failure) {
            EXPECT_EQ(failure.error, c.error);
            EXPECT_EQ(failure.line, c.line);
        }
        // Reading at most 1 MiB shows that the refusal came from the header and the totals, not
        // from running through the rows.
        EXPECT_LE(text.read_, uint64_t{1} << 20) << c.rows << " rows";
    }
}
