// The frame procedure the frame loop runs next. Goal, TimeUp and MissHit are the outcomes a play
// frame leaves for the end-of-round frame, which turns them into Clear, TimeOver and Miss.
#pragma once
#include <cstdint>
#include <iosfwd>

namespace lf::state {

enum class GameMode : int16_t {
    Title = 1,
    Option = 2,
    Play = 3,
    Goal = 4,
    TimeUp = 5,
    MissHit = 6,
    Clear = 7,
    TimeOver = 8,
    Miss = 9,
    Pause = 10,
    Quit = 11,
};

// "ModeTitle", "ModePlay", ...; "ModeUnknown" for a value outside 1..11.
const char* ModeName(GameMode mode);

// Writes the mode's name (test failure messages); traces write the number.
std::ostream& operator<<(std::ostream& out, GameMode mode);

}  // namespace lf::state
