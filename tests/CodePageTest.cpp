#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/CodePage.h"

namespace lf::core {
namespace {

TEST(CodePage, EachCharacterTheCodePageCannotHoldBecomesOneQuestionMark) {
    struct Case {
        const char* codePage;
        std::string utf8, ansi;
    };
    const Case cases[] = {
        {"CP932", "Café", "Caf?"},
        {"CP932", "한글 A", "?? A"},
        {"CP932", "あ😀い", "\x82\xa0?\x82\xa2"},
        {"CP932", "A\xff\xe3\x81", "A???"},  // bytes that are no UTF-8 count one by one
        {"UTF-8", "Café", "Café"},
        {"UTF-8", "A\xffZ", "A?Z"},
        {"EUC-KR", "Café 한", "Caf? \xc7\xd1"},
        {"GBK", "한あ", "?\xa4\xa2"},
        {"CP1252", "Cafè ñ あ", "Caf\xe8 \xf1 ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + c.utf8);
        lf::core::CodePageInUse scope(c.codePage);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    }
}

// Every build converts CP932 through glibc's table: the characters Windows' own code page 932 has
// not (〜 − — ¥ £ ¢ ¬ ‖) take the bytes they take on Linux, and read back as the characters those
// bytes stand for, under each name that is CP932 in every build (MS_KANJI and SHIFT_JIS are
// glibc's SJIS on Linux).
TEST(CodePage, Cp932IsOneTableInEveryBuild) {
    struct Case {
        const char* utf8;
        std::string cp932;
        std::u32string readBack;
        bool fits;  // FitsCodePage
    };
    const Case cases[] = {
        {"〜", "\x81\x60", U"～", true},
        {"−", "\x81\x7c", U"－", true},
        {"—", "\x81\x5c", U"―", true},
        {"¥", "\\", U"\\", true},
        {"£", "\x81\x92", U"￡", true},
        {"¢", "\x81\x91", U"￠", true},
        {"¬", "\x81\xca", U"￢", true},
        {"‖", "\x81\x61", U"∥", true},
        {"ステージ〜1",
         "\x83\x58\x83\x65\x81\x5b\x83\x57\x81\x60"
         "1",
         U"ステージ～1", true},
        {"A~\\", "A~\\", U"A~\\", true},
        {"ｱあ～", "\xb1\x82\xa0\x81\x60", U"ｱあ～", true},
        {"Café", "Caf?", U"Caf?", false},
    };
    for (const char* name : {"CP932", "WINDOWS-31J", "csWindows31J"}) {
        lf::core::CodePageInUse scope(name);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.utf8);
            EXPECT_EQ(Utf8ToAnsi(c.utf8), c.cp932);
            EXPECT_EQ(AnsiToUtf32(c.cp932), c.readBack);
            EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(c.cp932)), c.cp932);
            EXPECT_EQ(FitsCodePage(c.utf8), c.fits);
        }
    }
}

TEST(CodePage, EachCharacterThatDoesNotConvertToUnicodeBecomesOneQuestionMark) {
    struct Case {
        const char* codePage;
        std::string ansi, unicode;  // the expected texts are ASCII, alike in UTF-8 and UTF-32
    };
    const Case cases[] = {
        {"CP932", "A\x85\x40\x42", "A?B"},     {"CP932", "\x80\xeb\x5c\x41\x81", "??A?"},
        {"UTF-8", "\xe3\x81\x41\xff", "??A?"}, {"EUC-KR", "\xc7\x41", "?A"},
        {"EUC-JP", "\x8f\x41", "?A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + c.unicode);
        lf::core::CodePageInUse scope(c.codePage);
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.unicode);
        EXPECT_EQ(AnsiToUtf32(c.ansi), std::u32string(c.unicode.begin(), c.unicode.end()));
    }
}

TEST(CodePage, EveryConversionStartsInTheCodePagesFirstState) {
    // ISO-2022-JP shifts into two-byte kanji with ESC $ B and back with ESC ( B; a text that ends
    // shifted must not leave the next one read as kanji.
    lf::core::CodePageInUse scope("ISO-2022-JP");
    const std::string endsShifted = "\x1b$B\x30\x21";  // 亜, no shift back
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(AnsiToUtf8(endsShifted), "亜");
        EXPECT_EQ(AnsiToUtf8("0!"), "0!");
        EXPECT_EQ(AnsiToUtf32(endsShifted), U"亜");
        EXPECT_EQ(AnsiToUtf32("0!"), U"0!");
        EXPECT_EQ(Utf8ToAnsi("亜"), endsShifted);
        EXPECT_EQ(Utf8ToAnsi("0!"), "0!");
    }
}

