// A trace, sound log, recording or picture that stops being written (a full disk, a file-size limit)
// is told once on stderr, and the run, played to its end, exits with status 1 instead of 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "core/Surface.h"
#include "platform/memory/MemoryFiles.h"
#include "shell/RunOutputs.h"
#include "support/NativePlatform.h"
#include "support/Scenario.h"

namespace {

namespace fs = std::filesystem;
using lf::testing::Invocation;
using lf::testing::RunResult;
using lf::testing::Scenario;

TEST(RunOutputs, TheFirstFailedWriteIsToldOnceAndNothingFollowsIt) {
    lf::platform::MemoryFiles files;
    files.freeBytes = 10;
    std::ostringstream err;
    lf::shell::RunOutputs outputs(files, err);
    std::unique_ptr<lf::platform::OutputFile> full = outputs.Create("/full.log");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->Write("0123456"));
    EXPECT_TRUE(outputs.AllWritten());
    EXPECT_FALSE(full->Write("789ab"));
    files.freeBytes = 100;  // room again: the file must not go on with a hole in it
    EXPECT_FALSE(full->Write("cd"));
    EXPECT_FALSE(outputs.AllWritten());
    EXPECT_EQ(err.str(), "leapforge: cannot write /full.log: No space left on device\n");
    EXPECT_EQ(*files.ReadFile("/full.log"), "0123456789");
}

// Encodes nothing, as a picture no PNG can hold.
class NoPng : public lf::platform::ImageLoader {
public:
    bool Load(const std::string&, lf::core::Surface&) override { return false; }
    std::optional<std::string> EncodePng(const lf::core::Surface&) override { return std::nullopt; }
};

TEST(RunOutputs, APictureThatCannotBeEncodedOrWrittenIsToldAndLeavesNoFile) {
    struct Case {
        const char* name;
        bool encodes, readOnly;
        std::string told;  // empty: written
    };
    const Case cases[] = {
        {"written", true, false, ""},
        {"not encoded", false, false, "leapforge: cannot write /p.png: the picture cannot be encoded as PNG\n"},
        {"read-only disk", true, true,
         "leapforge: cannot write /p.png: " + std::generic_category().message(EROFS) + "\n"},
    };
    const lf::core::Surface picture(4, 4, 0x336699);
    lf::platform::NativeImageLoader png;
    NoPng none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lf::platform::MemoryFiles files;
        files.readOnly = c.readOnly;
        std::ostringstream err;
        lf::shell::RunOutputs outputs(files, err);
        outputs.WritePicture("/p.png", picture, c.encodes ? static_cast<lf::platform::ImageLoader*>(&png) : &none);
        EXPECT_EQ(err.str(), c.told);
        EXPECT_EQ(outputs.AllWritten(), c.told.empty());
        EXPECT_EQ(files.files.count("/p.png"), c.told.empty() ? 1u : 0u);
    }
}

#ifndef _WIN32  // no file-size limit there

