/*
 * Pins down how a reader splits comma-separated text into strings, numbers, booleans and whole
 * lines, and which line a failure names. Reading moves forward only, and the item and line calls
 * share one position, so the order of calls in a test decides what each of them sees. The first
 * tests give the reader its whole text and compare with written-out results. The later ones feed
 * it through `Pieces`, a few bytes at a time, and mostly compare with what a whole read gives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/ItemReader.h"

using lf::game::ItemReader;
using lf::game::ReadFailure;

namespace {

// `count` must not exceed the items in `data`: reading past the end throws, which would fail the
// test.
std::vector<std::string> Texts(const std::string& data, int count) {
    ItemReader reader{std::string(data)};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(reader.ReadText());
    return out;
}

}  // namespace

// Blanks around a plain item are dropped, while quotes keep them along with commas, and anything
// between the closing quote and the separator is skipped. A quote counts only at the start of an
// item: ab"c stays as it is. Separators stand between items, so two commas and a line end make
// three empty items, and a blank line is one empty item.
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
    // Lies outside the range of both types, so it cannot be mistaken for a value that was read.
    constexpr int kFail = 99999;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked on the
    // rounded value, so 254.6 still fits a byte as 255. Text after the digits is ignored, and an
    // item without a number reads as 0 instead of failing.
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
        // A second reader over the same text, because the first has already moved past the item.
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
    // With `true`, an item without a number fails; the same "abc" read as 0 on the line before.
    // The failed item is still used up, so the next call gets -3.
    EXPECT_THROW(reader.ReadNumber(true), ReadFailure);
    EXPECT_EQ(reader.ReadNumber(true), -3);
}

TEST(ItemReader, Booleans) {
    // The words count only in capitals, so #true# reads as false; -1 is true and 0 is false.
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
    // The first ReadLine also took the line end after its text, otherwise this one would return an
    // empty line.
    EXPECT_EQ(comma.ReadLine(), "next");
    EXPECT_TRUE(comma.AtEnd());
    // Ended its line: ReadLine returns the following line.
    for (const char* data : {"a\r\nnext\r\n", "a\nnext\n", "a\rnext\r"}) {
        ItemReader reader{std::string(data)};
        EXPECT_EQ(reader.ReadText(), "a");
        EXPECT_EQ(reader.ReadLine(), "next");
        // The final line end closes "next" and does not open another, empty line.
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
        // Two lines have been read, so the item that is not there would have begun on the third.
        EXPECT_EQ(failure.line, 3);
    }
    // At the end, a line fails just as an item does; an empty string would look like a blank line.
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
        // The item's own line, although reading 300 means going on to the line end behind it.
        EXPECT_EQ(failure.line, 3);
    }
}

TEST(ItemReader, LinesAndLineNumbers) {
    // CR LF, LF and CR each end one line, and the last line needs no end. This reader is built
    // from a stream instead of a string.
    std::istringstream in("one\r\n\r\nthree\nfour\rfive");
    ItemReader reader(in);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three", "four", "five"}));
    EXPECT_EQ(reader.LineNumber(), 5);
}

namespace {

// The text handed over `size` bytes at a time, its lines counted as the reader counts them.
class Pieces : public lf::game::TextPieces {
public:
    // `size` must be at least 1; with 0 every Read would return nothing and the text would never
    // be handed over.
    Pieces(std::string text, size_t size) : text_(std::move(text)), size_(size) {}
    size_t Read(char* out, size_t size) override {
        // The smallest of the room offered, the piece size and what is left: five bytes in pieces
        // of 2 come as 2, 2, 1 and then 0, which marks the end.
        const size_t n = std::min({size, size_, text_.size() - at_});
        text_.copy(out, n, at_);
        at_ += n;
        return n;
    }
    uint64_t TotalBytes() const override { return text_.size(); }
    // Counted over the whole text with a separate reader, so the answer does not depend on how
    // much has been handed over.
    int64_t TotalLines() const override { return ItemReader{std::string(text_)}.LinesAhead(INT64_MAX); }

private:
    std::string text_;
    size_t size_;
    size_t at_ = 0;
};

// Items and lines in turn to the end, each with the line number after it and the lines left.
std::vector<std::string> Walk(ItemReader& reader) {
    std::vector<std::string> seen;
    for (int step = 0; !reader.AtEnd(); ++step) {
        std::string value;
        try {
            value = step % 3 == 2   ? "line:" + reader.ReadLine()
                    : step % 3 == 1 ? std::to_string(reader.ReadInt16())
                                    : "text:" + reader.ReadText();
        } catch (const ReadFailure& failure) {
            // A failure becomes an entry like any other and the walk goes on, so what is read
            // after it is compared too.
            value = std::string("failure:") + failure.what() + "@" + std::to_string(failure.line);
        }
        seen.push_back(value + " #" + std::to_string(reader.LineNumber()) + " ahead " +
                       std::to_string(reader.LinesAhead(1000)));
    }
    return seen;
}

}  // namespace

// A piece may end anywhere: inside an item, between CR and LF, right after a quote. Read in pieces
// of any size, a text gives the items, lines, line numbers and failures it gives whole.
TEST(ItemReader, PiecesReadLikeTheWholeText) {
    // Several texts hold numbers at or just past the 16-bit limits: 40000 and 32768 must fail in
    // pieces exactly as they do whole.
    const std::string texts[] = {
        "a,1,rest\r\nb,2,x\r\n",
        "a\r\n32767\r\nline\r\n\"q,uoted\"  junk,-32768,\r\n",
        "mixed\n7\rcr only\r\n\n\rlf cr\r\n",
        "\"open quote\r\n40000,line\r",
        "  padded  ,  +12  ,tail,x\r\n,,\r\n",
        "end,-32768",
        "end,32768",
        "\r\r\r\n\n\n",
    };
    for (const std::string& text : texts) {
        ItemReader whole{std::string(text)};
        const std::vector<std::string> expected = Walk(whole);
        // Size 1 breaks the text at every possible place; 64 is longer than any of these texts, so
        // it arrives in one piece.
        for (size_t size : {1, 2, 3, 5, 64}) {
            Pieces pieces(text, size);
            ItemReader reader(pieces);
            EXPECT_EQ(Walk(reader), expected) << text << " in pieces of " << size;
        }
    }
}

// A number that ends the text without a line end is read whole, and at the 16-bit limits.
TEST(ItemReader, NumberEndingTheTextInPieces) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"32767", 32767}, {"-32768", -32768}, {"x,+32767", 32767}, {"x,1\r\n-32768", -32768}};
    for (const Case& c : cases) {
        for (size_t size : {1, 2, 100}) {
            Pieces pieces(c.text, size);
            ItemReader reader(pieces);
            // Steps over what stands before the number under test: a comma means a text item comes
            // first, a line feed means another number follows that. For "x,1" and then -32768,
            // both are read away.
            if (std::string(c.text).find(',') != std::string::npos) reader.ReadText();
            if (std::string(c.text).find('\n') != std::string::npos) reader.ReadInt16();
            EXPECT_EQ(reader.ReadInt16(), c.value) << c.text;
            EXPECT_TRUE(reader.AtEnd()) << c.text;
        }
    }
    // One past the upper limit, byte by byte: the digits 3276 alone would fit, so the failure
    // depends on the last one being read before the range is checked.
    Pieces over("1,32768", 1);
    ItemReader reader(over);
    reader.ReadInt16();
    EXPECT_THROW(reader.ReadInt16(), ReadFailure);
}
