#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "game/ItemReader.h"

using lf::game::ItemReader;
using lf::game::ReadFailure;

namespace {

std::vector<std::string> Texts(const std::string& data, int count) {
    ItemReader reader{std::string(data)};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(reader.ReadText());
    return out;
}

}  // namespace

TEST(ItemReader, TextItemSyntax) {
    struct Case {
        const char* data;
        int count;
        std::vector<std::string> items;
    } cases[] = {
        {"a,b,c\r\n", 3, {"a", "b", "c"}},
        {"a\r\nb\r\nc\r\n", 3, {"a", "b", "c"}},
        {"a,b\r\nc", 3, {"a", "b", "c"}},
        {"  a  ,\tb\t\r\n", 2, {"a", "b"}},
        {"\"x, y\",z\r\n", 2, {"x, y", "z"}},
        {"x, y,z\r\n", 3, {"x", "y", "z"}},
        {"\" padded \"  ignored,next\r\n", 2, {" padded ", "next"}},
        {"a\r\n\r\nc\r\n", 3, {"a", "", "c"}},
        {",,\r\n", 3, {"", "", ""}},
        {"a\rb\nc", 3, {"a", "b", "c"}},
        {"ab\"c,d\r\n", 2, {"ab\"c", "d"}},
        // A quote left open ends at the line end rather than running on.
        {"\"open\r\nnext\r\n", 2, {"open", "next"}},
        // Code-page bytes pass through unchanged.
        {"\x83\x51\x81\x5B\x83\x80,x\r\n", 2, {"\x83\x51\x81\x5B\x83\x80", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Texts(c.data, c.count), c.items) << c.data;
}

TEST(ItemReader, NumericTargets) {
    struct Case {
        const char* item;
        int int16;  // expected ReadInt16, or kFail
        int byte;   // expected ReadByte, or kFail
    };
    constexpr int kFail = 99999;
    Case cases[] = {
        {"0", 0, 0},
        {"255", 255, 255},
        {"256", 256, kFail},
        {"-1", -1, kFail},
        {"+7", 7, 7},
        {"32767", 32767, kFail},
        {"-32768", -32768, kFail},
        {"32768", kFail, kFail},
        {"-32769", kFail, kFail},
        {"abc", 0, 0},
        {"", 0, 0},
        {"12x", 12, 12},
        {" 42 ", 42, 42},
        {"2.5", 2, 2},
        {"3.5", 4, 4},
        {"-0.5", 0, 0},
        {"254.6", 255, 255},
        {"\"17\"", 17, 17},
        {"99999999999999999999999999", kFail, kFail},
    };
    for (const auto& c : cases) {
        std::string data = std::string(c.item) + "\r\n";
        ItemReader a{std::string(data)};
        if (c.int16 == kFail)
            EXPECT_THROW(a.ReadInt16(), ReadFailure) << c.item;
        else
            EXPECT_EQ(a.ReadInt16(), c.int16) << c.item;
        ItemReader b{std::string(data)};
        if (c.byte == kFail)
            EXPECT_THROW(b.ReadByte(), ReadFailure) << c.item;
        else
            EXPECT_EQ(b.ReadByte(), c.byte) << c.item;
    }
}

TEST(ItemReader, NumberNotLimitedTo16Bits) {
    ItemReader reader{std::string("100000,abc,abc,-3\r\n")};
    EXPECT_EQ(reader.ReadNumber(), 100000);
    EXPECT_EQ(reader.ReadNumber(), 0);
    EXPECT_THROW(reader.ReadNumber(true), ReadFailure);
    EXPECT_EQ(reader.ReadNumber(true), -3);
}

TEST(ItemReader, Booleans) {
    ItemReader reader{std::string("#TRUE#,#FALSE#,-1,0,#true#\r\n")};
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
}

TEST(ItemReader, SeparatorAfterLastItemIsConsumed) {
    // Ended at a comma: ReadLine returns the rest of the same line.
    ItemReader comma{std::string("a,rest of line\r\nnext\r\n")};
    EXPECT_EQ(comma.ReadText(), "a");
    EXPECT_EQ(comma.ReadLine(), "rest of line");
    EXPECT_EQ(comma.ReadLine(), "next");
    EXPECT_TRUE(comma.AtEnd());
    // Ended its line: ReadLine returns the following line.
    for (const char* data : {"a\r\nnext\r\n", "a\nnext\n", "a\rnext\r"}) {
        ItemReader reader{std::string(data)};
        EXPECT_EQ(reader.ReadText(), "a");
        EXPECT_EQ(reader.ReadLine(), "next");
        EXPECT_TRUE(reader.AtEnd()) << data;
    }
}

TEST(ItemReader, EndOfFileFailsWithLineNumber) {
    ItemReader reader{std::string("a\r\nb\r\n")};
    reader.ReadText();
    reader.ReadText();
    try {
        reader.ReadText();
        FAIL() << "no failure at the end of the file";
    } catch (const ReadFailure& failure) {
        EXPECT_EQ(failure.line, 3);
    }
    EXPECT_THROW(reader.ReadLine(), ReadFailure);
}

TEST(ItemReader, FailureNamesTheItemsLine) {
    ItemReader reader{std::string("1\r\n2\r\n300\r\n")};
    reader.ReadByte();
    reader.ReadByte();
    try {
        reader.ReadByte();
        FAIL() << "300 accepted as a byte";
    } catch (const ReadFailure& failure) {
        EXPECT_EQ(failure.line, 3);
    }
}

TEST(ItemReader, LinesAndLineNumbers) {
    std::istringstream in("one\r\n\r\nthree\nfour\rfive");
    ItemReader reader(in);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three", "four", "five"}));
    EXPECT_EQ(reader.LineNumber(), 5);
}
