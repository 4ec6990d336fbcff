// The program's state together with the platform services it is run against.
#pragma once
#include "platform/Services.h"
#include "state/ListedName.h"
#include "state/State.h"

namespace lf::save {
class SaveWriter;
}

namespace lf::state {

struct Engine : State {
    platform::Services io;
    // Where saves are made durable off the frame thread (the window sets one); without it a save
    // is written within the frame that asks for it.
    save::SaveWriter* BackgroundSaves = nullptr;
    // The save's exact name as the last listing of the system folder answered it (save/SaveFile).
    mutable ListedName SaveNameListed;
};

[[noreturn]] void ThrowOutsideGrid(const State& s, long long row, long long col);

// Cell value of the loaded game's grid, row first. Throws Failure outside the grid. Inline: the
// motion of every enemy asks for several cells in every frame.
inline int16_t MapCell(const State& s, long long row, long long col) {
    if (row < 0 || col < 0 || row > s.Game.MapLastRow || col > s.Game.MapLastCol) ThrowOutsideGrid(s, row, col);
    return s.Game.MapData.At(row, col);
}

}  // namespace lf::state
