/*
 * Translates SDL key events to virtual-key numbers and records them in keys_, the state that
 * Query, Inject and the pads share. VirtualKeyOf tries the layout's Latin letter first, then a
 * digit of the digit row, and last the key's position through the two tables. A key found nowhere
 * becomes 0 and is dropped.
 */
#include "platform/sdl/SdlKeyboard.h"

#include <SDL_events.h>

#include "core/VirtualKeys.h"

namespace lf::platform {

namespace {

namespace vk = core::vk;

// Keys taken by their place: runs of scancodes that follow the virtual keys one to one, then the
// single keys, punctuation as on a US keyboard.
struct ScancodeRun {
    // Both ends belong to the run.
    SDL_Scancode first, last;
    int firstKey;
};
// SDL numbers 0 after 9, in the digit row and on the keypad, while the virtual keys put 0 first;
// both zeros are therefore in Singles.
constexpr ScancodeRun Runs[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, vk::LetterA},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, vk::Digit0 + 1},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, vk::F1},
    {SDL_SCANCODE_F13, SDL_SCANCODE_F24, vk::F13},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, vk::NumPad0 + 1},
};

struct ScancodeKey {
    SDL_Scancode scancode;
    int key;
};
// Several scancodes may share one key, as the two Enter keys do. Shift, Ctrl and Alt give only
// their left or right code here, not the shared one.
constexpr ScancodeKey Singles[] = {
    {SDL_SCANCODE_0, vk::Digit0},
    {SDL_SCANCODE_BACKSPACE, vk::Backspace},
    {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_KP_CLEAR, vk::Clear},
    {SDL_SCANCODE_RETURN, vk::Enter},
    {SDL_SCANCODE_KP_ENTER, vk::Enter},
    {SDL_SCANCODE_PAUSE, vk::Pause},
    {SDL_SCANCODE_CAPSLOCK, vk::CapsLock},
    {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, vk::PageUp},
    {SDL_SCANCODE_PAGEDOWN, vk::PageDown},
    {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},
    {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_PRINTSCREEN, vk::PrintScreen},
    {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_LGUI, vk::LeftWin},
    {SDL_SCANCODE_RGUI, vk::RightWin},
    {SDL_SCANCODE_APPLICATION, vk::Menu},
    {SDL_SCANCODE_KP_0, vk::NumPad0},
    {SDL_SCANCODE_KP_MULTIPLY, vk::NumPadMultiply},
    {SDL_SCANCODE_KP_PLUS, vk::NumPadPlus},
    {SDL_SCANCODE_KP_MINUS, vk::NumPadMinus},
    {SDL_SCANCODE_KP_PERIOD, vk::NumPadPeriod},
    {SDL_SCANCODE_KP_DIVIDE, vk::NumPadDivide},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::ScrollLock},
    {SDL_SCANCODE_LSHIFT, vk::LeftShift},
    {SDL_SCANCODE_RSHIFT, vk::RightShift},
    {SDL_SCANCODE_LCTRL, vk::LeftCtrl},
    {SDL_SCANCODE_RCTRL, vk::RightCtrl},
    {SDL_SCANCODE_LALT, vk::LeftAlt},
    {SDL_SCANCODE_RALT, vk::RightAlt},
    {SDL_SCANCODE_SEMICOLON, vk::Semicolon},
    {SDL_SCANCODE_EQUALS, vk::Equals},
    {SDL_SCANCODE_COMMA, vk::Comma},
    {SDL_SCANCODE_MINUS, vk::Minus},
    {SDL_SCANCODE_PERIOD, vk::Period},
    {SDL_SCANCODE_SLASH, vk::Slash},
    {SDL_SCANCODE_GRAVE, vk::Grave},
    {SDL_SCANCODE_LEFTBRACKET, vk::LeftBracket},
    {SDL_SCANCODE_BACKSLASH, vk::Backslash},
    {SDL_SCANCODE_RIGHTBRACKET, vk::RightBracket},
    {SDL_SCANCODE_APOSTROPHE, vk::Apostrophe},
    {SDL_SCANCODE_NONUSBACKSLASH, vk::AngleBrackets},
};

// A run adds the distance from its start: F5 lies 4 after F1, so it gives vk::F1 + 4. No scancode
// is in both tables, so their order does not affect the result.
int ByPosition(SDL_Scancode s) {
    for (const ScancodeRun& run : Runs)
        if (s >= run.first && s <= run.last) return run.firstKey + (s - run.first);
    for (const ScancodeKey& single : Singles)
        if (s == single.scancode) return single.key;
    return 0;
}

}  // namespace

int VirtualKeyOf(SDL_Keycode keycode, SDL_Scancode scancode) {
    // The layout's letter when it has one (AZERTY's A key is 65 although it sits where Q is).
    if (keycode >= SDLK_a && keycode <= SDLK_z) return vk::LetterA + static_cast<int>(keycode - SDLK_a);
    // This range covers all ten digit keys because SDL places 0 right after 9.
    bool digitKey = scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
    // Keycodes do start at 0, so SDLK_7 gives Digit0 + 7. AZERTY's unshifted first key gives an
    // ampersand instead, fails this test and becomes Digit0 + 1 by position.
    if (digitKey && keycode >= SDLK_0 && keycode <= SDLK_9) return vk::Digit0 + static_cast<int>(keycode - SDLK_0);
    // Letters of other scripts also end here: on a Cyrillic layout the key in the A position has a
    // keycode outside a to z and still gives LetterA.
    return ByPosition(scancode);
}

// Auto-repeated key-downs are passed on like first presses; the event's repeat field is not looked
// at.
void SdlKeyboard::HandleEvent(const SDL_KeyboardEvent& event) {
    int key = VirtualKeyOf(event.keysym.sym, event.keysym.scancode);
    if (key != 0) keys_.Key(key, event.type == SDL_KEYDOWN);
}

}  // namespace lf::platform
