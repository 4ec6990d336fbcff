/*
 * Declares a function that works on the engine passed by reference.
 */
#pragma once
#include "state/Engine.h"

namespace lf::menus {

void OptionFrame(state::Engine& e);

}  // namespace lf::menus
