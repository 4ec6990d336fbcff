// Where the system directory is: beside the program when that folder can be written, else under
// the user's data directory; --system-dir wins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/memory/MemoryFiles.h"
#include "platform/posix/PosixFiles.h"
#include "shell/SystemDir.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using lf::shell::SystemDirPlaces;

// What stands at the name "system" inside the program's folder. AFile is the trap among them: the
// name exists, but nothing can be put inside it.
enum class Portable { Writable, ReadOnly, Absent, AFile };

TEST(SystemDir, ChoiceBetweenOptionPortableAndXdg) {
    struct Case {
        const char* name;
        Portable portable;
        std::string option;
        // Unset and empty are different inputs here. A plain "" in the table makes an optional
        // that holds an empty string, so "xdg empty" and "xdg unset" each need their own row,
        // though both end under home.
        std::optional<std::string> xdgDataHome, home;
        std::string chosen;
    };
    const std::optional<std::string> unset;
    // Order of preference: the option, taken as it is even when relative; the portable folder; the
    // data directory if absolute; home. With none of these left the portable path comes back
    // although it was absent, as in "no home either".
    const Case cases[] = {
        {"portable writable", Portable::Writable, "", "/data", "/home/me", "/opt/lf/system"},
        {"portable read-only", Portable::ReadOnly, "", "/data", "/home/me", "/data/leapforge/system"},
        {"portable absent", Portable::Absent, "", "/data", "/home/me", "/data/leapforge/system"},
        {"portable is a file", Portable::AFile, "", "/data", "/home/me", "/data/leapforge/system"},
        {"xdg with trailing slash", Portable::Absent, "", "/data/", "/home/me", "/data/leapforge/system"},
        {"xdg unset", Portable::Absent, "", unset, "/home/me", "/home/me/.local/share/leapforge/system"},
        {"xdg empty", Portable::Absent, "", "", "/home/me", "/home/me/.local/share/leapforge/system"},
        {"xdg relative", Portable::Absent, "", "data", "/home/me", "/home/me/.local/share/leapforge/system"},
        {"no home either", Portable::Absent, "", unset, unset, "/opt/lf/system"},
        {"option over portable", Portable::Writable, "/saves", "/data", "/home/me", "/saves"},
        {"option over xdg", Portable::Absent, "rel/dir", "/data", "/home/me", "rel/dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new in-memory file system for each case, so that no folder of one case is found by the
        // next.
        lf::platform::MemoryFiles files;
        files.CreateDirectories("/opt/lf");
        if (c.portable == Portable::Writable || c.portable == Portable::ReadOnly)
            files.CreateDirectories("/opt/lf/system");
        if (c.portable == Portable::AFile) files.Put("/opt/lf/system", "not a folder");
        // Set after the folders are laid out, so the layout does not depend on how writes behave
        // under the flag.
        files.readOnly = c.portable == Portable::ReadOnly;
        // Taken after the setup: a directory the choice itself made would be the one difference
        // between the two sets.
        const std::set<std::string> before = files.directories;
        EXPECT_EQ(lf::shell::ChooseSystemDir({c.option, "/opt/lf", c.xdgDataHome, c.home}, files), c.chosen);
        EXPECT_EQ(files.directories, before) << "the choice creates nothing";
    }
}

// Windows spells its folders with a drive letter or as a share, either separator; per-user data
// goes to %LOCALAPPDATA%, or AppData\Local in the profile when that is unset.
TEST(SystemDir, WindowsFoldersAndTheLocalAppData) {
    struct Case {
        const char* name;
        std::optional<std::string> localAppData;
        std::string chosen;
    };
    // The expected paths keep the separators they were given, lose one trailing separator and are
    // joined with forward slashes: "D:/data\" gives "D:/data/" plus the rest.
    const Case cases[] = {
        {"local app data", "C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\Local/leapforge/system"},
        {"forward slashes and a trailing separator", "D:/data\\", "D:/data/leapforge/system"},
        {"a share", "\\\\server\\me", "\\\\server\\me/leapforge/system"},
        {"unset", std::nullopt, "C:\\Users\\me/AppData/Local/leapforge/system"},
        {"a drive without a folder is relative", "C:data", "C:\\Users\\me/AppData/Local/leapforge/system"},
        {"relative", "data", "C:\\Users\\me/AppData/Local/leapforge/system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lf::platform::MemoryFiles files;
        files.CreateDirectories("C:/Games/leapforge/system");
        files.readOnly = true;  // unpacked into Program Files
        // The option is empty and the portable folder read-only, so each case has to reach the
        // per-user data. The profile ends in a backslash, which the expected fallback paths show
        // dropped.
        SystemDirPlaces places{"", "C:/Games/leapforge", c.localAppData, "C:\\Users\\me\\",
                               lf::shell::PathStyle::Windows};
        EXPECT_EQ(lf::shell::ChooseSystemDir(places, files), c.chosen);
    }
}

TEST(SystemDir, PosixFilesTellAWritableDirectory) {
    lf::testing::TempDir dir;
    lf::platform::PosixFiles files;
    fs::create_directories(dir / "system");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is asked about.
    std::ofstream(dir / "file") << "x";
    EXPECT_TRUE(files.CanWriteInto((dir / "system").string()));
    EXPECT_FALSE(files.CanWriteInto((dir / "missing").string()));
    EXPECT_FALSE(files.CanWriteInto((dir / "file").string()));
    // Read and search stay allowed and write alone is taken away, so a false answer cannot come
    // from a folder that is unreachable.
    fs::permissions(dir / "system", fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits bind every user but root, who may write anyway.
    EXPECT_EQ(files.CanWriteInto((dir / "system").string()), ::geteuid() == 0);
    // Gives the owner full access back before the temporary directory goes out of scope.
    fs::permissions(dir / "system", fs::perms::owner_all);
}

}  // namespace
