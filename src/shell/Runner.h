// Runner options hung onto a run: key script, trace, screenshots, sound log, the --frames limit.
#pragma once
#include <fstream>
#include <memory>
#include <vector>

#include "shell/FrameLoop.h"
#include "shell/KeyScript.h"
#include "shell/Options.h"
#include "state/Engine.h"

namespace lf::shell {

class Runner {
public:
    // Wraps the engine's sound and dialog services for logging; throws std::runtime_error when a
    // file named by an option cannot be read or written.
    Runner(state::Engine& e, const Options& options);
    ~Runner();
    LoopHooks Hooks();

private:
    class LoggingSound;
    class TracingDialogs;

    void BeforeEvents();
    void AfterFrame(int32_t frame, bool failed);

    state::Engine& e_;
    Options options_;
    std::vector<KeyEvent> events_;
    size_t nextEvent_ = 0;
    long long turns_ = 0;
    std::ofstream trace_;
    std::ofstream soundLog_;
    std::unique_ptr<LoggingSound> sound_;
    std::unique_ptr<TracingDialogs> dialogs_;
};

}  // namespace lf::shell
