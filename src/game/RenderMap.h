// An author's overview of a level: the whole map buffer as one picture.
#pragma once
#include <string>

#include "core/Surface.h"
#include "state/Engine.h"

namespace lf::game {

// Frame colours of the object cells in the overview (colour values, red in the low byte).
constexpr uint32_t StartFrameColor = 0x00FF00, GoalFrameColor = 0x00FFFF, BouncerFrameColor = 0x0000FF,
                   WalkerFrameColor = 0xFF00FF;

// The drawable area of the map picture, pixel for pixel. With `objects`, the player's standing
// sprite on the start cell, each bouncer and walker sprite on its cell (as a round starts), and a
// frame of one pixel around each of these cells and each goal cell, in the colours above.
core::Surface MapOverview(const state::Engine& e, bool objects);
// MapOverview as a PNG file. False when it cannot be written.
bool RenderMap(const state::Engine& e, const std::string& pngPath, bool objects = false);

}  // namespace lf::game
