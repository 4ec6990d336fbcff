// The menu of the end-of-round sequence: "ReStart", "Load" and "Return Main".
#pragma once
#include "state/Engine.h"

namespace lf::menus {

// Cursor moves and the accepted choice; "Load" is skipped while no save exists.
void EndMenuKeys(state::Engine& e);
// Draws the menu in full colours, or as the next frame of its fade out of the band colour
// (which advances FadeStep).
void DrawEndMenu(state::Engine& e, bool fullColours);

}  // namespace lf::menus
