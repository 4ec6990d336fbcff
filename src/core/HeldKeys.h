// Keys as a keyboard reports them, one event at a time, over the latch the key query reads: what
// is held, so that a key-up lets go only of a key that went down, and Shift, Ctrl and Alt also held
// under their shared codes (16, 17, 18) while either side is down. A key-down of a key already held
// (an auto-repeat) latches it again, as the desktop window does. Another source may hold the same
// keys (a window's game pads, KeysWithPads): a key it holds stays down when the keyboard lets go of it.
#pragma once
#include <array>
#include <functional>
#include <utility>

#include "core/KeyLatch.h"
#include "core/VirtualKeys.h"

namespace lf::core {

class HeldKeys {
public:
    explicit HeldKeys(KeyLatch& latch, std::function<bool(int virtualKey)> heldElsewhere = {})
        : latch_(latch), heldElsewhere_(std::move(heldElsewhere)) {}

    void Key(int virtualKey, bool down) {
        if (!Valid(virtualKey)) return;
        if (down) {
            held_[virtualKey] = true;
            latch_.Press(virtualKey);
        } else if (held_[virtualKey]) {
            held_[virtualKey] = false;
            LetGo(virtualKey);
        }
        if (const SidedModifier* modifier = SidedModifierOf(virtualKey))
            Key(modifier->shared, held_[modifier->left] || held_[modifier->right]);
    }

    // The window lost focus: the key-up events go elsewhere, so no key stays down.
    void ReleaseAll() {
        for (int key = 0; key < 256; ++key) {
            if (!held_[key]) continue;
            held_[key] = false;
            LetGo(key);
        }
    }

    bool IsHeld(int virtualKey) const { return Valid(virtualKey) && held_[virtualKey]; }

private:
    static bool Valid(int virtualKey) { return virtualKey > 0 && virtualKey < 256; }
    void LetGo(int virtualKey) {
        if (!heldElsewhere_ || !heldElsewhere_(virtualKey)) latch_.Release(virtualKey);
    }

    KeyLatch& latch_;
    std::function<bool(int)> heldElsewhere_;
    std::array<bool, 256> held_{};
};

}  // namespace lf::core
