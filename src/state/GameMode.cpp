/*
 * Gives each game mode a fixed name, which the stream operator prints in place of the number. The
 * names are string literals, so the pointer stays valid and needs no freeing.
 */
#include "state/GameMode.h"

#include <ostream>

namespace lf::state {

const char* ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Title:
            return "ModeTitle";
        case GameMode::Option:
            return "ModeOption";
        case GameMode::Play:
            return "ModePlay";
        case GameMode::Goal:
            return "ModeGoal";
        case GameMode::TimeUp:
            return "ModeTimeUp";
        case GameMode::MissHit:
            return "ModeMissHit";
        case GameMode::Clear:
            return "ModeClear";
        case GameMode::TimeOver:
            return "ModeTimeOver";
        case GameMode::Miss:
            return "ModeMiss";
        case GameMode::Pause:
            return "ModePause";
        case GameMode::Quit:
            return "ModeQuit";
    }
    // The enum can hold any 16-bit number, so a value such as 12 matches no case and ends here;
    // the result is never null.
    return "ModeUnknown";
}

std::ostream& operator<<(std::ostream& out, GameMode mode) { return out << ModeName(mode); }

}  // namespace lf::state
