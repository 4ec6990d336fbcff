#include <gtest/gtest.h>

#include <deque>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/headless/HeadlessBackend.h"
#include "shell/FrameLoop.h"
#include "state/Constants.h"
#include "state/Failure.h"

using namespace lf;

namespace {

// A clock whose readings the test sets turn by turn: the first reading of a turn is its start,
// every later one lies `turnCost` ms after it.
class TurnClock : public platform::Clock {
public:
    int32_t NowMs() override { return reads_++ == 0 ? now_ : now_ + turnCost; }
    void SleepMs(int32_t ms) override { sleeps.push_back(ms); }
    void StartTurn() {
        now_ += 1000;
        reads_ = 0;
    }
    int32_t turnCost = 0;
    std::vector<int32_t> sleeps;

private:
    int32_t now_ = 1000;
    int reads_ = 0;
};

class CountingWindow : public platform::HeadlessWindow {
public:
    void Present(const core::Surface& picture) override {
        ++presents;
        HeadlessWindow::Present(picture);
    }
    bool FastForwardHeld() override { return fastForward; }
    int presents = 0;
    bool fastForward = false;
};

struct LoopFixture : ::testing::Test {
    platform::HeadlessBackend backend{platform::BackendOptions{}};
    TurnClock clock;
    CountingWindow window;
    state::Engine e;
    shell::LoopHooks hooks;

    void SetUp() override {
        e.io = backend.GetServices();
        e.io.clock = &clock;
        e.io.window = &window;
        e.Loop.Mode = static_cast<state::GameMode>(99);  // no frame procedure: the loop alone is measured
        window.SetCloseHandler([this] { return shell::OnCloseRequest(e); });
    }
    void Turn() {
        clock.StartTurn();
        shell::RunTurn(e, hooks);
    }
};

}  // namespace

TEST_F(LoopFixture, PacingTable) {
    struct Case {
        int32_t t;
        int32_t sleep;  // -1: no sleep
        int16_t skip;
    };
    for (Case c : {Case{10, 15, 0}, Case{24, 1, 0}, Case{25, -1, 1}, Case{37, -1, 1}, Case{38, -1, 2}, Case{62, -1, 2},
                   Case{63, -1, 3}, Case{250, -1, 10}}) {
        clock.sleeps.clear();
        e.Loop.SkipFrames = 0;
        clock.turnCost = c.t;
        Turn();
        if (c.sleep < 0) {
            EXPECT_TRUE(clock.sleeps.empty()) << "t=" << c.t;
        } else {
            ASSERT_EQ(clock.sleeps.size(), 1u) << "t=" << c.t;
            EXPECT_EQ(clock.sleeps[0], c.sleep) << "t=" << c.t;
        }
        EXPECT_EQ(e.Loop.SkipFrames, c.skip) << "t=" << c.t;
    }
}

TEST_F(LoopFixture, SkippedTurnsRunAndCountButNeitherPresentNorWait) {
    clock.turnCost = 63;
    Turn();  // late turn: presents, then three turns are skipped
    EXPECT_EQ(window.presents, 1);
    EXPECT_EQ(e.Loop.SkipFrames, 3);
    clock.turnCost = 5;
    clock.sleeps.clear();
    for (int i = 0; i < 3; ++i) Turn();
    EXPECT_EQ(window.presents, 1);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(e.Loop.FrameCount, 4);
    Turn();  // the first turn after them shows the screen and paces again
    EXPECT_EQ(window.presents, 2);
    EXPECT_EQ(clock.sleeps, std::vector<int32_t>{20});
}

