#pragma once
#include "state/Engine.h"

namespace lf::play {

// Cell value under a map pixel; throws Failure outside the grid.
inline int16_t CellAt(const state::Engine& e, int px, int py) { return state::MapCell(e, py / 32, px / 32); }
void MovePlayer(state::Engine& e, bool controlled);

}  // namespace lf::play
