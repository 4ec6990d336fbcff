#include "shell/FrameLoop.h"

#include <cmath>
#include <exception>

#include "menus/OptionFrame.h"
#include "menus/PauseFrame.h"
#include "menus/TitleFrame.h"
#include "core/Screen.h"
#include "core/Sound.h"
#include "play/EndFrame.h"
#include "play/PlayFrame.h"
#include "shell/Settings.h"
#include "state/Checked.h"

namespace lf::shell {

using namespace lf::state;

namespace {
constexpr int16_t FastForwardExtraTurns = 3;
}

std::optional<std::string> DispatchFrame(Engine& e) {
    try {
        switch (e.GameMode) {
            case ModeTitle: menus::TitleFrame(e); break;
            case ModeOption: menus::OptionFrame(e); break;
            case ModePlay: play::PlayFrame(e); break;
            case ModeGoal:
            case ModeTimeUp:
            case ModeMissHit:
            case ModeClear:
            case ModeTimeOver:
            case ModeMiss: play::EndFrame(e); break;
            case ModePause: menus::PauseFrame(e); break;
            default: break;
        }
    } catch (const std::exception& failure) {
        // The failing step ends the frame procedure for this frame; the loop goes on.
        std::string message = failure.what();
        return message.empty() ? std::string("failure without a message") : message;
    }
    return std::nullopt;
}

int16_t SkipFramesAfter(int64_t elapsedMs) {
    double turns = (static_cast<double>(elapsedMs) - 25.0) / 25.0 + 1.0;
    double rounded = RoundHalfEven(turns);
    if (rounded > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(rounded);
}

bool RunTurn(Engine& e, const LoopHooks& hooks) {
    // 1. Pending window events (a close request goes through FormUnload).
    if (hooks.beforeEvents) hooks.beforeEvents();
    if (e.io.window) e.io.window->PumpEvents();
    // 2.
    e.FrameStartTime = e.io.clock->NowMs();
    // 3.
    if (e.GameMode == ModeQuit) {
        QuitSequence(e);
        return false;
    }
    int32_t frame = e.FrameCount;
    std::optional<std::string> failure = DispatchFrame(e);
    // 4. At the top of its range the count overflows; the step fails and is skipped.
    if (e.FrameCount != INT32_MAX) e.FrameCount = e.FrameCount + 1;
    if (hooks.afterFrame) hooks.afterFrame(frame, failure);
    // 5.
    if (e.SkipFrames != 0) {
        e.SkipFrames = static_cast<int16_t>(e.SkipFrames - 1);
        return true;
    }
    // 6.
    core::PresentFrame(e);
    // 7. Elapsed is a 16-bit count; a turn too long for it starts the pacing afresh.
    int64_t elapsed = static_cast<int64_t>(e.io.clock->NowMs()) - e.FrameStartTime;
    if (elapsed > INT16_MAX || elapsed < INT16_MIN) {
        e.SkipFrames = 0;
        return true;
    }
    // 8.
    if (elapsed < 25) {
        e.io.clock->SleepMs(static_cast<int32_t>(25 - elapsed));
        e.SkipFrames = 0;
    } else {
        e.SkipFrames = SkipFramesAfter(static_cast<int64_t>(e.io.clock->NowMs()) - e.FrameStartTime);
    }
    // Fast-forward: the next three turns run like skipped ones, so four frames share one paced turn.
    if (e.io.window && e.io.window->FastForwardHeld() && e.SkipFrames < FastForwardExtraTurns)
        e.SkipFrames = FastForwardExtraTurns;
    return true;
}

void RunFrameLoop(Engine& e, const LoopHooks& hooks) {
    while (RunTurn(e, hooks)) {
    }
}

bool FormUnload(Engine& e) {
    if (e.GameMode != ModeQuit) {
        e.GameMode = ModeQuit;
        return false;
    }
    WriteSettings(e);
    return true;
}

void QuitSequence(Engine& e) {
    e.io.clock->EndPeriod();
    core::SoundCloseAll(e);
    if (e.io.window && e.io.window->IsOpen()) {
        FormUnload(e);
        e.io.window->Close();
    } else {
        // Closed already (a close accepted during the exit wait): the settings may be written again.
        WriteSettings(e);
    }
}

}  // namespace lf::shell
