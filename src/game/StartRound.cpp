#include "game/StartRound.h"

// Placeholder until this unit is built.
namespace lf::game { bool StartRound(state::Engine&, bool) { return false; } }
