// Keyboard of the SDL window, answered by Windows virtual-key numbers (the numbers stored in the
// settings file, named in core/VirtualKeys.h).
//
// Mapping: a key that gives a Latin letter in the current layout is that letter (the key labelled
// A is 65, as on Windows); letter keys of other scripts, and digit keys that the layout does not
// give a digit (AZERTY's top row), count by position. Every other key (arrows, keypad, punctuation,
// F-keys, modifiers) is taken by position, punctuation as on a US keyboard. A left or right Shift,
// Ctrl or Alt is both its own code (160 to 165) and the shared one (16, 17, 18); the shared one is
// down while either side is.
//
// Gamepads feed the same keys (SdlGamepads), merged with the keyboard's as core/KeysWithPads.h
// tells: a key is down while the keyboard or any pad input holds it.
#pragma once
#include <SDL_events.h>

#include "core/KeysWithPads.h"
#include "platform/Services.h"

namespace lf::platform {

// 0 when the key has no virtual-key number.
int VirtualKeyOf(SDL_Keycode keycode, SDL_Scancode scancode);

class SdlKeyboard : public Keyboard {
public:
    bool Query(int virtualKey) override { return keys_.Query(virtualKey); }
    void Inject(int virtualKey, bool down) override { keys_.Key(virtualKey, down); }
    void SetKeyObserver(std::function<void(int, bool)> observer) override { keys_.SetObserver(std::move(observer)); }

    void HandleEvent(const SDL_KeyboardEvent& event);
    // Focus lost: the key-up events will not come, so no keyboard key stays down. Pads keep
    // their holds: their events still come.
    void ReleaseAll() { keys_.ReleaseKeyboard(); }
    // One pad input takes (down) or lets go of a key.
    void PadInput(int virtualKey, bool down) { keys_.PadInput(virtualKey, down); }

private:
    core::KeysWithPads keys_;
};

}  // namespace lf::platform
