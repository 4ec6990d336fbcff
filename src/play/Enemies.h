/*
 * Moves bouncers and walkers; contact lets them affect the player.
 */
#pragma once
#include "state/Engine.h"

namespace lf::play {

void MoveBouncers(state::Engine& e, bool contact);
void MoveWalkers(state::Engine& e, bool contact);

}  // namespace lf::play
