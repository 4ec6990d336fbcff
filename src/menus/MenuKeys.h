// The key patterns the menus share: a repeat move of the cursor and the accept armed by a press.
#pragma once
#include "state/Engine.h"

namespace lf::menus {

// Repeat pattern: true (and the key's stamp moved `delay` frames ahead) when `key` is down and
// its stamp has passed.
bool RepeatKey(state::Engine& e, int key, int delay);
// The jump key's stamp while a press waits for its release. Release resets write frame numbers,
// never below 0, so only a press can leave this value (a stamp of 1 would be the release reset of
// frame 1). Below every frame number, it passes every test of the stamp as any old stamp does.
constexpr int32_t JumpArmed = -1;

// Armed pattern of the jump key: a press whose stamp has passed arms it (stamp JumpArmed); true in
// the frame in which an armed key is first seen up again.
bool ArmedAcceptReleased(state::Engine& e);

}  // namespace lf::menus
