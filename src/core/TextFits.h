// Whether a text is valid in an encoding, for texts whose encoding is chosen when they are stored.
#pragma once
#include <string>

namespace lf::core {

// Every character of the UTF-8 text has a character in the code page in force.
bool FitsCodePage(const std::string& utf8);
bool IsUtf8Text(const std::string& bytes);

}  // namespace lf::core
