// The program's keys: virtual-key codes 0 to 255, the numbers the settings file stores. The named
// codes, and the one table that gives each of them the name the key set-up shows and the other
// one-word names a key script may use for it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lf::core {

namespace vk {

constexpr int Backspace = 8, Tab = 9, Clear = 12, Enter = 13;
// Shared modifier codes: down while either side is.
constexpr int Shift = 16, Ctrl = 17, Alt = 18;
constexpr int Pause = 19, CapsLock = 20, Escape = 27, Space = 32;
constexpr int PageUp = 33, PageDown = 34, End = 35, Home = 36;
constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int PrintScreen = 44, Insert = 45, Delete = 46;
constexpr int Digit0 = 48, Digit9 = 57;    // the top-row digits, '0' to '9'
constexpr int LetterA = 65, LetterZ = 90;  // 'A' to 'Z'
constexpr int LeftWin = 91, RightWin = 92, Menu = 93;
constexpr int NumPad0 = 96, NumPad9 = 105;
constexpr int NumPadMultiply = 106, NumPadPlus = 107, NumPadMinus = 109, NumPadPeriod = 110, NumPadDivide = 111;
constexpr int F1 = 112, F13 = 124, F24 = 135;
constexpr int NumLock = 144, ScrollLock = 145;
constexpr int LeftShift = 160, RightShift = 161, LeftCtrl = 162, RightCtrl = 163, LeftAlt = 164, RightAlt = 165;
// Punctuation, named by the US keyboard's labels.
constexpr int Semicolon = 186, Equals = 187, Comma = 188, Minus = 189, Period = 190, Slash = 191, Grave = 192;
constexpr int LeftBracket = 219, Backslash = 220, RightBracket = 221, Apostrophe = 222;
constexpr int AngleBrackets = 226;  // the extra key beside the left Shift on ISO keyboards

constexpr int Letter(char upper) { return LetterA + (upper - 'A'); }

}  // namespace vk

struct VirtualKeyEntry {
    int code = 0;
    std::string name;                  // as the key set-up shows it ("Page Up", "Num 3", "F5")
    std::vector<std::string> aliases;  // other names a key script accepts ("PageUp"), each one word
};

// Every named code once, in code order.
const std::vector<VirtualKeyEntry>& VirtualKeyTable();

// The table's name of a code; "Key N" for a code without one.
std::string VirtualKeyName(int code);
// The code whose name or alias this is, compared without regard to case; -1 if none.
int VirtualKeyByName(std::string_view name);

// A left or right Shift, Ctrl or Alt and the shared code it holds.
struct SidedModifier {
    int shared, left, right;
};
// The modifier `code` is one side of; nullptr for any other code (the shared codes included).
const SidedModifier* SidedModifierOf(int code);
bool IsSharedModifier(int code);

}  // namespace lf::core
