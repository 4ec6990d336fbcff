// Pacing of the real frame loop: 2000 turns on the real clock with a window that presents nothing,
// printing the turns per second, the turn period (mean, median, 99th percentile), how far each turn
// started from its ideal moment (first start + 25 ms per turn) and the CPU time the loop used.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "platform/posix/PosixClock.h"
#include "shell/FrameLoop.h"
#include "state/Engine.h"

namespace {

// Adds user and system time of the whole process, every thread included. The value counts from
// process start, so only the difference between two calls is a cost.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
    using namespace lf;
    constexpr int Turns = 2000;
    platform::BackendOptions options;
    platform::HeadlessBackend backend(options);
    platform::PosixClock clock;

    state::Engine e;
    e.io = backend.GetServices();
    // Set after GetServices, because that assignment replaces the whole io and would drop this
    // clock again.
    e.io.clock = &clock;
    auto dir = std::filesystem::temp_directory_path() / "leapforge-bench-pacing";
    std::filesystem::create_directories(dir);
    e.Paths.ProgramDir = dir.string();
    e.Paths.SystemDir = dir.string();

    std::vector<double> periods;
    std::vector<double> startErrors;  // |turn start - ideal start|, ms
    // Room for every turn is taken up front, so no reallocation falls inside a timed turn.
    periods.reserve(Turns);
    startErrors.reserve(Turns);
    auto last = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    auto wallStart = last;
    for (int turn = 0; turn < Turns; ++turn) {
        if (!shell::RunTurn(e, {})) break;
        auto now = std::chrono::steady_clock::now();
        // The moment is taken when RunTurn returns, which is where the next turn starts, so turn 0
        // is held against 25 ms and not 0. Returns at 25.3 and 50.1 ms give errors of 0.3 and 0.1
        // ms but periods of 25.3 and 24.8 ms: errors count from the first start, so they show
        // drift that the periods hide.
        double ideal = 25.0 * static_cast<double>(turn + 1);
        startErrors.push_back(std::abs(std::chrono::duration<double, std::milli>(now - wallStart).count() - ideal));
        periods.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double wall = std::chrono::duration<double>(last - wallStart).count();
    double cpu = CpuSeconds() - cpuStart;
    std::filesystem::remove_all(dir);
    // When the very first turn ends the loop there is no sample, and the indexing and divisions
    // below need at least one.
    if (periods.empty()) return 1;

    std::vector<double> sorted = periods;
    std::sort(sorted.begin(), sorted.end());
    double mean = std::accumulate(periods.begin(), periods.end(), 0.0) / periods.size();
    double median = sorted[sorted.size() / 2];
    // With 2000 sorted samples this is index 1980, which leaves 19 samples above it.
    double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    std::vector<double> errors = startErrors;
    std::sort(errors.begin(), errors.end());
    double errorP99 = errors[std::min(errors.size() - 1, errors.size() * 99 / 100)];
    std::printf("turns %zu (target period 25 ms): %.3f turns per second\n", periods.size(), periods.size() / wall);
    std::printf("turn start against the ideal deadline: 99th percentile %.3f ms, max %.3f ms\n", errorP99,
                errors.back());
    std::printf("period mean %.3f ms, median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n", mean, median, p99,
                sorted.back());
    std::printf("cpu %.1f ms per second (%.2f%% of one core)\n", 1000.0 * cpu / wall, 100.0 * cpu / wall);
    return 0;
}
