#include "game/LoadGame.h"

// Placeholder until this unit is built.
namespace lf::game { void LoadGame(state::Engine&, const std::string&) {} std::string ChooseGameFile(state::Engine&) { return {}; } }
