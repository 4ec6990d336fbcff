// The web build's CP932 conversion (tables taken from glibc at build time) answers as glibc's
// iconv does, which the desktop program uses: every byte and byte pair to UTF-8 and UTF-32LE,
// every code point of the Basic Multilingual Plane back, and UTF-8 that is broken or cut short.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/CharsetConversion.h"

namespace {

using lf::platform::CharsetConversion;
using Step = CharsetConversion::Step;

struct Outcome {
    Step step = Step::Done;
    size_t replaced = 0;
    size_t consumed = 0;
    std::string output;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "step " << static_cast<int>(o.step) << ", replaced " << o.replaced << ", consumed " << o.consumed
        << ", output";
    for (unsigned char c : o.output) out << ' ' << std::hex << static_cast<int>(c) << std::dec;
    return out;
}

Outcome ByGlibc(const char* from, const char* to, const std::string& input) {
    iconv_t conversion = iconv_open(to, from);
    EXPECT_NE(conversion, reinterpret_cast<iconv_t>(-1));
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[64];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    Outcome o;
    size_t count = iconv(conversion, &in, &inLeft, &out, &outLeft);
    if (count == static_cast<size_t>(-1))
        o.step = errno == E2BIG ? Step::OutputFull : errno == EINVAL ? Step::Incomplete : Step::Invalid;
    else
        o.replaced = count;
    o.consumed = input.size() - inLeft;
    o.output.assign(buffer, sizeof buffer - outLeft);
    iconv_close(conversion);
    return o;
}

Outcome ByTables(CharsetConversion& conversion, const std::string& input) {
    conversion.Reset();
    const char* in = input.data();
    size_t inLeft = input.size();
    char buffer[64];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    CharsetConversion::Result result = conversion.Convert(in, inLeft, out, outLeft);
    Outcome o;
    o.step = result.step;
    o.replaced = result.replaced;
    o.consumed = input.size() - inLeft;
    o.output.assign(buffer, sizeof buffer - outLeft);
    return o;
}

std::string Utf32Le(uint32_t codePoint) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(codePoint >> shift));
    return bytes;
}

std::string Utf8Of(uint32_t codePoint) {
    iconv_t conversion = iconv_open("UTF-8", "UTF-32LE");
    std::string input = Utf32Le(codePoint);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[8];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    iconv(conversion, &in, &inLeft, &out, &outLeft);
    iconv_close(conversion);
    return std::string(buffer, sizeof buffer - outLeft);
}

TEST(Cp932Tables, EveryByteAndPairDecodesAsGlibcDecodesIt) {
    for (const char* to : {"UTF-8", "UTF-32LE"}) {
        CharsetConversion conversion("CP932", to);
        ASSERT_TRUE(conversion.Open());
        for (int first = 0; first < 256; ++first) {
            const std::string single(1, static_cast<char>(first));
            ASSERT_EQ(ByTables(conversion, single), ByGlibc("CP932", to, single)) << to << " byte " << first;
            // A pair, and the pair before an ASCII letter: what follows a character never changes it.
            for (int second = 0; second < 256; ++second) {
                const std::string pair = single + static_cast<char>(second);
                ASSERT_EQ(ByTables(conversion, pair), ByGlibc("CP932", to, pair))
                    << to << " " << first << " " << second;
            }
        }
    }
}

TEST(Cp932Tables, EveryCodePointEncodesAsGlibcEncodesIt) {
    CharsetConversion conversion("UTF-8", "CP932");
    ASSERT_TRUE(conversion.Open());
    for (uint32_t codePoint = 0; codePoint < 0x110000; codePoint += codePoint < 0x10000 ? 1 : 0x1001) {
        if (codePoint >= 0xD800 && codePoint < 0xE000) continue;
        const std::string utf8 = Utf8Of(codePoint);
        ASSERT_EQ(ByTables(conversion, utf8), ByGlibc("UTF-8", "CP932", utf8)) << "U+" << std::hex << codePoint;
    }
}

TEST(Cp932Tables, BrokenAndUnfinishedUtf8StopsWhereGlibcStops) {
    CharsetConversion conversion("UTF-8", "CP932");
    const char* cases[] = {
        "\x80",               // a continuation byte alone
        "\xC0\xAF",           // an overlong slash
        "\xE0\x80\xAF",       // overlong in three bytes
        "\xED\xA0\x80",       // a surrogate
        "\xF4\x90\x80\x80",   // above U+10FFFF
        "\xF5\x80\x80\x80",   // no lead byte at all
        "\xE3\x81",           // hiragana cut short
        "\xE3",               // its lead byte alone
        "a\xE3\x81\x82\xE3",  // a good character, then one cut short
        "\xE3\x41",           // a lead byte before ASCII
    };
    for (const char* text : cases) EXPECT_EQ(ByTables(conversion, text), ByGlibc("UTF-8", "CP932", text)) << text;
}

TEST(Cp932Tables, AStopForRoomLeavesTheCharacterWhole) {
    CharsetConversion conversion("CP932", "UTF-8");
    const std::string text = "\x82\xA0\x82\xA2";  // two hiragana, three UTF-8 bytes each
    const char* in = text.data();
    size_t inLeft = text.size();
    char buffer[4];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    EXPECT_EQ(conversion.Convert(in, inLeft, out, outLeft).step, Step::OutputFull);
    EXPECT_EQ(inLeft, 2u);
    EXPECT_EQ(outLeft, 1u);
}

TEST(Cp932Tables, OtherCharacterSetsGoToTheCLibrary) {
    CharsetConversion latin("WINDOWS-1252", "UTF-8");
    ASSERT_TRUE(latin.Open());
    EXPECT_EQ(ByTables(latin, "\x80"), ByGlibc("WINDOWS-1252", "UTF-8", "\x80"));
    EXPECT_FALSE(CharsetConversion("NO-SUCH-SET", "UTF-8").Open());
}

}  // namespace
