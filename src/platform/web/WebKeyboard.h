// Keys of the page: the browser's key events as virtual-key codes, with the SDL keyboard's rules
// (auto-repeat presses again, a sided modifier holds its shared code, blur lets every key go).
// No browser call here, so the mapping builds and is tested on the desktop too.
#pragma once
#include <string_view>

#include "core/HeldKeys.h"
#include "core/KeyLatch.h"
#include "platform/Services.h"

namespace lf::platform {

// The virtual key of a KeyboardEvent: the layout's letter or top-row digit from `key` when it is
// one, else the key's place from `code` ("ArrowLeft", "KeyQ", "Numpad3"); 0 for a key we do not use.
int VirtualKeyOfWebKey(std::string_view code, std::string_view key);

class WebKeyboard : public Keyboard {
public:
    bool Query(int virtualKey) override { return latch_.Query(virtualKey); }
    void Inject(int virtualKey, bool down) override;
    void SetKeyObserver(std::function<void(int, bool)> observer) override { latch_.SetObserver(std::move(observer)); }

    // A key event of the page (an auto-repeat is one more key-down).
    void KeyEvent(int virtualKey, bool down) { keys_.Key(virtualKey, down); }
    // The page lost focus: its key-up events will not come.
    void ReleaseAll() { keys_.ReleaseAll(); }
    bool IsDown(int virtualKey) const { return latch_.IsDown(virtualKey); }

private:
    core::KeyLatch latch_;
    core::HeldKeys keys_{latch_};
};

}  // namespace lf::platform
