// Making a game file the loaded game.
#pragma once
#include <string>

#include "state/Engine.h"

namespace lf::game {

// Loads the game at `path` (ANSI bytes), or asks with the open-file dialog when it is empty.
// Any failure is reported in the warning box and leaves the loaded game as it was.
void LoadGame(state::Engine& e, const std::string& path);
// The open-file dialog; an empty text when the user cancels.
std::string ChooseGameFile(state::Engine& e);

}  // namespace lf::game
