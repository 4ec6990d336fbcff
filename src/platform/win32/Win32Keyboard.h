// Keyboard of the Win32 window: the virtual-key codes of WM_KEYDOWN and WM_KEYUP as they come,
// behind the press latch of the key query (down now, or pressed since the previous query of that
// key). A left or right Shift, Ctrl or Alt is both its own code (160 to 165) and the shared one
// (16, 17, 18); the shared one is down while either side is. Game pads (Win32Gamepads) feed the
// same keys, merged with the keyboard's as core/KeysWithPads.h tells.
#pragma once
#include <cstdint>

#include "core/KeysWithPads.h"
#include "platform/Services.h"

namespace lf::platform {

// The code a key message stands for: the message's virtual key, a shared modifier made sided by
// the message's scan code (lParam bits 16 to 23) and extended-key flag (bit 24). 0 for none.
int VirtualKeyOfMessage(uintptr_t wParam, intptr_t lParam);

class Win32Keyboard : public Keyboard {
public:
    bool Query(int virtualKey) override { return keys_.Query(virtualKey); }
    void Inject(int virtualKey, bool down) override { keys_.Key(virtualKey, down); }
    void SetKeyObserver(std::function<void(int, bool)> observer) override { keys_.SetObserver(std::move(observer)); }

    // One WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP or WM_SYSKEYUP.
    void HandleMessage(bool down, uintptr_t wParam, intptr_t lParam);
    // Focus lost: the key-up messages go to another window, so no keyboard key stays down. Pads
    // keep their holds: they are polled whatever has the focus.
    void ReleaseAll() { keys_.ReleaseKeyboard(); }
    // One pad input takes (down) or lets go of a key.
    void PadInput(int virtualKey, bool down) { keys_.PadInput(virtualKey, down); }

private:
    core::KeysWithPads keys_;
};

}  // namespace lf::platform
