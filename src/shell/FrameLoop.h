// The frame loop: event delivery, dispatch on GameMode, frame count, presenting and pacing.
#pragma once
#include <functional>

#include "state/Engine.h"

namespace lf::shell {

// What the runner hangs onto the loop: key scripts before the events, traces after the frame.
struct LoopHooks {
    std::function<void()> beforeEvents;
    std::function<void(int32_t frame, bool failed)> afterFrame;  // after the frame procedure; frame = FrameCount during it
};

// Runs the frame procedure of the current mode; returns true when it failed (the rest of it skipped).
bool DispatchFrame(state::Engine& e);
// SkipFrames after a turn that took `elapsedMs` of 25 or more.
int16_t SkipFramesAfter(int64_t elapsedMs);
// One turn; returns false when it found GameMode::Quit (the quit sequence has then run).
bool RunTurn(state::Engine& e, const LoopHooks& hooks);
void RunFrameLoop(state::Engine& e, const LoopHooks& hooks = {});
// The window's close event: true lets the window close.
bool OnCloseRequest(state::Engine& e);
void QuitSequence(state::Engine& e);

}  // namespace lf::shell
