// Command lines that cannot work end before anything runs, with a message that names the fault and
// the usage status 2, never an uncaught exception.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/Scenario.h"

namespace {

using lf::testing::Invocation;
using lf::testing::RunResult;
using lf::testing::Scenario;

// One bad command line and the text its error has to contain. The rows put the fault either in
// args or in the key script, never in both.
struct UsageCase {
    // Also becomes the end of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest asks.
    const char* name;
    std::vector<std::string> args;
    const char* keys;     // a key script for --input, or nullptr
    const char* message;  // what the error names
};

// Cases print by their name, so ctest names stay the same from build to build.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageError : public testing::TestWithParam<UsageCase> {};

// Starts the program once for a row and looks at how it ended. The checks are EXPECT, so a wrong
// status does not hide a wrong message.
TEST_P(UsageError, EndsWithStatus2AndAMessage) {
    Scenario s;
    // The same small game serves each row, so rows differ only in their arguments and key script.
    s.WriteGame("Usage", {"######", "#S..G#", "######"}, 100);
    Invocation run;
    // The rows about --trace and --sound-log bring those options themselves through args.
    run.trace = false;
    run.soundLog = false;
    run.frames = 5;
    // A null keys leaves run.keys as Invocation made it, rather than making a string from a null
    // pointer.
    if (GetParam().keys) run.keys = GetParam().keys;
    run.args = GetParam().args;
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 2) << result.err;
    // rfind with position 0 can match only at the very start, so this asks for the prefix, not for
    // the word somewhere in the text.
    EXPECT_EQ(result.err.rfind("leapforge: ", 0), 0u) << result.err;
    // A part of the text is enough: a row may stop early, as "frame 99999999999 is out" does, and
    // leave the rest of the wording free.
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // The C++ runtime's usual report of an uncaught exception contains this word.
    EXPECT_EQ(result.err.find("terminate"), std::string::npos) << result.err;
    EXPECT_FALSE(result.system.count("config.dat")) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageError,
    testing::Values(
        UsageCase{"ScreenshotIntoMissingFolder",
                  {"--screenshot", "3:/no/such/dir/a.png"},
                  nullptr,
                  "--screenshot: no folder /no/such/dir to write /no/such/dir/a.png into"},
        UsageCase{"DialogShotIntoMissingFolder",
                  {"--dialog-shot", "1:/no/such/dir/b.png"},
                  nullptr,
                  "--dialog-shot: no folder /no/such/dir"},
        UsageCase{
            "TraceIntoMissingFolder", {"--trace", "/no/such/dir/t.jsonl"}, nullptr, "--trace: no folder /no/such/dir"},
        UsageCase{"SoundLogIntoMissingFolder",
                  {"--sound-log", "/no/such/dir/s.log"},
                  nullptr,
                  "--sound-log: no folder /no/such/dir"},
        UsageCase{
            "RecordIntoMissingFolder", {"--record", "/no/such/dir/r.rec"}, nullptr, "--record: no folder /no/such/dir"},
        UsageCase{"RenderMapIntoMissingFolder",
                  {"--render-map", "/no/such/dir/m.png", "game/g.lfa"},
                  nullptr,
                  "--render-map: no folder /no/such/dir"},
        UsageCase{
            "UnknownCodePage", {"--codepage", "NO-SUCH-PAGE"}, nullptr, "--codepage: unknown code page 'NO-SUCH-PAGE'"},
        // Code pages whose ASCII bytes are not ASCII would garble every game file, setting and save.
        UsageCase{"Utf16CodePage", {"--codepage", "UTF-16"}, nullptr, "--codepage: unknown code page 'UTF-16'"},
        UsageCase{"Utf32CodePage", {"--codepage", "UTF-32LE"}, nullptr, "--codepage: unknown code page 'UTF-32LE'"},
        UsageCase{"EbcdicCodePage", {"--codepage", "IBM037"}, nullptr, "--codepage: unknown code page 'IBM037'"},
        UsageCase{
            "KeyCodeOutOfRange", {}, "3 Space down\n4 256 up\n", "key script line 2: key code 256 is out of range"},
        UsageCase{
            "HugeKeyCode", {}, "3 99999999999999999999 down\n", "key script line 1: key code 99999999999999999999"},
        UsageCase{"KeyFrameOutOfRange", {}, "99999999999 Space down\n", "key script line 1: frame 99999999999 is out"},
        UsageCase{"KeyFrameNotANumber", {}, "soon Space down\n", "key script line 1: expected 'FRAME KEY down'"},
        UsageCase{"FramesOutOfRange", {"--frames", "99999999999"}, nullptr, "--frames needs a whole number"},
        UsageCase{"FramesNotANumber", {"--frames", "many"}, nullptr, "--frames needs a whole number"},
        UsageCase{"ScaleNotANumber", {"--scale", "big"}, nullptr, "--scale needs a whole number"},
        UsageCase{
            "ScreenshotFrameNotANumber", {"--screenshot", "x:a.png"}, nullptr, "--screenshot needs a whole number"},
        UsageCase{"ScreenshotFrameOutOfRange",
                  {"--screenshot", "99999999999:a.png"},
                  nullptr,
                  "--screenshot needs a whole number"},
        UsageCase{"NegativeSeed", {"--seed", "-1"}, nullptr, "--seed needs a whole number, not '-1'"},
        UsageCase{"SeedTooLarge", {"--seed", "99999999999999999999999"}, nullptr, "--seed needs a whole number"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

}  // namespace
