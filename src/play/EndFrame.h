/*
 * Runs one frame of the clear, time-over and miss sequences.
 */
#pragma once
#include "state/Engine.h"

namespace lf::play {

void EndFrame(state::Engine& e);

}  // namespace lf::play
