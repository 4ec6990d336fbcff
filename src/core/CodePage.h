// Conversion between the ANSI code page of game files, settings and saves, and UTF-8 / UTF-32.
// The core keeps texts as code-page bytes and converts only at the edges.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lf::core {

// The code page in force on the calling thread (iconv name), CP932 unless set otherwise. A run
// holds a CodePageInUse for its code page, so runs on other threads keep theirs.
void SetCodePage(const std::string& name);
const std::string& CodePageName();

// Puts a code page in force on this thread for the object's life, then the previous one back.
class CodePageInUse {
public:
    explicit CodePageInUse(const std::string& name);
    ~CodePageInUse();
    CodePageInUse(const CodePageInUse&) = delete;
    CodePageInUse& operator=(const CodePageInUse&) = delete;

private:
    std::string previous_;
};
// A code page the program can hold its texts in: one iconv knows (the conversions pass bytes
// through unchanged under a name it does not) in which every printable ASCII byte, CR and LF is
// that character by itself, as the game files, settings and saves need. UTF-16, UTF-32 and EBCDIC
// code pages are not; ISO-2022-JP, whose escape byte begins longer sequences, is.
bool KnownCodePage(const std::string& name);

// Length of the well-formed UTF-8 sequence at `at` (no overlong forms, surrogates or code points
// above U+10FFFF), 0 when the bytes there are none.
size_t Utf8SequenceLength(std::string_view text, size_t at);
// Every byte belongs to a well-formed UTF-8 sequence.
bool IsUtf8(std::string_view text);

std::string AnsiToUtf8(const std::string& ansi);
std::u32string AnsiToUtf32(const std::string& ansi);
// Every character of the UTF-8 text has a character in the code page in force.
bool FitsCodePage(const std::string& utf8);
// Each character the code page cannot hold becomes one '?' (so does each byte that is no UTF-8).
std::string Utf8ToAnsi(std::string_view utf8);

// The characters of code-page text in order, each as its bytes; together they are the text.
// Shift-JIS (CP932 and its aliases): 0x81-0x9F and 0xE0-0xFC lead a two-byte character whatever
// the trail byte, even where no character is defined for the pair; a lead byte ending the text
// stands alone. UTF-8: a well-formed sequence is one character. Other code pages: a character
// is as many bytes as iconv takes for it. A byte that starts no character is one by itself.
std::vector<std::string> AnsiCharacters(const std::string& ansi);

// Every byte below 0x80 is a character by itself in the code page in force, its code the byte
// (false for code pages such as ISO-2022-JP, where an ASCII byte may begin a longer sequence).
bool AsciiBytesStandAlone();

// Each character's code: its bytes read as one big-endian number (a single byte, or lead * 256 +
// trail), except under UTF-8, where it is the Unicode code point, and a byte that is no UTF-8 is
// 0xDC00 + the byte (a lone surrogate, which no character has).
std::u32string AnsiCharacterCodes(const std::string& ansi);
// Inverse of AnsiCharacterCodes for one code; false when the code is no character of the code page.
bool AnsiFromCode(char32_t code, std::string& out);

}  // namespace lf::core
