// The key query's state in a window with game pads: the keyboard's held keys (HeldKeys) and the
// pads' inputs, each input that holds a key counted, over one press latch. A key is down while
// the keyboard or any pad input holds it, so letting go of one leaves it down while another still
// holds it; a press of any of them latches, and a recording hears one press and one release.
#pragma once
#include <array>
#include <functional>
#include <utility>

#include "core/HeldKeys.h"
#include "core/KeyLatch.h"

namespace lf::core {

class KeysWithPads {
public:
    bool Query(int virtualKey) { return latch_.Query(virtualKey); }
    void SetObserver(std::function<void(int, bool)> observer) { latch_.SetObserver(std::move(observer)); }

    // One key event of the keyboard.
    void Key(int virtualKey, bool down) { keyboard_.Key(virtualKey, down); }
    // Focus lost: the keyboard's key-up events will not come, so no keyboard key stays down. Pads
    // keep their holds: their releases still come.
    void ReleaseKeyboard() { keyboard_.ReleaseAll(); }
    // One pad input takes (down) or lets go of a key.
    void PadInput(int virtualKey, bool down) {
        if (virtualKey < 0 || virtualKey >= 256) return;
        int& holders = padHolders_[static_cast<size_t>(virtualKey)];
        if (down) {
            ++holders;
            latch_.Press(virtualKey);
        } else if (holders > 0 && --holders == 0 && !keyboard_.IsHeld(virtualKey)) {
            latch_.Release(virtualKey);
        }
    }

private:
    bool PadHolds(int virtualKey) const { return padHolders_[static_cast<size_t>(virtualKey)] > 0; }

    KeyLatch latch_;
    std::array<int, 256> padHolders_{};  // pad inputs holding each key
    HeldKeys keyboard_{latch_, [this](int virtualKey) { return PadHolds(virtualKey); }};
};

}  // namespace lf::core
