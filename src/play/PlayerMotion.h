#pragma once
#include "state/Engine.h"

namespace lf::play {

// Cell value under a map pixel; throws Failure outside the grid.
int16_t CellAt(const state::Engine& e, int px, int py);
void MovePlayer(state::Engine& e, bool controlled);

}  // namespace lf::play
