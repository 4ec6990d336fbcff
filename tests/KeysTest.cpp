/*
 * Checks the path of a key from press to query, and the table that gives key codes their names.
 * The latch remembers a tap until it is asked about once and reports a held key on each query. The
 * engine tests inject presses into the headless keyboard and then read them through the engine's
 * key functions, which also keep a frame number per key for repeats. The table tests turn codes
 * into names and back, and match the left and right modifiers with the code they share.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/KeyLatch.h"
#include "core/VirtualKeys.h"
#include "engine/Keys.h"
#include "platform/headless/HeadlessBackend.h"
#include "state/Checked.h"

using namespace lf;

TEST(KeyLatch, TapBetweenQueriesIsSeenOnceHeldKeyEveryTime) {
    core::KeyLatch keys;
    keys.Press(32);
    keys.Release(32);
    EXPECT_TRUE(keys.Query(32));  // the tap, once
    EXPECT_FALSE(keys.Query(32));
    keys.Press(37);
    EXPECT_TRUE(keys.Query(37));
    EXPECT_TRUE(keys.Query(37));  // still held
    keys.ReleaseAll();            // focus lost: nothing stays down
    EXPECT_FALSE(keys.Query(37));
    EXPECT_FALSE(keys.Query(300));  // outside the codes
}

struct KeysFixture : ::testing::Test {
    // Declared before the engine, which uses its services, so that it is destroyed after it.
    platform::HeadlessBackend backend{platform::BackendOptions{}};
    state::Engine e;
    void SetUp() override { e.io = backend.GetServices(); }
};

// Key 40 is held and keeps its 3, while key 38 is up and takes the current frame, 50. Code 256
// fails here although the repeat table has an entry for it, as KeyWaitOf shows below.
TEST_F(KeysFixture, ReleaseResetStampsOnlyKeysThatAreUp) {
    e.Loop.FrameCount = 50;
    e.KeyWait[40] = 3;
    e.KeyWait[38] = 3;
    backend.keyboard.Inject(40, true);
    engine::ResetKeyWait(e, 40);
    engine::ResetKeyWait(e, 38);
    EXPECT_EQ(e.KeyWait[40], 3);
    EXPECT_EQ(e.KeyWait[38], 50);
    EXPECT_THROW(engine::ResetKeyWait(e, 256), state::Failure);
}

// Jump and Extra are pressed and released, so just their latched taps remain, and the flush uses
// those up. Save is still down, so it must go on reading as down afterwards.
TEST_F(KeysFixture, FlushKeysForgetsEarlierTapsButNotHeldKeys) {
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Jump], true);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Jump], false);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Save], true);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Extra], true);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Extra], false);
    engine::FlushKeys(e);
    EXPECT_FALSE(engine::IsKeyDown(e, e.Settings.Keys[lf::state::KeyRole::Jump]));
    EXPECT_FALSE(engine::IsKeyDown(e, e.Settings.Keys[lf::state::KeyRole::Extra]));
    EXPECT_TRUE(engine::IsKeyDown(e, e.Settings.Keys[lf::state::KeyRole::Save]));
}

// The table runs from 0 to 256 inclusive, one entry more than there are byte-sized key codes.
TEST_F(KeysFixture, RepeatTableEntryOfACodeOutsideTheTableFails) {
    EXPECT_NO_THROW(engine::KeyWaitOf(e, 256));
    EXPECT_THROW(engine::KeyWaitOf(e, 257), state::Failure);
    EXPECT_THROW(engine::KeyWaitOf(e, -1), state::Failure);
}

// --- the virtual-key table -----------------------------------------------------------------------

TEST(VirtualKeys, NamesKeysAsTheKeyboardShowsThem) {
    const std::pair<int, const char*> cases[] = {
        {8, "Backspace"}, {13, "Enter"},    {16, "Shift"},       {17, "Ctrl"},       {27, "Esc"},      {32, "Space"},
        {33, "Page Up"},  {37, "Left"},     {40, "Down"},        {48, "0"},          {57, "9"},        {65, "A"},
        {90, "Z"},        {91, "Left Win"}, {96, "Num 0"},       {105, "Num 9"},     {106, "Num *"},   {112, "F1"},
        {123, "F12"},     {135, "F24"},     {160, "Left Shift"}, {165, "Right Alt"}, {186, ";"},       {188, ","},
        {220, "\\"},      {222, "'"},       {226, "<>"},         {0, "Key 0"},       {250, "Key 250"}, {-3, "Key -3"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(core::VirtualKeyName(code), name) << code;
}

TEST(VirtualKeys, EveryNameAndAliasReadsBackAsItsCodeInAnyCase) {
    const auto& table = core::VirtualKeyTable();
    ASSERT_FALSE(table.empty());
    auto upper = [](std::string s) {
        // The cast to unsigned char is required: std::toupper is undefined for a negative char.
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Starting at -1 lets code 0 be the first entry; the strict rise from there proves that no
    // code occurs twice.
    int previous = -1;
    for (const core::VirtualKeyEntry& entry : table) {
        SCOPED_TRACE(entry.name);
        EXPECT_GT(entry.code, previous) << "codes in order, each once";
        EXPECT_LE(entry.code, 255);
        previous = entry.code;
        EXPECT_EQ(core::VirtualKeyName(entry.code), entry.name);
        std::vector<std::string> names = entry.aliases;
        names.push_back(entry.name);
        for (const std::string& name : names) {
            // A name two keys shared would read back as the first of them.
            EXPECT_EQ(core::VirtualKeyByName(name), entry.code) << name;
            EXPECT_EQ(core::VirtualKeyByName(upper(name)), entry.code) << name;
            EXPECT_EQ(core::VirtualKeyByName(lower(name)), entry.code) << name;
        }
        for (const std::string& alias : entry.aliases) EXPECT_EQ(alias.find(' '), std::string::npos) << alias;
    }
    EXPECT_EQ(core::VirtualKeyByName("Page"), -1);
    EXPECT_EQ(core::VirtualKeyByName(""), -1);
    EXPECT_EQ(core::VirtualKeyByName("Key 250"), -1);
}

TEST(VirtualKeys, EachSideOfAModifierHoldsItsSharedCode) {
    const std::pair<int, int> cases[] = {
        {160, 16}, {161, 16}, {162, 17}, {163, 17}, {164, 18}, {165, 18},
        {16, -1},  {18, -1},  {159, -1}, {166, -1}, {65, -1},
    };
    for (const auto& [code, shared] : cases) {
        // Null for a code that is not one side of a modifier, the shared codes 16 and 18 included;
        // the table writes that as -1.
        const core::SidedModifier* modifier = core::SidedModifierOf(code);
        EXPECT_EQ(modifier ? modifier->shared : -1, shared) << code;
        if (modifier) {
            EXPECT_TRUE(code == modifier->left || code == modifier->right) << code;
        }
    }
    for (int code = 0; code < 256; ++code) EXPECT_EQ(core::IsSharedModifier(code), code >= 16 && code <= 18) << code;
}