TEST(CodePage, TextSplitsIntoTheCharactersOfTheCodePage) {
    struct Case {
        const char* codePage;
        std::string text;
        std::vector<std::string> characters;
    };
    const Case cases[] = {
        {"CP932", "A\x82\xa0\x62", {"A", "\x82\xa0", "b"}},
        // Lead bytes lead even where no character is defined for the pair, with any trail byte.
        {"CP932", "\x85\x40\xeb\x5c\xfc\x0a", {"\x85\x40", "\xeb\x5c", "\xfc\x0a"}},
        {"SHIFT_JIS", "\x85\x40", {"\x85\x40"}},
        {"windows-31j", "\x9f\x7f", {"\x9f\x7f"}},
        {"CP932", "A\x81", {"A", "\x81"}},                                // a lead byte at the end stands alone
        {"CP932", "\x80\xa0\xfd\xb1", {"\x80", "\xa0", "\xfd", "\xb1"}},  // no lead bytes
        {"UTF-8", "aあ😀", {"a", "あ", "😀"}},
        {"UTF-8", "\xff\xc0\xaf\xe3\x81", {"\xff", "\xc0", "\xaf", "\xe3", "\x81"}},
        {"UTF-8", "\xed\xa0\x80", {"\xed", "\xa0", "\x80"}},  // an encoded surrogate is no character
        {"EUC-KR", "\xc7\xd1\x41\xc7", {"\xc7\xd1", "A", "\xc7"}},
        {"EUC-KR", "\xc7\x41", {"\xc7", "A"}},  // a lead byte without its trail
        {"EUC-JP", "\x8f\xb0\xa1\xa4\xa2\x61", {"\x8f\xb0\xa1", "\xa4\xa2", "a"}},
        {"GBK", "\x81\x40\x31", {"\x81\x40", "1"}},
        {"CP1252", "\xe9\x80", {"\xe9", "\x80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + AnsiToUtf8(c.text));
        lf::core::CodePageInUse scope(c.codePage);
        EXPECT_EQ(AnsiCharacters(c.text), c.characters);
        EXPECT_EQ(AnsiCharacterCodes(c.text).size(), c.characters.size());
    }
}

// Two runs in one process, each on its own thread, each with its own code page: the same bytes read
// as each run's characters, and the thread that started them keeps its own.
TEST(CodePage, EachThreadsRunKeepsItsOwnCodePage) {
    const std::string bytes = "\xa4\xa2";  // EUC-JP あ; CP932 two half-width katakana
    lf::core::CodePageInUse outer("UTF-8");
    std::string eucJp, cp932, eucJpLeads, cp932Leads;
    std::atomic<int> inForce = 0;
    auto run = [&](const char* codePage, std::string& text, std::string& characters) {
        CodePageInUse inUse(codePage);
        // Both code pages are in force before either thread converts.
        ++inForce;
        while (inForce.load() < 2) std::this_thread::yield();
        for (int i = 0; i < 200; ++i) text = AnsiToUtf8(bytes);
        characters = std::to_string(AnsiCharacters(bytes).size());
    };
    std::thread first(run, "EUC-JP", std::ref(eucJp), std::ref(eucJpLeads));
    std::thread second(run, "CP932", std::ref(cp932), std::ref(cp932Leads));
    first.join();
    second.join();
    EXPECT_EQ(eucJp, "あ");
    EXPECT_EQ(eucJpLeads, "1");
    EXPECT_EQ(cp932, "､｢");
    EXPECT_EQ(cp932Leads, "2");
    EXPECT_EQ(CodePageName(), "UTF-8");
}

TEST(CodePage, CharacterCodesAndBack) {
    struct Case {
        const char* codePage;
        std::string text;
        std::u32string codes;
    };
    const Case cases[] = {
        {"CP932", "A\x82\xa0\x81", {0x41, 0x82a0, 0x81}},
        {"UTF-8", "Aあ😀\xff", {0x41, 0x3042, 0x1f600, 0xdcff}},
        {"EUC-JP", "\x8f\xb0\xa1\xa4\xa2", {0x8fb0a1, 0xa4a2}},
        {"EUC-KR", "\xc7\xd1\x41", {0xc7d1, 0x41}},
        {"CP1252", "\xe9", {0xe9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + AnsiToUtf8(c.text));
        lf::core::CodePageInUse scope(c.codePage);
        EXPECT_EQ(AnsiCharacterCodes(c.text), c.codes);
    }

    struct Back {
        const char* codePage;
        char32_t code;
        const char* ansi;  // nullptr: the code is no character
    };
    const Back backs[] = {
        {"CP932", 0x41, "A"},           {"CP932", 0x82a0, "\x82\xa0"},
        {"CP932", 0x813f, nullptr},  // 0x3F is no trail byte
        {"CP932", 0x8540, nullptr},  // a lead byte, but no character
        {"CP932", 0x81, nullptr},    // a lead byte alone
        {"CP932", 0x82a0a0, nullptr},   {"UTF-8", 0x3041, "ぁ"},
        {"UTF-8", 0x1f600, "😀"},        {"UTF-8", 0xdcff, nullptr},
        {"UTF-8", 0x110000, nullptr},   {"EUC-JP", 0x8fb0a1, "\x8f\xb0\xa1"},
        {"EUC-KR", 0xc7d1, "\xc7\xd1"}, {"EUC-KR", 0xc741, nullptr},  // two characters' worth, not one
    };
    for (const Back& b : backs) {
        SCOPED_TRACE(std::string(b.codePage) + " " + std::to_string(b.code));
        lf::core::CodePageInUse scope(b.codePage);
        std::string out = "unchanged";
        EXPECT_EQ(AnsiFromCode(b.code, out), b.ansi != nullptr);
        EXPECT_EQ(out, b.ansi ? b.ansi : "unchanged");
    }
}

}  // namespace
}  // namespace lf::core
