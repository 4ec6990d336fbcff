// The bytes of a game file, read only from a plain file and only as far as a legal game can reach.
#pragma once
#include <cstdint>
#include <string>

#include "game/GameFile.h"
#include "platform/Files.h"

namespace lf::game {

// No legal line needs more: a grid row of 1023 cells is 2046 characters, and a title, a note or a
// file name this long is no name.
constexpr size_t MaxGameLineBytes = size_t{1} << 20;
// The tallest legal map, MaxMapRows rows of MaxMapColumns cells and CR LF each, plus room for the
// header and the extension block: 137 440 000 000 bytes.
constexpr uint64_t MaxGameFileBytes =
    static_cast<uint64_t>(MaxMapRows) * (2 * state::MaxMapColumns + 2) + MaxGameLineBytes;

struct GameFileBytes {
    enum Status { Read, NotOpened, NotRead, TooLarge, LineTooLong } status = NotOpened;
    std::string bytes;  // the whole file when Read
    int line = 0;       // for LineTooLong: the 1-based line that passes MaxGameLineBytes
};

// Checks the kind first, so a FIFO or a device is never opened, and stops at the first line longer
// than MaxGameLineBytes, so one enormous line costs no more than the bound.
GameFileBytes ReadGameFileBytes(platform::FileSystem& files, const std::string& nativePath);

}  // namespace lf::game
