// Checks on the words and characters of a game file that its read values no longer show: a header
// that borrowed items from the map, a time limit that read as something else, map rows cut short,
// cells that are no numbers.
#pragma once
#include <string>
#include <vector>

#include "game/GameCheck.h"
#include "game/GameFile.h"

namespace lf::game {

// `ansiText` is the file as the loader reads it (decoded to the code page). `parsed` is the game as
// read, or null when the file failed to read: then only the header is looked at.
void CheckGameText(const std::string& ansiText, const ParsedGame* parsed, std::vector<CheckFinding>& out);

}  // namespace lf::game
