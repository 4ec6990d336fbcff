// Pacing of the real frame loop against a reference loop, in one run: the reference sleeps to
// absolute deadlines (start + k x 25 ms) and does no work; the real loop runs RunTurn on the real
// clock over a demo game (its title frame, then its play frame) with a headless window, keyboard
// and sound. Blocks of turns alternate between the loops so both see the same machine load.
// Prints turns per second and the 99th percentile of |turn start - ideal deadline| for each.
// Usage: bench_pacing_reference [--turns N]  (turns per loop, default 800)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "core/Random.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/posix/PosixClock.h"
#include "shell/FrameLoop.h"
#include "state/Engine.h"

namespace fs = std::filesystem;

namespace {

using namespace lf;

constexpr long long PeriodNs = 25'000'000;
constexpr int BlockTurns = 50;

long long NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

timespec AsTimespec(long long ns) { return timespec{static_cast<time_t>(ns / 1'000'000'000LL), ns % 1'000'000'000LL}; }

// What one loop measured over all its blocks.
struct PacingFigures {
    std::vector<double> errorsMs;  // |turn start - ideal deadline| of every turn
    long long turns = 0;
    long long elapsedNs = 0;

    double TurnsPerSecond() const { return elapsedNs > 0 ? static_cast<double>(turns) * 1e9 / elapsedNs : 0; }
    double ErrorP99Ms() const {
        if (errorsMs.empty()) return 0;
        std::vector<double> sorted = errorsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
};

// Runs `turns` turns of `turn` from a fresh start, recording each start against start + k x period.
// The block's last turn is timed to its end, so a block spans turns whole periods.
template <typename Turn>
void RunBlock(PacingFigures& figures, int turns, Turn turn) {
    long long start = NowNs();
    for (int k = 0; k < turns; ++k) {
        long long now = NowNs();
        figures.errorsMs.push_back(std::abs(static_cast<double>(now - (start + k * PeriodNs))) / 1e6);
        turn(start + (k + 1) * PeriodNs);
    }
    // A block ends when its last turn is over: the loop was busy, or asleep, until then.
    figures.elapsedNs += NowNs() - start;
    figures.turns += turns;
}

void ReferenceTurn(long long deadlineNs) {
    timespec deadline = AsTimespec(deadlineNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

int TurnsOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--turns") == 0) return std::max(BlockTurns, std::atoi(argv[i + 1]));
    return 800;
}

}  // namespace

int main(int argc, char** argv) {
    const int turns = TurnsOption(argc, argv);
    fs::path dir = fs::temp_directory_path() / ("leapforge-bench-pacing-" + std::to_string(getpid()));
    fs::create_directories(dir);

    platform::HeadlessBackend backend(platform::BackendOptions{});
    platform::PosixClock clock;
    state::Engine e;
    e.io = backend.GetServices();
    e.io.clock = &clock;
    core::SeededRandom random(1);
    e.io.random = &random;
    e.Paths.ProgramDir = dir.string();
    e.Paths.SystemDir = dir.string();
    auto outcome = game::LoadGameOutcome(e, LEAPFORGE_GAMES_DIR "/1-meadow/meadow.lfa");
    if (outcome.result != game::LoadOutcome::Loaded) {
        std::fprintf(stderr, "the demo game did not load: %s\n", outcome.boxText.c_str());
        return 1;
    }

    // The real loop's turn: RunTurn paces itself, the deadline is only the reference's.
    state::GameMode mode = state::GameMode::Title;
    shell::LoopHooks hooks;
    hooks.afterFrame = [&](int32_t, const std::optional<std::string>&) {
        // Stay in the mode under test: a round that ends or a menu that moves on is put back.
        e.Loop.Mode = mode;
        if (mode == state::GameMode::Play && e.Round.TimeLeft < 100) e.Round.TimeLeft = 30000;
    };
    auto realTurn = [&](long long) { shell::RunTurn(e, hooks); };

    PacingFigures reference, title, play;
    for (int done = 0; done < turns; done += BlockTurns) {
        int block = std::min(BlockTurns, turns - done);
        RunBlock(reference, block, ReferenceTurn);
        mode = state::GameMode::Title;
        e.Loop.Mode = mode;
        RunBlock(title, block, realTurn);
        RunBlock(reference, block, ReferenceTurn);
        if (!game::StartRound(e, false)) {
            std::fprintf(stderr, "the demo round did not start\n");
            return 1;
        }
        mode = state::GameMode::Play;
        e.Loop.Mode = mode;
        RunBlock(play, block, realTurn);
    }
    fs::remove_all(dir);

    bench::Figure("reference turns/s", reference.TurnsPerSecond(), "1/s");
    bench::Figure("reference p99 error", reference.ErrorP99Ms(), "ms");
    for (auto [name, figures] : {std::pair{"title", &title}, std::pair{"play", &play}}) {
        const std::string prefix = name;
        bench::Figure(prefix + " turns/s", figures->TurnsPerSecond(), "1/s");
        bench::Figure(prefix + " p99 error", figures->ErrorP99Ms(), "ms");
        bench::Figure(prefix + " turns/s / reference", figures->TurnsPerSecond() / reference.TurnsPerSecond(), "x");
        bench::Figure(prefix + " p99 error / reference", figures->ErrorP99Ms() / std::max(reference.ErrorP99Ms(), 1e-3),
                      "x");
    }
    return 0;
}