TEST_F(LoopFixture, CloseRequestQuitsInTheSameTurn) {
    e.Loop.Mode = state::GameMode::Play;
    EXPECT_FALSE(shell::OnCloseRequest(e));  // refused: turned into the quit mode
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Quit);
    e.Loop.FrameCount = 7;
    clock.StartTurn();
    EXPECT_FALSE(shell::RunTurn(e, {}));
    EXPECT_EQ(e.Loop.FrameCount, 7);  // the quitting turn is not counted
    EXPECT_EQ(window.presents, 0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(LoopFixture, CloseDuringQuitModeIsAcceptedAtOnce) {
    e.Loop.Mode = state::GameMode::Quit;
    EXPECT_TRUE(shell::OnCloseRequest(e));
    window.RequestClose();
    window.PumpEvents();
    EXPECT_FALSE(window.IsOpen());
    // The quit sequence then finds the window closed and must not fail.
    EXPECT_NO_THROW(shell::QuitSequence(e));
}

TEST_F(LoopFixture, ModeOutsideTheTableRunsNothingButCountsAndPresents) {
    e.Loop.Mode = static_cast<state::GameMode>(42);
    e.Display.ScreenBuffer.Set(3, 3, 0x123456);
    clock.turnCost = 1;
    Turn();
    EXPECT_EQ(e.Loop.FrameCount, 1);
    EXPECT_EQ(window.presents, 1);
    EXPECT_EQ(window.Presented().Get(3, 3), 0x123456u);
}

TEST_F(LoopFixture, FailingFrameKeepsThePictureAndTheLoopGoesOn) {
    // Play on an empty map: the first sensor read lies outside the grid.
    e.Loop.Mode = state::GameMode::Play;
    e.Display.ScreenBuffer.Set(10, 10, 0xABCDEF);
    std::vector<std::optional<std::string>> failures;
    hooks.afterFrame = [&](int32_t, const std::optional<std::string>& failure) { failures.push_back(failure); };
    clock.turnCost = 1;
    Turn();
    ASSERT_EQ(failures.size(), 1u);
    ASSERT_TRUE(failures[0].has_value());
    EXPECT_EQ(*failures[0], "cell outside the grid: row 0, column 0 (the grid has 0 rows, 0 columns)");
    EXPECT_EQ(e.Loop.FrameCount, 1);
    EXPECT_EQ(window.presents, 1);
    EXPECT_EQ(window.Presented().Get(10, 10), 0xABCDEFu);
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Play);
    // The next turn runs, and a frame that does not fail reports no failure.
    e.Loop.Mode = static_cast<state::GameMode>(99);
    Turn();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_FALSE(failures[1].has_value());
    EXPECT_EQ(e.Loop.FrameCount, 2);
}

// A keyboard whose every query throws what the test sets.
class ThrowingKeyboard : public platform::Keyboard {
public:
    bool Query(int) override {
        raise();
        return false;
    }
    void Inject(int, bool) override {}
    void SetKeyObserver(std::function<void(int, bool)>) override {}
    std::function<void()> raise;
};

TEST_F(LoopFixture, AnyStandardExceptionFailsOnlyTheFrameWithItsMessage) {
    ThrowingKeyboard keyboard;
    e.io.keyboard = &keyboard;
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string message;
    } cases[] = {
        {"ours", [] { throw state::Failure("key code 300 outside the key repeat table"); },
         "key code 300 outside the key repeat table"},
        {"out_of_range", [] { throw std::out_of_range("vector index"); }, "vector index"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"empty message", [] { throw std::runtime_error(""); }, "failure without a message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.raise = c.raise;
        e.Loop.Mode = state::GameMode::Title;  // the title menu reads the keys first
        std::optional<std::string> failure;
        EXPECT_NO_THROW(failure = shell::DispatchFrame(e));
        EXPECT_EQ(failure, c.message);
    }
}

TEST_F(LoopFixture, FrameCountStopsAtTheTopOfItsRangeAndTheLoopGoesOn) {
    clock.turnCost = 1;
    for (int32_t start : {INT32_MAX - 1, INT32_MAX}) {
        e.Loop.FrameCount = start;
        int presentsBefore = window.presents;
        Turn();
        EXPECT_EQ(e.Loop.FrameCount, INT32_MAX) << "from " << start;  // the failing addition is skipped
        EXPECT_EQ(window.presents, presentsBefore + 1);
    }
}

TEST_F(LoopFixture, FastForwardRunsFourFramesPerPresentedTurn) {
    window.fastForward = true;
    clock.turnCost = 2;
    for (int i = 0; i < 8; ++i) Turn();
    EXPECT_EQ(e.Loop.FrameCount, 8);
    EXPECT_EQ(window.presents, 2);
    EXPECT_EQ(clock.sleeps.size(), 2u);
    window.fastForward = false;  // released: back to one frame per turn at once
    Turn();
    Turn();
    EXPECT_EQ(window.presents, 4);
}

