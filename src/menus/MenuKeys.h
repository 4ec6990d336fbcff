// The key patterns the menus share: a repeat move of the cursor and the accept armed by a press.
#pragma once
#include "state/Engine.h"

namespace lf::menus {

// Repeat pattern: true (and the key's stamp moved `delay` frames ahead) when `key` is down and
// its stamp has passed.
bool RepeatKey(state::Engine& e, int key, int delay);
// Armed pattern of the jump key: a press whose stamp has passed arms it (stamp 1); true in the
// frame in which an armed key is first seen up again.
bool ArmedAcceptReleased(state::Engine& e);

}  // namespace lf::menus
