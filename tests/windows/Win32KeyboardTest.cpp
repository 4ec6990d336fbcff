/*
 * Feeds made-up key messages to the keyboard and checks what its queries answer, with no window or
 * real key involved. A message is first turned into a virtual key, which splits the shared
 * modifiers into left and right. A query is then true while the key is held, or once for a press
 * that came since the last query. The order of messages and queries therefore matters in these
 * tests, since a query uses up the press it reports.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/Win32Keyboard.h"

namespace lf::platform {
namespace {

// lParam of a key message: the scan code in bits 16 to 23, the extended-key flag in bit 24.
intptr_t KeyParam(int scanCode, bool extended = false) {
    // Right Ctrl, scan code 0x1D with the extended flag, gives 0x011D0000. The repeat count in the
    // low bits stays zero.
    return static_cast<intptr_t>((scanCode << 16) | (extended ? 1 << 24 : 0));
}

TEST(Win32Keyboard, SharedModifiersBecomeTheirSideAndOtherKeysPassAsTheyCome) {
    struct Case {
        const char* name;
        uintptr_t wParam;
        intptr_t lParam;
        int virtualKey;
    };
    // Both Shift keys come as 16 and differ only in scan code, while the two sides of Ctrl and of
    // Alt share a scan code and differ in the extended flag. Keypad Enter has that flag too but
    // stays 13. Code 255 yields 0, meaning no key.
    const Case cases[] = {
        {"left shift", 16, KeyParam(0x2A), 160}, {"right shift", 16, KeyParam(0x36), 161},
        {"left ctrl", 17, KeyParam(0x1D), 162},  {"right ctrl", 17, KeyParam(0x1D, true), 163},
        {"left alt", 18, KeyParam(0x38), 164},   {"right alt (AltGr)", 18, KeyParam(0x38, true), 165},
        {"space", 32, KeyParam(0x39), 32},       {"keypad enter", 13, KeyParam(0x1C, true), 13},
        {"letter q", 81, KeyParam(0x10), 81},    {"F12", 123, KeyParam(0x58), 123},
        {"no key", 255, KeyParam(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VirtualKeyOfMessage(c.wParam, c.lParam), c.virtualKey);
    }
}

TEST(Win32Keyboard, ATapBetweenQueriesIsSeenOnceAndAHeldKeyEveryTime) {
    Win32Keyboard keyboard;
    keyboard.HandleMessage(true, 32, KeyParam(0x39));
    keyboard.HandleMessage(false, 32, KeyParam(0x39));
    EXPECT_TRUE(keyboard.Query(32));
    EXPECT_FALSE(keyboard.Query(32));

    keyboard.HandleMessage(true, 39, KeyParam(0x4D, true));
    EXPECT_TRUE(keyboard.Query(39));
    EXPECT_TRUE(keyboard.Query(39));
    keyboard.HandleMessage(false, 39, KeyParam(0x4D, true));
    EXPECT_FALSE(keyboard.Query(39));  // the press was seen while it was held
}

TEST(Win32Keyboard, EitherSideHoldsTheSharedModifier) {
    Win32Keyboard keyboard;
    keyboard.HandleMessage(true, 16, KeyParam(0x2A));
    keyboard.HandleMessage(true, 16, KeyParam(0x36));
    keyboard.HandleMessage(false, 16, KeyParam(0x2A));
    // These two queries also use up the latched press of the shared code 16, so the last query of
    // the test depends on the held state alone. The latch of 160 is separate and survives them.
    EXPECT_TRUE(keyboard.Query(16));  // the right one is still down
    EXPECT_TRUE(keyboard.Query(16));
    EXPECT_TRUE(keyboard.Query(160));  // latched press, seen once
    EXPECT_FALSE(keyboard.Query(160));
    keyboard.HandleMessage(false, 16, KeyParam(0x36));
    EXPECT_FALSE(keyboard.Query(16));
}

TEST(Win32Keyboard, LosingTheFocusLetsGoOfEveryKeyButKeepsTheLatch) {
    Win32Keyboard keyboard;
    std::vector<std::pair<int, bool>> seen;
    keyboard.SetKeyObserver([&seen](int key, bool down) { seen.emplace_back(key, down); });
    keyboard.HandleMessage(true, 37, KeyParam(0x4B, true));
    keyboard.ReleaseAll();            // the key-up goes to another window
    EXPECT_TRUE(keyboard.Query(37));  // pressed since the last query
    EXPECT_FALSE(keyboard.Query(37));
    const std::vector<std::pair<int, bool>> expected = {{37, true}, {37, false}};
    // The release made by ReleaseAll reaches the observer like a real key-up, and the queries add
    // no events.
    EXPECT_EQ(seen, expected);
}

TEST(Win32Keyboard, InjectedKeysActLikeTheUsersAndCodesOutOfRangeAreIgnored) {
    Win32Keyboard keyboard;
    keyboard.Inject(81, true);
    EXPECT_TRUE(keyboard.Query(81));
    EXPECT_TRUE(keyboard.Query(81));
    keyboard.Inject(81, false);
    EXPECT_FALSE(keyboard.Query(81));
    // Neither code may be stored or reported; used directly as an index, -1 would fall before the
    // start of a table.
    keyboard.Inject(300, true);
    keyboard.Inject(-1, true);
    EXPECT_FALSE(keyboard.Query(300));
    EXPECT_FALSE(keyboard.Query(-1));
}

}  // namespace
}  // namespace lf::platform
