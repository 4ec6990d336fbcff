// The trace the program writes with --trace, read back into turns and boxes: one JSON object a line,
// a turn after every frame or a message box when one came up.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "state/GameMode.h"

namespace lf::testing {

// The game modes by name: the state's own enum (its names print in test failures).
using Mode = state::GameMode;
// The mode a trace line's number stands for.
Mode ModeFromTrace(long long number);

struct Walker {
    int x = 0, y = 0, state = 0, facing = 0;
};

struct Bouncer {
    int x = 0, y = 0, alive = 0;
};

struct Turn {
    int32_t frame = 0;
    Mode mode = Mode::Title;
    bool failed = false;
    std::string failure;  // the failure's message when the trace gives one
    int loaded = 0, cursor = 0;
    int x = 0, y = 0, sx = 0, sy = 0;
    bool air = false;
    int pose = 0, pframe = 0;
    int time = 0;
    std::vector<Walker> walkers;
    std::vector<Bouncer> bouncers;
};

struct Box {
    int32_t frame = 0;
    std::string caption, text;  // UTF-8
};

struct Trace {
    std::vector<std::string> lines;  // as written, turns and boxes in order
    std::vector<Turn> turns;
    std::vector<Box> boxes;

    // The turn of `frame`; a failure and a default turn when there is none.
    Turn At(int32_t frame) const;
    // The first frame at or after `from` in `mode`; -1 when none.
    int32_t FirstFrameIn(Mode mode, int32_t from = 0) const;
    std::vector<Mode> Modes() const;
};

// Each line that is no well-formed turn or box adds a test failure naming the line.
Trace ParseTrace(const std::string& text);

}  // namespace lf::testing
