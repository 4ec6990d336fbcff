// Letter case as the games' file systems and command texts ignore it: only A-Z and a-z fold, so
// the bytes of double-byte characters in a code-page text are never touched.
#pragma once
#include <string>

namespace lf::core {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

}  // namespace lf::core
