#include "shell/FrameLoop.h"

#include <cmath>
#include <exception>

#include "engine/Screen.h"
#include "engine/Sound.h"
#include "menus/OptionFrame.h"
#include "menus/PauseFrame.h"
#include "menus/TitleFrame.h"
#include "play/EndFrame.h"
#include "play/PlayFrame.h"
#include "save/SaveFile.h"
#include "shell/Settings.h"
#include "state/Checked.h"

namespace lf::shell {

using namespace lf::state;

namespace {
constexpr int16_t FastForwardExtraTurns = 3;
constexpr int64_t TurnMs = 25;
}  // namespace

std::optional<std::string> DispatchFrame(Engine& e) {
    try {
        switch (e.Loop.Mode) {
            case GameMode::Title:
                menus::TitleFrame(e);
                break;
            case GameMode::Option:
                menus::OptionFrame(e);
                break;
            case GameMode::Play:
                play::PlayFrame(e);
                break;
            case GameMode::Goal:
            case GameMode::TimeUp:
            case GameMode::MissHit:
            case GameMode::Clear:
            case GameMode::TimeOver:
            case GameMode::Miss:
                play::EndFrame(e);
                break;
            case GameMode::Pause:
                menus::PauseFrame(e);
                break;
            default:
                break;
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

int64_t PacingDeadlineUs(int64_t nowUs, int64_t elapsedMs, std::optional<int64_t> previousDeadlineUs) {
    // FrameStartTime + 25 ms, as far as whole milliseconds tell it.
    const int64_t freshUs = nowUs + (TurnMs - elapsedMs) * 1000;
    if (!previousDeadlineUs) return freshUs;
    // The chain pays back the time between the previous deadline and this turn's start (waking up,
    // pumping events). A chained deadline a whole turn behind belongs to a turn whose start was
    // moved (a dialog closed), so pacing starts afresh there.
    const int64_t chainedUs = *previousDeadlineUs + TurnMs * 1000;
    return chainedUs > freshUs - TurnMs * 1000 ? chainedUs : freshUs;
}

bool RunTurn(Engine& e, const LoopHooks& hooks) {
    // 1. Pending window events (a close request goes through OnCloseRequest).
    if (hooks.beforeEvents) hooks.beforeEvents();
    if (e.io.window) e.io.window->PumpEvents();
    e.Loop.FrameStartTime = e.io.clock->NowMs();
    if (e.Loop.Mode == GameMode::Quit) {
        QuitSequence(e);
        return false;
    }
    if (hooks.beforeFrame) hooks.beforeFrame();
    int32_t frame = e.Loop.FrameCount;
    std::optional<std::string> failure = DispatchFrame(e);
    // A save stored off the frame thread may have failed since the last turn.
    save::TellFailedBackgroundSave(e);
    // 4. At the top of its range the count overflows; the step fails and is skipped.
    if (e.Loop.FrameCount != INT32_MAX) e.Loop.FrameCount = e.Loop.FrameCount + 1;
    if (hooks.afterFrame) hooks.afterFrame(frame, failure);
    if (e.Loop.SkipFrames != 0) {
        e.Loop.SkipFrames = static_cast<int16_t>(e.Loop.SkipFrames - 1);
        e.Loop.PacedDeadlineUs.reset();
        if (e.io.window) e.io.window->TurnWithoutPresent();
        return true;
    }
    engine::PresentFrame(e);
    // 7. Elapsed is a 16-bit count; a turn too long for it starts the pacing afresh.
    int64_t elapsed = static_cast<int64_t>(e.io.clock->NowMs()) - e.Loop.FrameStartTime;
    if (elapsed > INT16_MAX || elapsed < INT16_MIN) {
        e.Loop.SkipFrames = 0;
        e.Loop.PacedDeadlineUs.reset();
        return true;
    }
    if (elapsed < 25) {
        int64_t deadline = PacingDeadlineUs(e.io.clock->NowUs(), elapsed, e.Loop.PacedDeadlineUs);
        e.io.clock->SleepUntilUs(deadline);
        e.Loop.PacedDeadlineUs = deadline;
        e.Loop.SkipFrames = 0;
    } else {
        e.Loop.SkipFrames = SkipFramesAfter(static_cast<int64_t>(e.io.clock->NowMs()) - e.Loop.FrameStartTime);
        e.Loop.PacedDeadlineUs.reset();
    }
    // Fast-forward: the next three turns run like skipped ones, so four frames share one paced turn.
    if (e.io.window && e.io.window->FastForwardHeld() && e.Loop.SkipFrames < FastForwardExtraTurns)
        e.Loop.SkipFrames = FastForwardExtraTurns;
    return true;
}

void RunFrameLoop(Engine& e, const LoopHooks& hooks) {
    while (RunTurn(e, hooks)) {
    }
}

bool OnCloseRequest(Engine& e) {
    if (e.Loop.Mode != GameMode::Quit) {
        e.Loop.Mode = GameMode::Quit;
        return false;
    }
    WriteSettings(e);
    return true;
}

void QuitSequence(Engine& e) {
    save::FinishBackgroundSaves(e);
    engine::SoundCloseAll(e);
    if (e.io.window && e.io.window->IsOpen()) {
        OnCloseRequest(e);
        e.io.window->Close();
    } else {
        // Closed already (a close accepted during the exit wait): the settings may be written again.
        WriteSettings(e);
    }
}

}  // namespace lf::shell
