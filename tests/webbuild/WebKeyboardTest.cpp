// The page's keys: KeyboardEvent.code and .key as the virtual keys the desktop window gives for the
// same keys, and the desktop keyboard's latch, repeat, modifier and focus rules.
#include <gtest/gtest.h>

#include <string>

#include "core/VirtualKeys.h"
#include "platform/web/WebKeyboard.h"

namespace lf::platform {
namespace {

struct MapCase {
    const char* code;
    const char* key;
    int virtualKey;
};

TEST(WebKeyboard, MapsKeyEventsToVirtualKeyNumbers) {
    const MapCase cases[] = {
        {"Backspace", "Backspace", 8},
        {"Tab", "Tab", 9},
        {"Enter", "Enter", 13},
        {"NumpadEnter", "Enter", 13},
        {"Escape", "Escape", 27},
        {"Space", " ", 32},
        {"PageUp", "PageUp", 33},
        {"PageDown", "PageDown", 34},
        {"End", "End", 35},
        {"Home", "Home", 36},
        {"ArrowLeft", "ArrowLeft", 37},
        {"ArrowUp", "ArrowUp", 38},
        {"ArrowRight", "ArrowRight", 39},
        {"ArrowDown", "ArrowDown", 40},
        {"Insert", "Insert", 45},
        {"Delete", "Delete", 46},
        {"Digit0", "0", 48},
        {"Digit9", "9", 57},
        {"KeyA", "a", 65},
        {"KeyZ", "Z", 90},
        {"Numpad0", "0", 96},
        {"Numpad9", "9", 105},
        {"NumpadMultiply", "*", 106},
        {"NumpadAdd", "+", 107},
        {"NumpadSubtract", "-", 109},
        {"NumpadDecimal", ".", 110},
        {"NumpadDivide", "/", 111},
        {"F1", "F1", 112},
        {"F12", "F12", 123},
        {"F13", "F13", 124},
        {"F24", "F24", 135},
        {"Semicolon", ";", 186},
        {"Equal", "=", 187},
        {"Comma", ",", 188},
        {"Minus", "-", 189},
        {"Period", ".", 190},
        {"Slash", "/", 191},
        {"Backquote", "`", 192},
        {"BracketLeft", "[", 219},
        {"Backslash", "\\", 220},
        {"BracketRight", "]", 221},
        {"Quote", "'", 222},
        {"IntlBackslash", "<", 226},
        {"ShiftLeft", "Shift", 160},
        {"ShiftRight", "Shift", 161},
        {"ControlLeft", "Control", 162},
        {"ControlRight", "Control", 163},
        {"AltLeft", "Alt", 164},
        {"AltRight", "AltGraph", 165},
        // Layouts: the letter the key gives wins; keys of other scripts count by position.
        {"KeyQ", "a", 65},         // AZERTY's A sits where Q is
        {"KeyF", "\xD0\xB0", 70},  // a Cyrillic letter on the F position
        {"Digit1", "&", 49},       // AZERTY's top row gives & unshifted
        {"Numpad1", "1", 97},      // keypad digits stay keypad keys
        {"F25", "F25", 0},
        {"AudioVolumeMute", "AudioVolumeMute", 0},
        {"", "Unidentified", 0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.key);
        EXPECT_EQ(VirtualKeyOfWebKey(c.code, c.key), c.virtualKey);
    }
}

TEST(WebKeyboard, EitherSideHoldsTheSharedModifierCode) {
    WebKeyboard keyboard;
    keyboard.KeyEvent(160, true);
    keyboard.KeyEvent(161, true);
    keyboard.KeyEvent(160, false);
    EXPECT_TRUE(keyboard.Query(16));  // the right one is still down
    EXPECT_TRUE(keyboard.Query(16));
    EXPECT_TRUE(keyboard.Query(160));  // latched press, seen once
    EXPECT_FALSE(keyboard.Query(160));
    keyboard.KeyEvent(161, false);
    EXPECT_FALSE(keyboard.Query(16));
    EXPECT_TRUE(keyboard.Query(161));
    EXPECT_FALSE(keyboard.Query(161));
}

TEST(WebKeyboard, LatchesTapsAndRepeatsAndReleasesEverythingWhenFocusGoes) {
    WebKeyboard keyboard;
    keyboard.KeyEvent(32, true);
    keyboard.KeyEvent(32, false);
    EXPECT_TRUE(keyboard.Query(32));  // the tap between two queries is seen once
    EXPECT_FALSE(keyboard.Query(32));

    int downs = 0;
    keyboard.SetKeyObserver([&](int key, bool down) { downs += key == 39 && down; });
    keyboard.KeyEvent(39, true);
    keyboard.KeyEvent(39, true);  // auto-repeat: still one press for a recording
    EXPECT_TRUE(keyboard.Query(39));
    EXPECT_EQ(downs, 1);
    keyboard.ReleaseAll();  // the key-up happens while another window has focus
    EXPECT_FALSE(keyboard.Query(39));
    keyboard.KeyEvent(39, false);  // its late key-up changes nothing
    EXPECT_FALSE(keyboard.Query(39));

    keyboard.KeyEvent(0, true);  // keys we do not use
    keyboard.KeyEvent(300, true);
    EXPECT_FALSE(keyboard.Query(0));

    keyboard.Inject(81, true);
    EXPECT_TRUE(keyboard.Query(81));
    keyboard.Inject(81, false);
    EXPECT_FALSE(keyboard.Query(81));
}

}  // namespace
}  // namespace lf::platform