namespace {

// A microsecond clock that moves only when the test or a sleep moves it; it records every sleep.
class MicroClock : public platform::Clock {
public:
    int32_t NowMs() override { return static_cast<int32_t>(nowUs / 1000); }
    void SleepMs(int32_t ms) override { nowUs += static_cast<int64_t>(ms) * 1000; }
    int64_t NowUs() override { return nowUs; }
    void SleepUntilUs(int64_t deadlineUs) override {
        deadlines.push_back(deadlineUs);
        if (deadlineUs > nowUs) nowUs = deadlineUs;
    }
    int64_t nowUs = 1'000'000;
    std::vector<int64_t> deadlines;
};

// Each turn pays `wakeUs` before its start (waking up, pumping events) and `workUs` for its frame.
struct DeadlineFixture : LoopFixture {
    MicroClock micro;
    int64_t wakeUs = 400;
    int64_t workUs = 0;
    std::vector<int64_t> starts;

    void SetUp() override {
        LoopFixture::SetUp();
        e.io.clock = &micro;
        hooks.beforeEvents = [this] { micro.nowUs += wakeUs; };
        hooks.afterFrame = [this](int32_t, const std::optional<std::string>&) {
            starts.push_back(micro.nowUs);
            micro.nowUs += workUs;
        };
    }
    void Turns(int64_t work, int count) {
        workUs = work;
        for (int i = 0; i < count; ++i) shell::RunTurn(e, hooks);
    }
};

}  // namespace

TEST_F(DeadlineFixture, SleepsChainOnThePreviousDeadlineSoWakingLateIsPaidBack) {
    Turns(3'000, 2);
    Turns(24'000, 2);  // 24 ms of work plus the wake-up: the chain absorbs the overrun
    Turns(3'000, 2);
    // The first deadline lies 25 ms after its turn's start; each later one 25 ms after the previous.
    const int64_t first = 1'000'400 + 25'000;
    ASSERT_EQ(micro.deadlines.size(), 6u);
    for (size_t i = 0; i < micro.deadlines.size(); ++i)
        EXPECT_EQ(micro.deadlines[i], first + 25'000 * static_cast<int64_t>(i)) << "turn " << i;
    // After the first, the turns start exactly 25 ms apart, however long each one worked.
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 25'000) << "turn " << i;
    EXPECT_EQ(e.Loop.SkipFrames, 0);
}

TEST_F(DeadlineFixture, ChainRestartsFromTheTurnStartAfterATurnThatDidNotSleep) {
    struct Case {
        const char* name;
        std::function<void()> breakChain;
    } cases[] = {
        {"late turn and the turn it skips", [this] { Turns(30'000, 2); }},
        {"skipped turns", [this] { e.Loop.SkipFrames = 2, Turns(3'000, 2); }},
        {"turn too long for Elapsed", [this] { Turns(40'000'000, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Turns(3'000, 2);
        const int64_t staleChain = micro.deadlines.back() + 25'000;
        c.breakChain();
        ASSERT_EQ(e.Loop.SkipFrames, 0);
        micro.deadlines.clear();
        Turns(3'000, 1);
        ASSERT_EQ(micro.deadlines.size(), 1u);
        EXPECT_EQ(micro.deadlines[0], starts.back() + 25'000);
        EXPECT_NE(micro.deadlines[0], staleChain);
    }
}

TEST_F(DeadlineFixture, ChainRestartsWhenTheTurnStartMovedPastIt) {
    Turns(3'000, 2);
    int64_t movedTo = 0;
    hooks.afterFrame = [&](int32_t, const std::optional<std::string>&) {
        micro.nowUs += 4'000'000;  // a dialog stays open four seconds; its turn starts again after it
        movedTo = micro.nowUs;
        e.Loop.FrameStartTime = micro.NowMs();
    };
    Turns(3'000, 1);
    ASSERT_EQ(micro.deadlines.size(), 3u);
    EXPECT_EQ(micro.deadlines.back(), movedTo + 25'000);
}
