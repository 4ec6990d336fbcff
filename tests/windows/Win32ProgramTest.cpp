// What the exe itself declares to Windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Scenario.h"

namespace {

namespace fs = std::filesystem;

std::string ExeBytes() {
    std::ifstream in(LEAPFORGE_BINARY, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// A double-click must not open a console beside the window: the exe is a GUI program (subsystem 2,
// IMAGE_SUBSYSTEM_WINDOWS_GUI), and its output still reaches a pipe (every captured test run).
TEST(Win32Program, TheExeIsAGuiProgram) {
    const std::string exe = ExeBytes();
    ASSERT_GT(exe.size(), 0x40u);
    const size_t header = LittleEndian(exe, 0x3C, 4);  // e_lfanew: the "PE\0\0" signature
    ASSERT_EQ(exe.substr(header, 4), std::string("PE\0\0", 4));
    const size_t optionalHeader = header + 4 + 20;
    EXPECT_EQ(LittleEndian(exe, optionalHeader + 68, 2), 2u);
}

// As the zip lays it out: leapforge.exe with games\ beside it. Started without a game, it opens
// the first demo, as a double-click does.
TEST(Win32Program, StartedWithoutAGameTheExeOpensTheFirstDemoBesideIt) {
    lf::testing::Scenario s;
    const fs::path unpacked = s.dir() / "leapforge";
    fs::create_directories(unpacked);
    fs::copy_file(LEAPFORGE_BINARY, unpacked / "leapforge.exe");
    fs::copy(fs::path(LEAPFORGE_SOURCE_DIR) / "games", unpacked / "games", fs::copy_options::recursive);
    lf::testing::Invocation run;
    run.program = unpacked / "leapforge.exe";
    run.frames = 3;
    const lf::testing::RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(result.traced);
    ASSERT_FALSE(result.trace.turns.empty());
    EXPECT_EQ(result.trace.turns.back().loaded, 1);
}

}  // namespace
