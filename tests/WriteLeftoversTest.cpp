// What crashed writes left in the system directory goes at the next start; nothing else does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/WriteLeftovers.h"
#include "support/NativePlatform.h"
#include "support/TempDir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

TEST(WriteLeftovers, OnlyTemporaryPlainFilesOfThePatternsAreRemoved) {
    struct Case {
        const char* name;  // relative to the system directory
        bool removed;
    };
    const Case cases[] = {
        {".config.dat.tmp", true},
        {"config.dat.new.4711", true},
        {"config.dat.new.1", true},
        {"screenshots/.leapforge-20240101-120000-000-2.png.tmp", true},
        {"screenshots/.leapforge-20240101-120000-000-13.gif.part", true},
        {".My Game.sav.tmp", true},
        {"My Game.sav.tmp", true},
        {".sav.tmp", true},
        {"screenshots/.leapforge-20240101-120000-000.png.tmp", true},
        {"screenshots/.leapforge-20240101-120000-000.gif.part", true},
        {"screenshots/.leapforge-20240101-120000-000.gif.tmp", true},
        {".leapforge.ini.tmp", true},
        {"leapforge.ini", false},
        {"screenshots/leapforge-20240101-120000-000.gif", false},
        {"screenshots/leapforge.gif.part", false},
        {"config.dat", false},
        // Saves and the user's own files that only look like temporaries.
        {"config.dat.new.", false},
        {"config.dat.new.1.sav", false},  // the save of a game titled "config.dat.new.1"
        {"config.dat.new.4711x", false},
        {"config.dat.new.-1", false},
        {"config.dat.new.12.tmp", false},
        {"screenshots/.holiday.png.tmp", false},
        {"screenshots/.leapforge-2024-01-01.png.tmp", false},
        {"screenshots/.leapforge-20240101-120000-000-.png.tmp", false},
        {"screenshots/.leapforge-20240101-120000-000-2b.gif.part", false},
        {"screenshots/.leapforge-20240101-120000-000.png.tmp.bak", false},
        {"screenshots/.leapforge-20240101-120000-0000.png.tmp", false},
        {"screenshots/.leapforge-20240101-120000-000.jpg.tmp", false},
        {"config.dat.new", false},
        {"config.dat.tmp", false},
        {".config.dat", false},
        {"my.sav", false},
        {".my.sav", false},
        {"my.sav.tmp.bak", false},
        {"notes.tmp", false},
        {".notes.tmp", false},
        {"select.wav", false},
        {"screenshots/leapforge-20240101-120000-000.png", false},
        {"screenshots/leapforge.png.tmp", false},  // no leading dot: not a temporary of ours
        {"screenshots/.png.tmp", false},
        {".png.tmp", false},          // a screenshot temporary outside the screenshot folder
        {"sub/.old.sav.tmp", false},  // only the system directory itself is looked at
        {"screenshots/.config.dat.tmp", false},
    };
    lf::testing::TempDir temp;
    const fs::path system = temp.path() / "system";
    for (const Case& c : cases) {
        fs::create_directories((system / c.name).parent_path());
        std::ofstream(system / c.name) << "bytes";
    }
    // A directory and a link to a directory with a leftover's name are not plain files.
    fs::create_directories(system / "old.sav.tmp" / "inside");
    fs::create_directory_symlink(system / "sub", system / ".linked.sav.tmp");

    platform::NativeFiles files;
    shell::RemoveWriteLeftovers(files, system.string());
    for (const Case& c : cases) EXPECT_EQ(fs::exists(system / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(system / "old.sav.tmp" / "inside"));
    EXPECT_TRUE(fs::is_symlink(system / ".linked.sav.tmp"));
}

TEST(WriteLeftovers, AMissingSystemOrScreenshotDirectoryIsNoFault) {
    lf::testing::TempDir temp;
    platform::NativeFiles files;
    EXPECT_NO_THROW(shell::RemoveWriteLeftovers(files, (temp.path() / "missing").string()));
    fs::create_directories(temp.path() / "system");
    std::ofstream(temp.path() / "system" / ".config.dat.tmp") << "half";
    shell::RemoveWriteLeftovers(files, (temp.path() / "system").string());
    EXPECT_FALSE(fs::exists(temp.path() / "system" / ".config.dat.tmp"));
}

}  // namespace
}  // namespace lf
