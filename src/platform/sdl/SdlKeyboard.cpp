#include "platform/sdl/SdlKeyboard.h"

#include <SDL_events.h>

namespace lf::platform {

namespace {

int ByPosition(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 112 + (s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return 124 + (s - SDL_SCANCODE_F13);
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return 97 + (s - SDL_SCANCODE_KP_1);
    switch (s) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_KP_CLEAR: return 12;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_CAPSLOCK: return 20;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_PRINTSCREEN: return 44;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_LGUI: return 91;
        case SDL_SCANCODE_RGUI: return 92;
        case SDL_SCANCODE_APPLICATION: return 93;
        case SDL_SCANCODE_KP_0: return 96;
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_PERIOD: return 110;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
        case SDL_SCANCODE_SCROLLLOCK: return 145;
        case SDL_SCANCODE_LSHIFT: return 160;
        case SDL_SCANCODE_RSHIFT: return 161;
        case SDL_SCANCODE_LCTRL: return 162;
        case SDL_SCANCODE_RCTRL: return 163;
        case SDL_SCANCODE_LALT: return 164;
        case SDL_SCANCODE_RALT: return 165;
        case SDL_SCANCODE_SEMICOLON: return 186;
        case SDL_SCANCODE_EQUALS: return 187;
        case SDL_SCANCODE_COMMA: return 188;
        case SDL_SCANCODE_MINUS: return 189;
        case SDL_SCANCODE_PERIOD: return 190;
        case SDL_SCANCODE_SLASH: return 191;
        case SDL_SCANCODE_GRAVE: return 192;
        case SDL_SCANCODE_LEFTBRACKET: return 219;
        case SDL_SCANCODE_BACKSLASH: return 220;
        case SDL_SCANCODE_RIGHTBRACKET: return 221;
        case SDL_SCANCODE_APOSTROPHE: return 222;
        case SDL_SCANCODE_NONUSBACKSLASH: return 226;
        default: return 0;
    }
}

}  // namespace

int VirtualKeyOf(SDL_Keycode keycode, SDL_Scancode scancode) {
    // The layout's letter when it has one (AZERTY's A key is 65 although it sits where Q is).
    if (keycode >= 'a' && keycode <= 'z') return static_cast<int>('A' + (keycode - 'a'));
    bool digitKey = scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
    if (digitKey && keycode >= '0' && keycode <= '9') return static_cast<int>(keycode);
    return ByPosition(scancode);
}

void SdlKeyboard::HandleEvent(const SDL_KeyboardEvent& event) {
    int key = VirtualKeyOf(event.keysym.sym, event.keysym.scancode);
    if (key != 0) Key(key, event.type == SDL_KEYDOWN);
}

void SdlKeyboard::Key(int virtualKey, bool down) {
    if (!Valid(virtualKey)) return;
    if (down) {
        if (keyboardHeld_[virtualKey]) latch_.Press(virtualKey);  // auto-repeat
        else {
            keyboardHeld_[virtualKey] = true;
            Take(virtualKey);
        }
    } else if (keyboardHeld_[virtualKey]) {
        keyboardHeld_[virtualKey] = false;
        LetGo(virtualKey);
    }
    if (virtualKey < 160 || virtualKey > 165) return;
    int shared = 16 + (virtualKey - 160) / 2;
    int left = 160 + (shared - 16) * 2;
    Key(shared, keyboardHeld_[left] || keyboardHeld_[left + 1]);
}

void SdlKeyboard::ReleaseAll() {
    for (int key = 0; key < 256; ++key) {
        if (!keyboardHeld_[key]) continue;
        keyboardHeld_[key] = false;
        LetGo(key);
    }
}

void SdlKeyboard::PadInput(int virtualKey, bool down) {
    if (!Valid(virtualKey)) return;
    if (down) Take(virtualKey);
    else LetGo(virtualKey);
}

void SdlKeyboard::Take(int virtualKey) {
    ++holders_[virtualKey];
    latch_.Press(virtualKey);
}

void SdlKeyboard::LetGo(int virtualKey) {
    if (holders_[virtualKey] == 0) return;
    if (--holders_[virtualKey] == 0) latch_.Release(virtualKey);
}

}  // namespace lf::platform
