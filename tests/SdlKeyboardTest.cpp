/*
 * Feeds hand-made SDL key events, without a window, through the translation to virtual key numbers
 * and into the keyboard's state. VirtualKeyOf does the translation on its own; HandleEvent and
 * Inject change which keys are held, and Query reads them by number. Query is true for a key that
 * is down or was pressed since it was last asked for, and asking clears that latch. Checks
 * therefore often come in pairs: the first may see the latch, the second only a real hold.
 */
#include <gtest/gtest.h>

#include "core/VirtualKeys.h"
#include "platform/sdl/SdlKeyboard.h"

namespace lf::platform {
namespace {

// The type and the state field must agree, so both come from down. The other fields stay zero,
// which makes each event a first press rather than an auto-repeat and leaves the modifier flags
// empty even for Shift.
SDL_KeyboardEvent KeyEvent(SDL_Keycode keycode, SDL_Scancode scancode, bool down) {
    SDL_KeyboardEvent event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.keysym.sym = keycode;
    event.keysym.scancode = scancode;
    return event;
}

struct MapCase {
    const char* name;
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    int virtualKey;
};

TEST(SdlKeyboard, MapsKeysToVirtualKeyNumbers) {
    // Letters count by their capital: SDLK_a is 97 but gives 65. Both Enter keys share 13, while
    // keypad digits have numbers of their own, 96 to 105 against 48 to 57. Left and right
    // modifiers are told apart here; the shared number 16 appears only in the keyboard's state.
    const MapCase cases[] = {
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
        {"end", SDLK_END, SDL_SCANCODE_END, 35},
        {"home", SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {"digit 0", SDLK_0, SDL_SCANCODE_0, 48},
        {"digit 9", SDLK_9, SDL_SCANCODE_9, 57},
        {"letter a", SDLK_a, SDL_SCANCODE_A, 65},
        {"letter z", SDLK_z, SDL_SCANCODE_Z, 90},
        {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {"keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
        {"keypad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
        {"keypad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
        {"keypad .", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
        {"keypad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
        {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
        {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
        {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
        {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
        {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
        {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
        {"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 160},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 161},
        {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 162},
        {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 163},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 164},
        {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, 165},
        // Layouts: the letter the key gives wins; keys of other scripts count by position.
        {"AZERTY A on the Q position", SDLK_a, SDL_SCANCODE_Q, 65},
        {"Cyrillic letter on the F position", 0x0430, SDL_SCANCODE_F, 70},
        {"AZERTY top row 1 (gives &)", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
        {"unmapped key", SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout rows show which argument decides: a on the Q position gives 65, not 81, but
        // 0x0430 and & have no number of their own here, so the positions F and 1 give 70 and 49.
        // A key without a number gives 0.
        EXPECT_EQ(VirtualKeyOf(c.keycode, c.scancode), c.virtualKey);
    }
}

TEST(SdlKeyboard, EveryKeyTheWindowReportsHasAName) {
    // The key set-up shows a name for each key pressed; "Key N" would mean the table lacks one.
    int mapped = 0;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // An unknown keycode leaves only the position to go by, so the loop walks the whole
        // scancode table independently of any layout.
        int code = VirtualKeyOf(SDLK_UNKNOWN, static_cast<SDL_Scancode>(scancode));
        if (code == 0) continue;
        ++mapped;
        // rfind with start 0 can match at the beginning only: it returns 0 for a name that starts
        // with "Key " and npos for others.
        EXPECT_NE(core::VirtualKeyName(code).rfind("Key ", 0), 0u) << "scancode " << scancode << ", code " << code;
    }
    // Without this the test would pass with nothing checked if each scancode gave 0.
    EXPECT_GT(mapped, 100);
}

TEST(SdlKeyboard, EitherSideHoldsTheSharedModifierCode) {
    SdlKeyboard keyboard;
    keyboard.HandleEvent(KeyEvent(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true));
    keyboard.HandleEvent(KeyEvent(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true));
    keyboard.HandleEvent(KeyEvent(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false));
    // Both Shift keys count as holders of 16, so letting go of the left one takes away one of two.
    EXPECT_TRUE(keyboard.Query(16));  // the right one is still down
    EXPECT_TRUE(keyboard.Query(16));
    // Each number has a latch of its own: the queries of 16 have not used up the one of 160.
    EXPECT_TRUE(keyboard.Query(160));  // latched press, seen once
    EXPECT_FALSE(keyboard.Query(160));
    keyboard.HandleEvent(KeyEvent(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false));
    EXPECT_FALSE(keyboard.Query(16));
    EXPECT_TRUE(keyboard.Query(161));  // pressed since the last query of 161
    EXPECT_FALSE(keyboard.Query(161));
}

TEST(SdlKeyboard, LatchesATapAndReleasesEverythingWhenFocusGoes) {
    SdlKeyboard keyboard;
    keyboard.HandleEvent(KeyEvent(SDLK_SPACE, SDL_SCANCODE_SPACE, true));
    keyboard.HandleEvent(KeyEvent(SDLK_SPACE, SDL_SCANCODE_SPACE, false));
    EXPECT_TRUE(keyboard.Query(32));  // the tap between two queries is seen once
    EXPECT_FALSE(keyboard.Query(32));

    keyboard.HandleEvent(KeyEvent(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true));
    // Needed before ReleaseAll: it uses up the latch, so the false afterwards can only mean that
    // the hold is gone.
    EXPECT_TRUE(keyboard.Query(39));
    keyboard.ReleaseAll();  // the key-up happens while another window has focus
    EXPECT_FALSE(keyboard.Query(39));

    // Inject takes the virtual key number directly, with no SDL event, and follows the same rules
    // of hold and latch.
    keyboard.Inject(81, true);
    EXPECT_TRUE(keyboard.Query(81));
    keyboard.Inject(81, false);
    EXPECT_FALSE(keyboard.Query(81));
}

}  // namespace
}  // namespace lf::platform
