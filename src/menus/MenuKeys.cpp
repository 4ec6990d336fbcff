#include "menus/MenuKeys.h"

#include "engine/Keys.h"
#include "state/Checked.h"

namespace lf::menus {

bool RepeatKey(state::Engine& e, int key, int delay) {
    bool down = engine::IsKeyDown(e, key);
    int32_t& wait = engine::KeyWaitOf(e, key);
    if (!down || wait >= e.Loop.FrameCount) return false;
    wait = state::To32(static_cast<long long>(e.Loop.FrameCount) + delay);
    return true;
}

bool ArmedAcceptReleased(state::Engine& e) {
    bool down = engine::IsKeyDown(e, e.Settings.Keys[state::KeyRole::Jump]);
    int32_t& wait = engine::KeyWaitOf(e, e.Settings.Keys[state::KeyRole::Jump]);
    if (down && wait < e.Loop.FrameCount) wait = JumpArmed;
    // A second query: a tap that came and went between two frames is seen down by the first and up
    // by this one, so it acts at once.
    bool upNow = !engine::IsKeyDown(e, e.Settings.Keys[state::KeyRole::Jump]);
    return wait == JumpArmed && upNow;
}

}  // namespace lf::menus
