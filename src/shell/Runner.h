// Runner options hung onto a run: key script, trace, screenshots and dialog shots, sound log,
// recording, the --frames limit.
#pragma once
#include <memory>
#include <vector>

#include "shell/FrameLoop.h"
#include "shell/KeyScript.h"
#include "shell/Options.h"
#include "shell/Recording.h"
#include "shell/RunOutputs.h"
#include "state/Engine.h"

namespace lf::shell {

class Runner {
public:
    // Wraps the engine's sound, dialog and window services for logging, recording and replaying;
    // throws std::runtime_error (or std::invalid_argument for a bad script) when a file named by an
    // option cannot be read or written. A recording needs options.seed set.
    Runner(state::Engine& e, const Options& options);
    ~Runner();
    LoopHooks Hooks();
    // Ends the recording once the loop is over; false when a write into the trace, the sound log,
    // the recording or a picture failed (told on stderr as it happened).
    bool FinishOutputs();

private:
    class LoggingSound;
    class TracingDialogs;
    class FocusWindow;

    void BeforeEvents();
    void AfterFrame(int32_t frame, const std::optional<std::string>& failure);
    void DialogShown();

    state::Engine& e_;
    Options options_;
    std::vector<KeyEvent> events_;
    size_t nextEvent_ = 0;
    int dialogsShown_ = 0;
    long long turns_ = 0;
    bool finished_ = false;
    RunOutputs outputs_;                           // before the files it creates, which it must outlive
    std::unique_ptr<platform::OutputFile> trace_;  // null without --trace
    std::unique_ptr<platform::OutputFile> soundLog_;
    std::unique_ptr<LoggingSound> sound_;
    std::unique_ptr<TracingDialogs> dialogs_;
    std::unique_ptr<FocusWindow> window_;
    std::unique_ptr<RecordingWriter> recorder_;
};

}  // namespace lf::shell
