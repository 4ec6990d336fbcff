/*
 * Runs one frame of play: input, movement, outcome, clock, drawing.
 */
#pragma once
#include "state/Engine.h"

namespace lf::play {

void PlayFrame(state::Engine& e);

}  // namespace lf::play
