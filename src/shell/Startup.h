// Start-up, the frame loop and shut-down of one run.
#pragma once
#include <string>

#include "shell/FrameLoop.h"
#include "shell/Options.h"
#include "state/Engine.h"

namespace lf::shell {

// Runs start-up with the given argument text, then the frame loop until the program quits.
// Returns the process exit status: 0, or AnotherCopyRunningStatus for a refused second copy.
int Main(state::Engine& e, const Options& options, const LoopHooks& hooks);

}  // namespace lf::shell
