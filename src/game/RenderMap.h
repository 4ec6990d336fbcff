// An author's overview of a level: the whole map buffer as one picture.
#pragma once
#include <string>

#include "state/Engine.h"

namespace lf::game {

// The drawable area of the map picture, pixel for pixel. False when it cannot be written.
bool RenderMap(const state::Engine& e, const std::string& pngPath);

}  // namespace lf::game
