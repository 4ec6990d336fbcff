// Conversion between the ANSI code page of game files, settings and saves, and UTF-8 / UTF-32.
// The core keeps texts as code-page bytes and converts only at the edges.
#pragma once
#include <string>

namespace lf::core {

// The code page in force (iconv name), CP932 unless set otherwise.
void SetCodePage(const std::string& name);
const std::string& CodePageName();
// The conversions pass bytes through unchanged under a name iconv does not know.
bool KnownCodePage(const std::string& name);

std::string AnsiToUtf8(const std::string& ansi);
std::u32string AnsiToUtf32(const std::string& ansi);
// Characters the code page cannot hold become '?'.
std::string Utf8ToAnsi(const std::string& utf8);

// Characters of the text as the code page counts them: a double-byte character is one.
// Each entry is the character's code (a single byte, or lead * 256 + trail).
std::u16string AnsiCharacterCodes(const std::string& ansi);
// Inverse of AnsiCharacterCodes for one code; false when the code is no character of the code page.
bool AnsiFromCode(unsigned code, std::string& out);

}  // namespace lf::core
