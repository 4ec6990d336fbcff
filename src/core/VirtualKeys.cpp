/*
 * Maps virtual key codes to display names and back, and relates the left and right modifier keys
 * to their shared code. One table, built on first use and sorted by code, serves both directions
 * by linear search. A name lookup also accepts the aliases listed with an entry, while a code
 * lookup gives only the display name. The modifier relations live in a separate constant array.
 */
#include "core/VirtualKeys.h"

#include <algorithm>
#include <array>

#include "core/AsciiCase.h"

namespace lf::core {

namespace {

// Each entry holds the code, the name shown and further spellings accepted on input. Mostly these
// are the name without its blank, so "PageUp" finds "Page Up".
std::vector<VirtualKeyEntry> BuildTable() {
    std::vector<VirtualKeyEntry> table = {
        {vk::Backspace, "Backspace", {}},
        {vk::Tab, "Tab", {}},
        {vk::Clear, "Clear", {}},
        {vk::Enter, "Enter", {"Return"}},
        {vk::Shift, "Shift", {}},
        {vk::Ctrl, "Ctrl", {"Control"}},
        {vk::Alt, "Alt", {}},
        {vk::Pause, "Pause", {}},
        {vk::CapsLock, "Caps Lock", {"CapsLock"}},
        {vk::Escape, "Esc", {"Escape"}},
        {vk::Space, "Space", {}},
        {vk::PageUp, "Page Up", {"PageUp"}},
        {vk::PageDown, "Page Down", {"PageDown"}},
        {vk::End, "End", {}},
        {vk::Home, "Home", {}},
        {vk::Left, "Left", {}},
        {vk::Up, "Up", {}},
        {vk::Right, "Right", {}},
        {vk::Down, "Down", {}},
        {vk::PrintScreen, "Print Screen", {"PrintScreen"}},
        {vk::Insert, "Insert", {}},
        {vk::Delete, "Delete", {}},
        {vk::LeftWin, "Left Win", {"LeftWin"}},
        {vk::RightWin, "Right Win", {"RightWin"}},
        {vk::Menu, "Menu", {}},
        {vk::NumPadMultiply, "Num *", {"Num*"}},
        {vk::NumPadPlus, "Num +", {"Num+"}},
        {vk::NumPadMinus, "Num -", {"Num-"}},
        {vk::NumPadPeriod, "Num .", {"Num."}},
        {vk::NumPadDivide, "Num /", {"Num/"}},
        {vk::NumLock, "Num Lock", {"NumLock"}},
        {vk::ScrollLock, "Scroll Lock", {"ScrollLock"}},
        {vk::LeftShift, "Left Shift", {"LeftShift"}},
        {vk::RightShift, "Right Shift", {"RightShift"}},
        {vk::LeftCtrl, "Left Ctrl", {"LeftCtrl"}},
        {vk::RightCtrl, "Right Ctrl", {"RightCtrl"}},
        {vk::LeftAlt, "Left Alt", {"LeftAlt"}},
        {vk::RightAlt, "Right Alt", {"RightAlt"}},
        {vk::Semicolon, ";", {}},
        {vk::Equals, "=", {}},
        {vk::Comma, ",", {}},
        {vk::Minus, "-", {}},
        {vk::Period, ".", {}},
        {vk::Slash, "/", {}},
        {vk::Grave, "`", {}},
        {vk::LeftBracket, "[", {}},
        {vk::Backslash, "\\", {}},
        {vk::RightBracket, "]", {}},
        {vk::Apostrophe, "'", {}},
        {vk::AngleBrackets, "<>", {}},
    };
    // The code itself is turned into the character, so digit and letter codes must equal their
    // ASCII values.
    for (int code = vk::Digit0; code <= vk::Digit9; ++code) table.push_back({code, std::string(1, char(code)), {}});
    for (int code = vk::LetterA; code <= vk::LetterZ; ++code) table.push_back({code, std::string(1, char(code)), {}});
    // Gives "Num 0" to "Num 9", each with a blankless alias, and relies on the number pad codes
    // being consecutive.
    for (int digit = 0; digit <= vk::NumPad9 - vk::NumPad0; ++digit) {
        std::string number = std::to_string(digit);
        table.push_back({vk::NumPad0 + digit, "Num " + number, {"Num" + number}});
    }
    // The number is the distance from F1 plus one, so the code two above F1 is named "F3".
    for (int code = vk::F1; code <= vk::F24; ++code)
        table.push_back({code, "F" + std::to_string(code - vk::F1 + 1), {}});
    // The entries above are grouped by kind; sorting gives callers that walk the table ascending
    // codes.
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    return table;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: std::equal reads as many characters from b as a has and
    // would run past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Each row is the shared code, then left, then right. The array has static lifetime, which lets
// SidedModifierOf hand out pointers into it.
constexpr std::array<SidedModifier, 3> SidedModifiers = {{
    {vk::Shift, vk::LeftShift, vk::RightShift},
    {vk::Ctrl, vk::LeftCtrl, vk::RightCtrl},
    {vk::Alt, vk::LeftAlt, vk::RightAlt},
}};

}  // namespace

// The local static is built by the first call, and its initialisation is thread-safe. The
// reference stays valid for the rest of the program, so callers need no copy.
const std::vector<VirtualKeyEntry>& VirtualKeyTable() {
    static const std::vector<VirtualKeyEntry> table = BuildTable();
    return table;
}

std::string VirtualKeyName(int code) {
    for (const VirtualKeyEntry& entry : VirtualKeyTable())
        if (entry.code == code) return entry.name;
    // A code missing from the table still gets a readable name, but VirtualKeyByName does not
    // understand this form and returns -1 for it.
    return "Key " + std::to_string(code);
}

// Compares whole names without regard to letter case, so "return" and "ENTER" both give vk::Enter,
// while a mere beginning such as "Ent" finds nothing. An unknown or empty name gives -1, which
// callers must check before using the result as a code.
int VirtualKeyByName(std::string_view name) {
    for (const VirtualKeyEntry& entry : VirtualKeyTable()) {
        if (SameIgnoringCase(name, entry.name)) return entry.code;
        for (const std::string& alias : entry.aliases)
            if (SameIgnoringCase(name, alias)) return entry.code;
    }
    return -1;
}

// Answers only for a left or right code: vk::LeftShift gives the Shift row, while vk::Shift itself
// gives null, as does any key that is no modifier.
const SidedModifier* SidedModifierOf(int code) {
    for (const SidedModifier& modifier : SidedModifiers)
        if (code == modifier.left || code == modifier.right) return &modifier;
    return nullptr;
}

// The counterpart for the shared codes: true for vk::Shift, vk::Ctrl and vk::Alt, false for their
// left and right variants.
bool IsSharedModifier(int code) {
    return std::any_of(SidedModifiers.begin(), SidedModifiers.end(),
                       [code](const SidedModifier& modifier) { return modifier.shared == code; });
}

}  // namespace lf::core
