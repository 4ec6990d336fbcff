/*
 * Answers key queries through the engine's keyboard and keeps a frame number per key code in
 * KeyWait.
 */
#include "engine/Keys.h"

#include "state/Checked.h"

namespace lf::engine {

bool IsKeyDown(state::Engine& e, int key) {
    // Without a keyboard each key reads as up, so ResetKeyWait stamps its entry.
    if (!e.io.keyboard) return false;
    return e.io.keyboard->Query(key);
}

int32_t& KeyWaitOf(state::Engine& e, int key) {
    if (key < 0 || key >= state::KeyWaitSize)
        throw state::Failure("key code " + std::to_string(key) + " outside the key repeat table");
    return e.KeyWait[static_cast<size_t>(key)];
}

void ResetKeyWait(state::Engine& e, int key) {
    uint8_t code = state::ToByte(key);  // the 16-bit setting narrowed to its 8-bit code
    if (!IsKeyDown(e, code)) e.KeyWait[static_cast<size_t>(code)] = e.Loop.FrameCount;
}

void FlushKeys(state::Engine& e) {
    // Only the query's side effect on the latch matters; its answer is dropped.
    for (int key : e.Settings.Keys) IsKeyDown(e, key);
}

}  // namespace lf::engine
