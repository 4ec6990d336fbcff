// The key set-up over headless services: scripted presses land in config.dat with every other
// item as it was; a closed window writes nothing; the keyboard's presses become set-up keys.
#include <gtest/gtest.h>

#include <vector>

#include "GameFixtures.h"
#include "shell/KeySetup.h"
#include "shell/Settings.h"
#include "support/EngineFixture.h"

using namespace lf;
using lf::testing::EngineTest;
using lf::testing::ReadFile;
using lf::testing::WriteFile;

namespace {

class ScriptedPresses : public shell::KeyPresses {
public:
    explicit ScriptedPresses(std::vector<int> keys) : keys_(std::move(keys)) {}
    int Next() override {
        if (next_ >= keys_.size()) return -1;  // the script is out: as if the window closed
        return keys_[next_++];
    }
    size_t used() const { return next_; }

private:
    std::vector<int> keys_;
    size_t next_ = 0;
};

struct KeySetupTest : EngineTest {
    std::string ConfigPath() const { return (dir / "system" / "config.dat").string(); }
};

struct SetupCase {
    const char* name;
    const char* before;  // config.dat before; nullptr: no file
    std::vector<int> presses;
    const char* after;
};

TEST_F(KeySetupTest, WritesTheNewKeysAndKeepsEveryOtherItem) {
    const SetupCase cases[] = {
        {"eight new keys",
         "#FALSE#,#TRUE#,32,88,37,39,40,38,81,82,\"start.lfa\"\r\n",
         {90, 67, 65, 68, 83, 87, 80, 79},
         "#FALSE#,#TRUE#,90,67,65,68,83,87,80,79,\"start.lfa\"\r\n"},
        {"Escape keeps a key",
         "#TRUE#,#FALSE#,13,88,100,102,98,104,81,82,\"\"\r\n",
         {27, 27, 65, 27, 27, 27, 27, 116},
         "#TRUE#,#FALSE#,13,88,65,102,98,104,81,116,\"\"\r\n"},
        {"no settings file yet",
         nullptr,
         {27, 27, 27, 27, 27, 27, 27, 13},
         "#TRUE#,#TRUE#,32,88,37,39,40,38,81,13,\"\"\r\n"},
        {"a key may serve twice",
         "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n",
         {32, 32, 27, 27, 27, 27, 27, 27},
         "#TRUE#,#TRUE#,32,32,37,39,40,38,81,82,\"\"\r\n"},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.before)
            WriteFile(ConfigPath(), c.before);
        else
            std::filesystem::remove_all(dir / "system");
        ScriptedPresses presses(c.presses);
        EXPECT_TRUE(shell::RunKeySetup(e, presses));
        EXPECT_EQ(presses.used(), 8u);
        EXPECT_EQ(ReadFile(ConfigPath()), c.after);
    }
}

TEST_F(KeySetupTest, ClosingTheWindowBeforeTheLastKeyWritesNothing) {
    const std::string before = "#FALSE#,#FALSE#,32,88,37,39,40,38,81,82,\"g.lfa\"\r\n";
    WriteFile(ConfigPath(), before);
    ScriptedPresses presses({90, 91, 92, 93, 94, 95, 96});  // seven keys, then the close
    EXPECT_FALSE(shell::RunKeySetup(e, presses));
    EXPECT_EQ(ReadFile(ConfigPath()), before);
}

TEST_F(KeySetupTest, EachPromptNamesItsKeyAndShowsTheCurrentOne) {
    // The prompt differs from key to key, and a different current key changes the picture.
    std::array<int16_t, 8> keys{32, 88, 37, 39, 40, 38, 81, 82};
    shell::DrawKeySetup(e, 0, keys);
    core::Surface first = e.Display.ScreenBuffer;
    shell::DrawKeySetup(e, 1, keys);
    EXPECT_FALSE(e.Display.ScreenBuffer == first);
    keys[0] = 90;
    shell::DrawKeySetup(e, 0, keys);
    EXPECT_FALSE(e.Display.ScreenBuffer == first);
}

TEST_F(KeySetupTest, KeyboardPressesBecomeSetUpKeysWithModifiersShared) {
    shell::ObservedKeyPresses presses(e);
    e.io.keyboard->Inject(65, true);
    e.io.keyboard->Inject(65, true);  // held: one press
    e.io.keyboard->Inject(65, false);
    e.io.keyboard->Inject(161, true);  // right Shift
    e.io.keyboard->Inject(16, true);   // its shared code, as the SDL keyboard reports it too
    e.io.keyboard->Inject(163, true);  // right Ctrl
    e.io.keyboard->Inject(164, true);  // left Alt
    EXPECT_EQ(presses.Next(), 65);
    EXPECT_EQ(presses.Next(), 16);
    EXPECT_EQ(presses.Next(), 17);
    EXPECT_EQ(presses.Next(), 18);
    e.io.window->Close();
    EXPECT_EQ(presses.Next(), -1);
}

}  // namespace
