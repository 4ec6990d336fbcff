// The frame loop: event delivery, dispatch on GameMode, frame count, presenting and pacing.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "state/Engine.h"

namespace lf::shell {

// What the shell hangs onto the loop: key scripts before the events, the author's reloads before
// the frame, traces after it.
struct LoopHooks {
    std::function<void()> beforeEvents;
    // After the events and the clock reading, before the frame procedure of a turn that runs one.
    std::function<void()> beforeFrame;
    // After the frame procedure; frame = FrameCount during it, failure = why it ended early, if it did.
    std::function<void(int32_t frame, const std::optional<std::string>& failure)> afterFrame;
};

// Runs the frame procedure of the current mode. When it fails (the rest of it skipped), returns
// the failure's message: a state::Failure's, or the what() of any other standard exception.
std::optional<std::string> DispatchFrame(state::Engine& e);
// SkipFrames after a turn that took `elapsedMs` of 25 or more.
int16_t SkipFramesAfter(int64_t elapsedMs);
// The moment a turn that read `elapsedMs` (< 25) at `nowUs` sleeps until: 25 ms after the previous
// turn's deadline while that chain holds, else 25 ms after this turn's FrameStartTime.
int64_t PacingDeadlineUs(int64_t nowUs, int64_t elapsedMs, std::optional<int64_t> previousDeadlineUs);
// One turn; returns false when it found GameMode::Quit (the quit sequence has then run).
bool RunTurn(state::Engine& e, const LoopHooks& hooks);
void RunFrameLoop(state::Engine& e, const LoopHooks& hooks = {});
// The window's close event: true lets the window close.
bool OnCloseRequest(state::Engine& e);
void QuitSequence(state::Engine& e);

}  // namespace lf::shell
