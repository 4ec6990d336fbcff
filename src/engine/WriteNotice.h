// Telling the player that the save file or the settings file could not be written.
#pragma once
#include <string>

#include "state/Engine.h"

namespace lf::engine {

enum class WrittenFile { Save, Settings };

// Once per run and kind: a warning box naming the path and the reason while the window is open
// (or when there is no window), and one line on stderr. Later failures of the same kind tell
// nothing: a held save key fails in every frame. `path` and `reason` are UTF-8.
void TellFailedWrite(state::Engine& e, WrittenFile kind, const std::string& path, const std::string& reason);

}  // namespace lf::engine
