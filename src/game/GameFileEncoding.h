// Which encoding a game file's bytes are read in, and their text in the code page in force.
#pragma once
#include <string>
#include <string_view>

namespace lf::game {

enum class GameFileEncoding {
    CodePage,         // read as the code page: ASCII only, valid only there, valid nowhere, or the code page is UTF-8
    Ambiguous,        // valid UTF-8 and valid in the code page: read as the code page, as files always were
    Utf8WithMark,     // starts with the UTF-8 byte-order mark
    Utf8WithoutMark,  // valid UTF-8 with non-ASCII bytes that the code page cannot read
};

struct EncodingDecision {
    GameFileEncoding encoding = GameFileEncoding::CodePage;
    int firstNonAsciiLine = 0;  // 1-based line of the first byte above 0x7F; 0 when there is none
};

// The one rule for LoadGame and check alike. Files valid in the code page keep reading as it, so
// every game that loaded before loads byte for byte the same.
EncodingDecision DetectGameFileEncoding(std::string_view bytes, const std::string& codePage);

// The parts of the rule a reader can learn in one pass over the bytes.
size_t FirstHighByte(std::string_view bytes);  // npos when every byte is ASCII
bool StartsWithUtf8Mark(std::string_view bytes);
// True when the file reads in the code page whatever the code page's own verdict on it: no mark,
// and only ASCII, or a UTF-8 code page, or bytes that are no UTF-8 (`utf8`).
bool ReadInCodePageOnly(bool mark, bool nonAscii, bool utf8, const std::string& codePage);

// Strict: every byte sequence must be a character of the code page (iconv name).
bool IsValidInCodePage(std::string_view bytes, const std::string& codePage);
bool IsUtf8CodePage(const std::string& codePage);

struct DecodedGameFile {
    std::string text;  // code-page bytes
    EncodingDecision decision;
};

// Utf8WithMark and Utf8WithoutMark: the text is converted to the code page.
bool IsConvertedFromUtf8(GameFileEncoding encoding);
// UTF-8 bytes, without a leading mark, in the code page in force ('?' for what it cannot hold).
std::string GameTextFromUtf8(std::string_view bytes);

// Under the code page in force. UTF-8 text loses its mark and is converted to the code page;
// characters the code page cannot hold become '?'.
DecodedGameFile DecodeGameFile(std::string bytes);

}  // namespace lf::game
