/*
 * Turns a browser key event into a virtual-key code, and feeds injected keys to the latch that
 * queries read. VirtualKeyOfWebKey looks at the typed character first and falls back to
 * ByPosition, which goes by the key's place alone. Both are pure functions over the two event
 * strings apart from one constant table, so the order of calls does not matter. A key that neither
 * recognises comes out as 0.
 */
#include "platform/web/WebKeyboard.h"

#include <string>
#include <unordered_map>

#include "core/VirtualKeys.h"

namespace lf::platform {

namespace {

namespace vk = core::vk;

// KeyboardEvent.code names the key's place on a US keyboard, as SDL's scancodes do.
int ByPosition(std::string_view code) {
    // The length is tested before the fourth character is read, so a short code cannot be indexed
    // past its end. "KeyQ" gives LetterA + 16.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return vk::LetterA + (code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return vk::Digit0 + (code[5] - '0');
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return vk::NumPad0 + (code[6] - '0');
    // "F5" and "F12" fit these lengths. A lone "F" does not, and falls through to the table.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int number = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return 0;
            // "F12" builds up as 1, then 1 * 10 + 2 = 12.
            number = number * 10 + (c - '0');
        }
        // F1 to F12 and F13 to F24 are counted from separate bases, so "F14" is F13 + 1. "F0" and
        // numbers above 24 give 0.
        if (number >= 1 && number <= 12) return vk::F1 + number - 1;
        if (number >= 13 && number <= 24) return vk::F13 + number - 13;
        return 0;
    }
    // Built once, on the first lookup. Several names may share a code: both Enter keys do, and so
    // do the Meta and OS names of one key.
    static const std::unordered_map<std::string, int> named = {
        {"Backspace", vk::Backspace},
        {"Tab", vk::Tab},
        {"NumpadClear", vk::Clear},
        {"Enter", vk::Enter},
        {"NumpadEnter", vk::Enter},
        {"Pause", vk::Pause},
        {"CapsLock", vk::CapsLock},
        {"Escape", vk::Escape},
        {"Space", vk::Space},
        {"PageUp", vk::PageUp},
        {"PageDown", vk::PageDown},
        {"End", vk::End},
        {"Home", vk::Home},
        {"ArrowLeft", vk::Left},
        {"ArrowUp", vk::Up},
        {"ArrowRight", vk::Right},
        {"ArrowDown", vk::Down},
        {"PrintScreen", vk::PrintScreen},
        {"Insert", vk::Insert},
        {"Delete", vk::Delete},
        {"MetaLeft", vk::LeftWin},
        {"MetaRight", vk::RightWin},
        {"OSLeft", vk::LeftWin},
        {"OSRight", vk::RightWin},
        {"ContextMenu", vk::Menu},
        {"NumpadMultiply", vk::NumPadMultiply},
        {"NumpadAdd", vk::NumPadPlus},
        {"NumpadSubtract", vk::NumPadMinus},
        {"NumpadDecimal", vk::NumPadPeriod},
        {"NumpadDivide", vk::NumPadDivide},
        {"NumLock", vk::NumLock},
        {"ScrollLock", vk::ScrollLock},
        {"ShiftLeft", vk::LeftShift},
        {"ShiftRight", vk::RightShift},
        {"ControlLeft", vk::LeftCtrl},
        {"ControlRight", vk::RightCtrl},
        {"AltLeft", vk::LeftAlt},
        {"AltRight", vk::RightAlt},
        {"Semicolon", vk::Semicolon},
        {"Equal", vk::Equals},
        {"Comma", vk::Comma},
        {"Minus", vk::Minus},
        {"Period", vk::Period},
        {"Slash", vk::Slash},
        {"Backquote", vk::Grave},
        {"BracketLeft", vk::LeftBracket},
        {"Backslash", vk::Backslash},
        {"BracketRight", vk::RightBracket},
        {"Quote", vk::Apostrophe},
        {"IntlBackslash", vk::AngleBrackets},
    };
    auto found = named.find(std::string(code));
    return found == named.end() ? 0 : found->second;
}

}  // namespace

int VirtualKeyOfWebKey(std::string_view code, std::string_view key) {
    // The layout's letter when it has one (AZERTY's A key is 65 although it sits where Q is).
    if (key.size() == 1) {
        // Shift does not change the result: "a" and "A" give the same key. A character outside
        // ASCII takes more than one byte in UTF-8, so it goes by position.
        char c = key[0];
        if (c >= 'a' && c <= 'z') return vk::LetterA + (c - 'a');
        if (c >= 'A' && c <= 'Z') return vk::LetterA + (c - 'A');
        // Only the top row counts here. "1" from "Numpad1" has to reach ByPosition to stay a
        // numpad key, and "&" from AZERTY's "Digit1" gets there too and gives Digit0 + 1.
        bool digitKey = code.size() == 6 && code.substr(0, 5) == "Digit";
        if (digitKey && c >= '0' && c <= '9') return vk::Digit0 + (c - '0');
    }
    return ByPosition(code);
}

// Goes straight to the latch, while the page's events pass through keys_ first.
void WebKeyboard::Inject(int virtualKey, bool down) {
    if (down)
        latch_.Press(virtualKey);
    else
        latch_.Release(virtualKey);
}

}  // namespace lf::platform
