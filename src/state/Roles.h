// The eight keys and the seven palette colours, each a small table indexed by what the entry is for.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "state/Constants.h"

namespace lf::state {

// A fixed table whose entries are named by an enum instead of a bare index.
template <typename Role, typename T, size_t N>
struct RoleTable {
    std::array<T, N> Values{};

    T& operator[](Role role) { return Values[static_cast<size_t>(role)]; }
    const T& operator[](Role role) const { return Values[static_cast<size_t>(role)]; }
    auto begin() { return Values.begin(); }
    auto end() { return Values.end(); }
    auto begin() const { return Values.begin(); }
    auto end() const { return Values.end(); }
    bool operator==(const RoleTable&) const = default;
};

// In the order of the settings file.
enum class KeyRole : int { Jump, Extra, Left, Right, Down, Up, Pause, Save };
constexpr int KeyRoleCount = 8;

// Virtual-key codes of the eight keys.
using KeyBindings = RoleTable<KeyRole, int16_t, KeyRoleCount>;

inline KeyBindings DefaultKeys() {
    // Space, X, the four arrows, Q, R
    return {{32, 88, 37, 39, 40, 38, 81, 82}};
}

// What each palette colour paints; a game file's custom block lists them in this order.
enum class ColorRole : int {
    Band,      // fill of the pause and end-of-round bands; base colour of the end-menu fade
    Outline,   // outline of all outlined text; the bands' border lines
    Text,      // text
    Disabled,  // text of a menu entry that cannot be chosen
    On,        // the word "ON" in the options menu
    Off,       // the word "OFF" in the options menu
    Cursor,    // the menu cursor disc
};

using Palette = RoleTable<ColorRole, uint32_t, ColorCount>;

inline Palette DefaultColors() {
    return {{RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 0, 255),
             RGB(100, 100, 100)}};
}

}  // namespace lf::state
