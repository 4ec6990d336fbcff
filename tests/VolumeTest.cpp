// The window's volume steps, the keys that make them, and system/leapforge.ini that keeps them.
#include <gtest/gtest.h>

#include "core/VirtualKeys.h"
#include "core/Volume.h"
#include "platform/memory/MemoryFiles.h"
#include "shell/ProgramSettings.h"

namespace lf {
namespace {

namespace vk = core::vk;

// The index is the key's role: the cases below use 0 as jump, 1 as extra and 3 as right. No volume
// key is among these values.
constexpr std::array<int, 8> DefaultGameKeys = {32, 88, 37, 39, 40, 38, 81, 82};

TEST(Volume, StepsStayWithinSilentAndFull) {
    struct Case {
        int level, step, result;
    };
    // A level outside 0 to 10 is pulled back even by a step of 0, so -3 gives 0 and 42 gives 10.
    // The last row's plain sum, 3 + 2147483647, does not fit a 32-bit int, so the result must not
    // depend on that addition wrapping.
    const Case cases[] = {{10, 1, 10}, {10, -1, 9}, {0, -1, 0},       {0, 1, 1},          {5, 0, 5},
                          {-3, 0, 0},  {42, 0, 10}, {3, -1000000, 0}, {3, 2147483647, 10}};
    for (const Case& c : cases) EXPECT_EQ(core::StepVolume(c.level, c.step), c.result) << c.level << " " << c.step;
}

TEST(Volume, MinusAndEqualsAndTheKeypadsStepOnlyWhenTheGameDoesNotUseThem) {
    // Works on a copy of the default keys with one role changed, so no case affects another.
    auto withKey = [](size_t role, int key) {
        std::array<int, 8> keys = DefaultGameKeys;
        keys[role] = key;
        return keys;
    };
    struct Case {
        const char* what;
        int key;
        std::array<int, 8> gameKeys;
        int step;
    };
    // Only the very key the game uses is held back. With minus as jump, equals still gives 1 and
    // the keypad's minus still gives -1, although it steps the same way.
    const Case cases[] = {
        {"minus", vk::Minus, DefaultGameKeys, -1},
        {"equals", vk::Equals, DefaultGameKeys, 1},
        {"keypad minus", vk::NumPadMinus, DefaultGameKeys, -1},
        {"keypad plus", vk::NumPadPlus, DefaultGameKeys, 1},
        {"another key", vk::Space, DefaultGameKeys, 0},
        {"keypad star", vk::NumPadMultiply, DefaultGameKeys, 0},
        {"minus as jump", vk::Minus, withKey(0, vk::Minus), 0},
        {"equals beside minus as jump", vk::Equals, withKey(0, vk::Minus), 1},
        // even the key that never acts stays the game's
        {"equals as extra", vk::Equals, withKey(1, vk::Equals), 0},
        {"keypad plus as right", vk::NumPadPlus, withKey(3, vk::NumPadPlus), 0},
        {"keypad minus beside minus as jump", vk::NumPadMinus, withKey(0, vk::Minus), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(core::VolumeStepOfKey(c.key, c.gameKeys), c.step) << c.what;
}

TEST(Volume, LevelsScaleToTheMixersRangeAndReadInTheTitle) {
    // The level is a tenth of the range: 5 of 10 on a range of 128 is 64. Level 11 counts as 10,
    // so the result never passes the mixer's 128 here.
    EXPECT_EQ(core::ScaledVolume(10, 128), 128);
    EXPECT_EQ(core::ScaledVolume(5, 128), 64);
    EXPECT_EQ(core::ScaledVolume(0, 128), 0);
    EXPECT_EQ(core::ScaledVolume(11, 128), 128);
    EXPECT_EQ(core::VolumeNotice(7), "Volume 7/10");
}

TEST(ProgramSettings, EveryLevelRoundTrips) {
    EXPECT_EQ(shell::ParseProgramSettings(""), shell::ProgramSettings{});
    // Pins the default itself, as the comparison above would hold for whatever default the struct
    // had.
    EXPECT_EQ(shell::ProgramSettings{}.volume, 10);
    // The end is included, so silence and full volume are both written and read back.
    for (int level = 0; level <= core::VolumeMax; ++level) {
        const shell::ProgramSettings settings{level};
        EXPECT_EQ(shell::ParseProgramSettings(shell::ProgramSettingsText(settings)), settings);
    }
}

TEST(ProgramSettings, HostileTextsKeepTheDefaultOrTheLastGoodValue) {
    using namespace std::string_literals;
    struct Case {
        // A std::string and not a char pointer, because one row holds a zero byte. Its s suffix
        // keeps the text's full length, and splitting the literal after \0 keeps the 3 from
        // joining the octal escape.
        std::string text;
        int volume;
    };
    // A line that cannot be used changes nothing: 2 followed by oops stays 2, while 2 followed by
    // 5 becomes 5. With no good line at all the volume stays 10.
    const Case cases[] = {
        {"[sound]\nvolume=3\n", 3},
        {"[sound]\r\n  volume = 4 \r\n", 4},
        {"[sound]\nvolume=3", 3},  // no line end at the end
        {"[ sound ]\nvolume=2\n", 2},
        {"volume=3\n", 10},            // outside its section
        {"[other]\nvolume=3\n", 10},   // another section
        {"[sound\nvolume=3\n", 10},    // a broken section header opens none
        {"[sound]\nvolume=11\n", 10},  // out of range
        {"[sound]\nvolume=-1\n", 10},
        {"[sound]\nvolume=3x\n", 10},
        {"[sound]\nvolume=\n", 10},
        {"[sound]\nvolume=99999999999999999999\n", 10},
        {"[sound]\nvolume\n", 10},
        {"[sound]\n;volume=3\n#volume=4\n", 10},
        {"[sound]\nVolume=3\n", 10},  // names are case-sensitive
        {"[sound]\nvolume=2\nvolume=5\n", 5},
        {"[sound]\nvolume=2\nvolume=oops\n", 2},
        {"[sound]\nvolume=\0"
         "3\n"s,
         10},
        {"\xEF\xBB\xBF[sound]\nvolume=1\n", 10},  // a byte-order mark spoils the first line only
        {"\xEF\xBB\xBF\n[sound]\nvolume=1\n", 1},
        {"=\n[]\n[\n]\n\n\r\r\n=5", 10},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::ParseProgramSettings(c.text).volume, c.volume) << c.text;
}

TEST(ProgramSettings, WrittenBesideConfigDatWhichStaysUntouched) {
    platform::MemoryFiles files;
    EXPECT_EQ(shell::ReadProgramSettings(files, "/sys").volume, 10);  // no file yet
    ASSERT_TRUE(files.CreateDirectories("/sys"));
    // Compared whole after the write below, so even a changed line end in config.dat would show.
    const std::string config = "#TRUE#,#FALSE#,32,88,37,39,40,38,81,82,\"\"\r\n";
    ASSERT_TRUE(files.ReplaceFile("/sys/config.dat", config));
    ASSERT_TRUE(shell::WriteProgramSettings(files, "/sys", shell::ProgramSettings{4}));
    EXPECT_EQ(shell::ReadProgramSettings(files, "/sys").volume, 4);
    EXPECT_EQ(files.ReadFile("/sys/config.dat"), config);
    ASSERT_TRUE(files.ReadFile("/sys/leapforge.ini"));
    // A missing system directory is made, as for config.dat.
    ASSERT_TRUE(shell::WriteProgramSettings(files, "/new/sys", shell::ProgramSettings{0}));
    // 0 differs from the default 10, so this value can only come from the file just written.
    EXPECT_EQ(shell::ReadProgramSettings(files, "/new/sys").volume, 0);
}

}  // namespace
}  // namespace lf
