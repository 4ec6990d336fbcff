// The one failure type of the core. A step that cannot go on throws Failure; its message says why
// in a few words (UTF-8), naming the value, cell or table involved. The frame loop catches it and
// ends the frame procedure there; the loaders and the save code derive their own failures from it.
#pragma once
#include <stdexcept>

namespace lf::state {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace lf::state
