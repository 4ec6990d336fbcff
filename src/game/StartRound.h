// Preparing a round: enemies back on their spawn cells, the player placed or resumed, music on.
#pragma once
#include "state/Engine.h"

namespace lf::game {

bool StartRound(state::Engine& e, bool resume);

}  // namespace lf::game
