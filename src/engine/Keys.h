// Key queries and the repeat table KeyWait.
#pragma once
#include "state/Engine.h"

namespace lf::engine {

bool IsKeyDown(state::Engine& e, int key);
// Release reset: a key that is up gets its entry set to the current frame.
void ResetKeyWait(state::Engine& e, int key);
// Clears the press latches of the eight configured keys.
void FlushKeys(state::Engine& e);
// KeyWait entry of a key setting, range-checked (codes outside the table fail the frame).
int32_t& KeyWaitOf(state::Engine& e, int key);

}  // namespace lf::engine
