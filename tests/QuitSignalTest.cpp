// SIGHUP, SIGTERM and SIGINT end a headless run as the window's close does: exit status 0 and the
// settings written by the quit sequence.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "support/Scenario.h"

namespace {

using lf::testing::Invocation;
using lf::testing::RunResult;
using lf::testing::Scenario;

const std::string DefaultSettings = "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n";

struct SignalCase {
    const char* name;
    int number;
};

// Cases print by their name, so ctest names stay the same from build to build.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class QuitSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignal, EndsTheRunThroughTheQuitSequence) {
    Scenario s;
    Invocation run;
    run.frames = 2000000000;
    run.soundLog = false;
    lf::testing::RunningProgram program = s.Start(run);
    // The loop is running once the trace has its first turns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto traced = [&] {
        std::error_code ec;
        auto size = std::filesystem::file_size(s.TracePath(run), ec);
        return !ec && size >= 1000;
    };
    while (program.Running() && !traced() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(program.Running());
    program.Signal(GetParam().number);
    RunResult result = program.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.SystemFile("config.dat"), DefaultSettings) << "the quit sequence wrote the settings";
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         testing::Values(SignalCase{"Hangup", SIGHUP}, SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"Interrupt", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
