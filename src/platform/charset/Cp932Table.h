// CP932 as glibc's iconv has it, through the table cmake/MakeCp932Table.cpp writes from the build
// machine's glibc: the one CP932 of the builds whose C library is not glibc (Windows, the page),
// so a text gives the same bytes in every build.
#pragma once
#include <cstddef>

namespace lf::platform::cp932 {

enum class Status { Ok, Incomplete, Invalid };

struct Character {
    Status status = Status::Invalid;
    char32_t code = 0;
    size_t length = 0;          // bytes taken
    bool irreversible = false;  // glibc counts the mapping irreversible
};
// The character at the start of `in` (`left` bytes, at least one).
Character Decode(const unsigned char* in, size_t left);

struct Encoded {
    size_t length = 0;  // 0: CP932 has no such character
    unsigned char bytes[2] = {};
    bool irreversible = false;
};
Encoded Encode(char32_t code);

}  // namespace lf::platform::cp932
