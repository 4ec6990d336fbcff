#include <gtest/gtest.h>

#include "core/KeyLatch.h"
#include "core/Keys.h"
#include "platform/headless/HeadlessBackend.h"
#include "state/Checked.h"

using namespace lf;

TEST(KeyLatch, TapBetweenQueriesIsSeenOnceHeldKeyEveryTime) {
    core::KeyLatch keys;
    keys.Press(32);
    keys.Release(32);
    EXPECT_TRUE(keys.Query(32));   // the tap, once
    EXPECT_FALSE(keys.Query(32));
    keys.Press(37);
    EXPECT_TRUE(keys.Query(37));
    EXPECT_TRUE(keys.Query(37));   // still held
    keys.ReleaseAll();             // focus lost: nothing stays down
    EXPECT_FALSE(keys.Query(37));
    EXPECT_FALSE(keys.Query(300)); // outside the codes
}

struct KeysFixture : ::testing::Test {
    platform::HeadlessBackend backend{platform::BackendOptions{}};
    state::Engine e;
    void SetUp() override { e.io = backend.GetServices(); }
};

TEST_F(KeysFixture, ReleaseResetStampsOnlyKeysThatAreUp) {
    e.Loop.FrameCount = 50;
    e.KeyWait[40] = 3;
    e.KeyWait[38] = 3;
    backend.keyboard.Inject(40, true);
    core::ResetKeyWait(e, 40);
    core::ResetKeyWait(e, 38);
    EXPECT_EQ(e.KeyWait[40], 3);
    EXPECT_EQ(e.KeyWait[38], 50);
    EXPECT_THROW(core::ResetKeyWait(e, 256), state::FrameFailure);
}

TEST_F(KeysFixture, FlushKeysForgetsEarlierTapsButNotHeldKeys) {
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Jump], true);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Jump], false);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Save], true);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Extra], true);
    backend.keyboard.Inject(e.Settings.Keys[lf::state::KeyRole::Extra], false);
    core::FlushKeys(e);
    EXPECT_FALSE(core::IsKeyDown(e, e.Settings.Keys[lf::state::KeyRole::Jump]));
    EXPECT_FALSE(core::IsKeyDown(e, e.Settings.Keys[lf::state::KeyRole::Extra]));
    EXPECT_TRUE(core::IsKeyDown(e, e.Settings.Keys[lf::state::KeyRole::Save]));
}

TEST_F(KeysFixture, RepeatTableEntryOfACodeOutsideTheTableFails) {
    EXPECT_NO_THROW(core::KeyWaitOf(e, 256));
    EXPECT_THROW(core::KeyWaitOf(e, 257), state::FrameFailure);
    EXPECT_THROW(core::KeyWaitOf(e, -1), state::FrameFailure);
}