// A script that runs the program under `ulimit -f BLOCKS` (512-byte blocks in most shells). Its
// stderr goes through a pipe, which the limit does not cover, so the program's lines reach the
// test even under a limit of 0; the script ends with the program's status.
fs::path LimitedProgram(const Scenario& s, int blocks) {
    s.Write("limited.sh", "#!/bin/sh\n{ (ulimit -f " + std::to_string(blocks) + "; exec '" + LEAPFORGE_BINARY +
                              "' \"$@\") 2>&1; echo $? >status.txt; } | cat >&2\nexit $(cat status.txt)\n");
    fs::permissions(s.dir() / "limited.sh", fs::perms::owner_all);
    return s.dir() / "limited.sh";
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct FullCase {
    const char* name;
    const char* option;
    const char* value;
    const char* file;
    const char* game;
    bool streamed;  // written as the run goes, so a part stays; a picture is replaced whole or not at all
};

// Cases print by their name, so ctest names stay the same from build to build.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class OutputPastAFileSizeLimit : public testing::TestWithParam<FullCase> {};

// The program runs under `ulimit -f 1` (512 bytes): past it a write fails with EFBIG, and
// SIGXFSZ, which would end the program, is ignored.
TEST_P(OutputPastAFileSizeLimit, IsToldOnceAndTheRunEndsWithStatus1) {
    Scenario s;
    s.WriteGame("Full", {"##########", "#S......G#", "##########"}, 100);
    const fs::path limited = LimitedProgram(s, 1);
    std::string keys;  // enough events that the recording passes the limit too
    for (int frame = 101; frame < 700; frame += 2)
        keys += std::to_string(frame) + (frame % 4 == 1 ? " Space down\n" : " Space up\n");

    Invocation run;
    run.program = limited;
    run.workingDir = s.dir();
    run.trace = false;
    run.soundLog = false;
    run.frames = 700;
    run.keys = keys;
    const FullCase& c = GetParam();
    run.args = {c.option, c.value, "--play", c.game};
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 1) << result.err;
    const std::string told = std::string("leapforge: cannot write ") + c.file + ": File too large\n";
    EXPECT_EQ(Count(result.err, told), 1u) << result.err;
    if (c.streamed) {
        EXPECT_GT(fs::file_size(s.dir() / c.file), 0u);
        EXPECT_LE(fs::file_size(s.dir() / c.file), 1024u);
    } else {
        EXPECT_FALSE(fs::exists(s.dir() / c.file));
        EXPECT_FALSE(fs::exists(s.dir() / ("." + std::string(c.file) + ".tmp")));
    }
}

// Under `ulimit -f 0` a save fails at its first byte, told on stderr as any failed save, and the
// program lives on to write (or fail to write) its settings.
TEST(SavePastAFileSizeLimit, IsToldAndTheProgramLivesOn) {
    Scenario s;
    s.WriteGame("Full", {"##########", "#S......G#", "##########"}, 100);
    const fs::path limited = LimitedProgram(s, 0);
    Invocation run;
    run.program = limited;
    run.workingDir = s.dir();
    run.trace = false;
    run.soundLog = false;
    run.frames = 60;
    run.keys = "120 R down\n125 R up\n";
    run.args = {"--play", "game/g.lfa"};
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Count(result.err, "leapforge: cannot write the save file "), 1u) << result.err;
    EXPECT_NE(result.err.find("Full.sav: File too large\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("leapforge: cannot write the settings file "), std::string::npos) << result.err;
    EXPECT_TRUE(result.system.empty()) << "nothing was written";
}

// --render-map replaces its file whole: past the limit nothing is left, and the reason is told.
TEST(RenderMapPastAFileSizeLimit, IsToldWithTheReasonAndLeavesNoFile) {
    Scenario s;
    s.WriteGame("Full", {"##########", "#S......G#", "##########"}, 100);
    const fs::path limited = LimitedProgram(s, 0);
    Invocation run;
    run.program = limited;
    run.workingDir = s.dir();
    run.trace = false;
    run.soundLog = false;
    run.args = {"--render-map", "m.png", "game/g.lfa"};
    RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "leapforge: cannot write m.png: File too large\n");
    EXPECT_FALSE(fs::exists(s.dir() / "m.png"));
    EXPECT_FALSE(fs::exists(s.dir() / ".m.png.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputPastAFileSizeLimit,
    testing::Values(FullCase{"Trace", "--trace", "t.jsonl", "t.jsonl", "game/g.lfa", true},
                    FullCase{"SoundLog", "--sound-log", "s.log", "s.log", "game/g.lfa", true},
                    FullCase{"Recording", "--record", "r.rec", "r.rec", "game/g.lfa", true},
                    FullCase{"Screenshot", "--screenshot", "150:p.png", "p.png", "game/g.lfa", false},
                    // The box of a game that cannot be loaded, at start-up.
                    FullCase{"DialogShot", "--dialog-shot", "1:d.png", "d.png", "game/missing.lfa", false}),
    [](const testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

#endif

}  // namespace
