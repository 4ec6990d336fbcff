// What a file or folder dropped onto the window opens.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::game {

// The game file to load for a drop: a folder opens its first `.lfa` file by name (letter case
// ignored in the extension, byte order of the names); any other path, and a folder without one,
// is loaded as it is, so the loader's own box tells what is wrong with it.
std::string GameFileOfDrop(platform::FileSystem& files, const std::string& dropped);

}  // namespace lf::game
