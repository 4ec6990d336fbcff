/*
 * Declares the title menu's frame, which acts on keys, then draws.
 */
#pragma once
#include "state/Engine.h"

namespace lf::menus {

void TitleFrame(state::Engine& e);

}  // namespace lf::menus
