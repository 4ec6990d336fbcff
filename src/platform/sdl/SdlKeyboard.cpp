/*
 * Translates SDL keys to virtual key numbers and counts for each how many sources hold it: the
 * keyboard as one, and each pad input as another. Both meet in Take and LetGo, so the latch gets a
 * release only when the last holder lets go. keyboardHeld_ is the keyboard's own share, which
 * tells repeats from first presses and lets ReleaseAll leave the pads' holds alone.
 */
#include "platform/sdl/SdlKeyboard.h"

#include <SDL_events.h>

#include "core/VirtualKeys.h"

namespace lf::platform {

namespace {

namespace vk = core::vk;

// Goes by the key's place on a US keyboard, whatever the layout; 0 means that no virtual key fits.
int ByPosition(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return vk::LetterA + (s - SDL_SCANCODE_A);
    // SDL numbers these scancodes from 1 to 9 with 0 after them, so 0 is a case of its own below,
    // and likewise on the keypad. The key 3 gives Digit0 + 1 + 2.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return vk::Digit0 + 1 + (s - SDL_SCANCODE_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return vk::F1 + (s - SDL_SCANCODE_F1);
    // Other scancodes lie between F12 and F13, so the function keys need two ranges.
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return vk::F13 + (s - SDL_SCANCODE_F13);
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return vk::NumPad0 + 1 + (s - SDL_SCANCODE_KP_1);
    switch (s) {
        case SDL_SCANCODE_0:
            return vk::Digit0;
        case SDL_SCANCODE_BACKSPACE:
            return vk::Backspace;
        case SDL_SCANCODE_TAB:
            return vk::Tab;
        case SDL_SCANCODE_KP_CLEAR:
            return vk::Clear;
        // Both Enter keys become one number and cannot be told apart from here on.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return vk::Enter;
        case SDL_SCANCODE_PAUSE:
            return vk::Pause;
        case SDL_SCANCODE_CAPSLOCK:
            return vk::CapsLock;
        case SDL_SCANCODE_ESCAPE:
            return vk::Escape;
        case SDL_SCANCODE_SPACE:
            return vk::Space;
        case SDL_SCANCODE_PAGEUP:
            return vk::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return vk::PageDown;
        case SDL_SCANCODE_END:
            return vk::End;
        case SDL_SCANCODE_HOME:
            return vk::Home;
        case SDL_SCANCODE_LEFT:
            return vk::Left;
        case SDL_SCANCODE_UP:
            return vk::Up;
        case SDL_SCANCODE_RIGHT:
            return vk::Right;
        case SDL_SCANCODE_DOWN:
            return vk::Down;
        case SDL_SCANCODE_PRINTSCREEN:
            return vk::PrintScreen;
        case SDL_SCANCODE_INSERT:
            return vk::Insert;
        case SDL_SCANCODE_DELETE:
            return vk::Delete;
        case SDL_SCANCODE_LGUI:
            return vk::LeftWin;
        case SDL_SCANCODE_RGUI:
            return vk::RightWin;
        case SDL_SCANCODE_APPLICATION:
            return vk::Menu;
        case SDL_SCANCODE_KP_0:
            return vk::NumPad0;
        case SDL_SCANCODE_KP_MULTIPLY:
            return vk::NumPadMultiply;
        case SDL_SCANCODE_KP_PLUS:
            return vk::NumPadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return vk::NumPadMinus;
        case SDL_SCANCODE_KP_PERIOD:
            return vk::NumPadPeriod;
        case SDL_SCANCODE_KP_DIVIDE:
            return vk::NumPadDivide;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return vk::NumLock;
        case SDL_SCANCODE_SCROLLLOCK:
            return vk::ScrollLock;
        case SDL_SCANCODE_LSHIFT:
            return vk::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return vk::RightShift;
        case SDL_SCANCODE_LCTRL:
            return vk::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return vk::RightCtrl;
        case SDL_SCANCODE_LALT:
            return vk::LeftAlt;
        case SDL_SCANCODE_RALT:
            return vk::RightAlt;
        case SDL_SCANCODE_SEMICOLON:
            return vk::Semicolon;
        case SDL_SCANCODE_EQUALS:
            return vk::Equals;
        case SDL_SCANCODE_COMMA:
            return vk::Comma;
        case SDL_SCANCODE_MINUS:
            return vk::Minus;
        case SDL_SCANCODE_PERIOD:
            return vk::Period;
        case SDL_SCANCODE_SLASH:
            return vk::Slash;
        case SDL_SCANCODE_GRAVE:
            return vk::Grave;
        case SDL_SCANCODE_LEFTBRACKET:
            return vk::LeftBracket;
        case SDL_SCANCODE_BACKSLASH:
            return vk::Backslash;
        case SDL_SCANCODE_RIGHTBRACKET:
            return vk::RightBracket;
        case SDL_SCANCODE_APOSTROPHE:
            return vk::Apostrophe;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return vk::AngleBrackets;
        default:
            return 0;
    }
}

}  // namespace

int VirtualKeyOf(SDL_Keycode keycode, SDL_Scancode scancode) {
    // The layout's letter when it has one (AZERTY's A key is 65 although it sits where Q is).
    if (keycode >= SDLK_a && keycode <= SDLK_z) return vk::LetterA + static_cast<int>(keycode - SDLK_a);
    // Relies on 0 following 9 among the scancodes. The test keeps digits from other keys, such as
    // the keypad, out of the next line; a digit key whose symbol is no digit in the layout falls
    // through to its position.
    bool digitKey = scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
    if (digitKey && keycode >= SDLK_0 && keycode <= SDLK_9) return vk::Digit0 + static_cast<int>(keycode - SDLK_0);
    return ByPosition(scancode);
}

void SdlKeyboard::HandleEvent(const SDL_KeyboardEvent& event) {
    int key = VirtualKeyOf(event.keysym.sym, event.keysym.scancode);
    // 0 is the answer for an unmapped key and must not be recorded as a key.
    if (key != 0) Key(key, event.type == SDL_KEYDOWN);
}

void SdlKeyboard::Key(int virtualKey, bool down) {
    if (!Valid(virtualKey)) return;
    if (down) {
        // A repeat goes to the latch but adds no holder; otherwise the single release at the end
        // could not bring the count back to 0.
        if (keyboardHeld_[virtualKey])
            latch_.Press(virtualKey);  // auto-repeat
        else {
            keyboardHeld_[virtualKey] = true;
            Take(virtualKey);
        }
    } else if (keyboardHeld_[virtualKey]) {
        // Reached only when the keyboard itself holds the key, so a stray release cannot take away
        // a pad's hold.
        keyboardHeld_[virtualKey] = false;
        LetGo(virtualKey);
    }
    // The shared key is down while either side is. With both Shift keys down, letting go of the
    // left one sends the shared key another press, which counts as a repeat; letting go of the
    // right one then releases it. The call goes one level deep as long as the shared key is no
    // sided modifier itself.
    if (const core::SidedModifier* modifier = core::SidedModifierOf(virtualKey))
        Key(modifier->shared, keyboardHeld_[modifier->left] || keyboardHeld_[modifier->right]);
}

// Shared modifiers have their own flag in keyboardHeld_, so this loop releases them like other
// keys and need not go through Key.
void SdlKeyboard::ReleaseAll() {
    for (int key = 0; key < 256; ++key) {
        if (!keyboardHeld_[key]) continue;
        keyboardHeld_[key] = false;
        LetGo(key);
    }
}

// There is no test for repeats here: the caller must pair each press with one release, or the
// count stays up and the key stays down.
void SdlKeyboard::PadInput(int virtualKey, bool down) {
    if (!Valid(virtualKey)) return;
    if (down)
        Take(virtualKey);
    else
        LetGo(virtualKey);
}

// With Space held on the keyboard and by a pad button the count is 2. Letting one go leaves 1 and
// the key stays down; the second brings it to 0 and releases the latch.
void SdlKeyboard::Take(int virtualKey) {
    ++holders_[virtualKey];
    latch_.Press(virtualKey);
}

void SdlKeyboard::LetGo(int virtualKey) {
    // A release without a holder is dropped, so the count cannot fall below 0.
    if (holders_[virtualKey] == 0) return;
    if (--holders_[virtualKey] == 0) latch_.Release(virtualKey);
}

}  // namespace lf::platform
