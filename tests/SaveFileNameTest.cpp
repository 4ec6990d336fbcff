// The save's file name for titles the system's file names cannot hold: Linux keeps the names saves
// were always written under; Windows replaces what it refuses, so every title still saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "save/SaveCodec.h"
#include "support/NativePlatform.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct NameCase {
    std::string title;
    std::string posix, windows;  // the save's name on each
};

const NameCase NameCases[] = {
    {"Stage 1", "Stage 1.sav", "Stage 1.sav"},
    {"Why?", "Why?.sav", "Why_.sav"},
    {"a:b*c\"d<e>f|g", "a:b*c\"d<e>f|g.sav", "a_b_c_d_e_f_g.sav"},
    {"CON", "CON.sav", "CON_.sav"},
    {"nul.game", "nul.game.sav", "nul_.game.sav"},
    {"com1 ", "com1 .sav", "com1_ .sav"},
    {"LPT9", "LPT9.sav", "LPT9_.sav"},
    {"Console", "Console.sav", "Console.sav"},
    {"COM10", "COM10.sav", "COM10.sav"},
    {"../up", ".._up.sav", ".._up.sav"},
};

TEST(SaveFileName, EveryTitleNamesAFileThisSystemCanMake) {
    lf::testing::TempDir dir;
    lf::platform::NativeFiles files;
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(c.title);
#ifdef _WIN32
        const std::string& expected = c.windows;
#else
        const std::string& expected = c.posix;
#endif
        const std::string name = lf::save::SaveFileName(c.title);
        EXPECT_EQ(name, expected);
        const std::string path = dir.path().string() + "/" + name;
        ASSERT_TRUE(files.ReplaceFile(path, "record")) << files.LastError();
        EXPECT_EQ(files.ReadFile(path), "record");
        std::vector<std::string> listed;
        for (const auto& entry : fs::directory_iterator(dir.path())) listed.push_back(entry.path().filename().string());
        EXPECT_EQ(listed, std::vector<std::string>{name});
        dir.Clear();
    }
}

}  // namespace
