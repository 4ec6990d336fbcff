// Settings, saves and recordings that are FIFOs, devices or directories count as missing, and
// reading them never waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "NonRegularFiles.h"
#include "platform/posix/PosixFiles.h"
#include "save/SaveFile.h"
#include "shell/Recording.h"
#include "shell/Settings.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;
namespace fs = std::filesystem;

namespace {

struct NonRegularFilesTest : EngineTest {
    // Puts the odd entry at `target`: moved there when it is ours, linked when it is the system's.
    void Place(const lf::testing::NonRegularFile& odd, const std::string& target) {
        if (odd.path.string().rfind(dir.string(), 0) == 0)
            fs::rename(odd.path, target);
        else
            fs::create_symlink(odd.path, target);
    }
};

TEST_F(NonRegularFilesTest, SettingsThatAreNoRegularFileKeepTheDefaults) {
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(temp)) {
        SCOPED_TRACE(odd.kind);
        Reset();
        e.Settings.SoundOn = false;  // what the defaults say, before the file is read
        Place(odd, shell::SettingsPath(e));
        EXPECT_FALSE(shell::ReadSettings(e));
        EXPECT_FALSE(e.Settings.SoundOn);
    }
}

TEST_F(NonRegularFilesTest, ASaveThatIsNoRegularFileIsNoSave) {
    PretendLoaded(false);
    ASSERT_FALSE(save::ReadSave(e));
    const size_t boxesForAMissingSave = dialogs.boxes.size();
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(temp)) {
        SCOPED_TRACE(odd.kind);
        Reset();
        PretendLoaded(false);
        Place(odd, save::SavePath(e));
        EXPECT_FALSE(save::SaveExists(e));
        EXPECT_FALSE(save::ReadSave(e));
        EXPECT_EQ(dialogs.boxes.size(), boxesForAMissingSave);
    }
}

TEST_F(NonRegularFilesTest, ARecordingThatIsNoRegularFileCannotBeRead) {
    platform::PosixFiles files;
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(temp)) {
        SCOPED_TRACE(odd.kind);
        shell::Options invocation;
        invocation.replayFile = odd.path.string();
        EXPECT_THROW(shell::OptionsForReplay(invocation, files), std::runtime_error);
    }
}

}  // namespace
