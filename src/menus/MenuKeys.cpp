#include "menus/MenuKeys.h"

#include "core/Keys.h"
#include "state/Checked.h"

namespace lf::menus {

bool RepeatKey(state::Engine& e, int key, int delay) {
    bool down = core::IsKeyDown(e, key);
    int32_t& wait = core::KeyWaitOf(e, key);
    if (!down || wait >= e.FrameCount) return false;
    wait = state::To32(static_cast<long long>(e.FrameCount) + delay);
    return true;
}

bool ArmedAcceptReleased(state::Engine& e) {
    bool down = core::IsKeyDown(e, e.KeyJump);
    int32_t& wait = core::KeyWaitOf(e, e.KeyJump);
    if (down && wait < e.FrameCount) wait = 1;
    // A second query: a tap that came and went between two frames is seen down by the first and up
    // by this one, so it acts at once.
    bool upNow = !core::IsKeyDown(e, e.KeyJump);
    return wait == 1 && upNow;
}

}  // namespace lf::menus
