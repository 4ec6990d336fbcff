/*
 * Declares the pause screen's frame, which leaves by setting Loop.Mode.
 */
#pragma once
#include "state/Engine.h"

namespace lf::menus {

void PauseFrame(state::Engine& e);

}  // namespace lf::menus
