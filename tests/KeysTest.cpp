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
    e.FrameCount = 50;
    e.KeyWait[40] = 3;
    e.KeyWait[38] = 3;
    backend.keyboard.Inject(40, true);
    core::ResetKeyWait(e, 40);
    core::ResetKeyWait(e, 38);
    EXPECT_EQ(e.KeyWait[40], 3);
    EXPECT_EQ(e.KeyWait[38], 50);
    EXPECT_THROW(core::ResetKeyWait(e, 256), state::Failure);
}

TEST_F(KeysFixture, FlushKeysForgetsEarlierTapsButNotHeldKeys) {
    backend.keyboard.Inject(e.KeyJump, true);
    backend.keyboard.Inject(e.KeyJump, false);
    backend.keyboard.Inject(e.KeySave, true);
    backend.keyboard.Inject(e.KeyExtra, true);
    backend.keyboard.Inject(e.KeyExtra, false);
    core::FlushKeys(e);
    EXPECT_FALSE(core::IsKeyDown(e, e.KeyJump));
    EXPECT_FALSE(core::IsKeyDown(e, e.KeyExtra));
    EXPECT_TRUE(core::IsKeyDown(e, e.KeySave));
}

TEST_F(KeysFixture, RepeatTableEntryOfACodeOutsideTheTableFails) {
    EXPECT_NO_THROW(core::KeyWaitOf(e, 256));
    EXPECT_THROW(core::KeyWaitOf(e, 257), state::Failure);
    EXPECT_THROW(core::KeyWaitOf(e, -1), state::Failure);
}
