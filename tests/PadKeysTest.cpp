// The pad mapping both window builds share (core/PadKeys.h, core/KeysWithPads.h), fed pad states
// as a polled API gives them: which key each input holds, the stick's two zones, pad and keyboard
// holds counted apart, and what a box or a change of the settings does to them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/KeysWithPads.h"
#include "core/PadKeys.h"

namespace lf::core {
namespace {

// Key settings unlike the defaults, so a mapping that ignored them would be caught.
constexpr int Jump = 90, Extra = 88, Left = 65, Right = 68, Down = 83, Up = 87, Pause = 80, Save = 79;

struct PadKeysFixture : ::testing::Test {
    KeysWithPads keys;
    std::array<int, 8> settings{Jump, Extra, Left, Right, Down, Up, Pause, Save};
    std::vector<int> volumeSteps;
    PadKeys pad{[this](int key, bool down) { keys.PadInput(key, down); }, [this] { return settings; },
                [this](int step) { volumeSteps.push_back(step); }};
    bool modal = false;

    void Press(PadButton button, bool down) {
        PadState state = current;
        state.buttons[static_cast<size_t>(button)] = down;
        Set(state);
    }
    void Set(const PadState& state) {
        current = state;
        pad.Update(current, modal);
    }
    // Which of the eight configured keys the query sees down (each query clears its latch).
    std::vector<int> KeysDown() {
        std::vector<int> down;
        for (int key : settings)
            if (keys.Query(key)) down.push_back(key);
        return down;
    }
    PadState current;
};

struct InputCase {
    const char* name;
    PadState state;
    int key;  // 0: stands for no key
    int volumeStep;
};

PadState Pressing(PadButton button) {
    PadState state;
    state.buttons[static_cast<size_t>(button)] = true;
    return state;
}
PadState Stick(int x, int y) {
    PadState state;
    state.stickX = x;
    state.stickY = y;
    return state;
}

TEST_F(PadKeysFixture, EachInputStandsForItsKeySetting) {
    const InputCase cases[] = {
        {"south (A)", Pressing(PadButton::South), Jump, 0},
        {"Start", Pressing(PadButton::Start), Pause, 0},
        {"Back", Pressing(PadButton::Back), Save, 0},
        {"d-pad left", Pressing(PadButton::DpadLeft), Left, 0},
        {"d-pad right", Pressing(PadButton::DpadRight), Right, 0},
        {"d-pad up", Pressing(PadButton::DpadUp), Up, 0},
        {"d-pad down", Pressing(PadButton::DpadDown), Down, 0},
        {"stick left", Stick(-32768, 0), Left, 0},
        {"stick right", Stick(32767, 0), Right, 0},
        {"stick up", Stick(0, -32768), Up, 0},
        {"stick down", Stick(0, 32767), Down, 0},
        {"left shoulder", Pressing(PadButton::LeftShoulder), 0, -1},
        {"right shoulder", Pressing(PadButton::RightShoulder), 0, 1},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        volumeSteps.clear();
        Set(c.state);
        std::vector<int> expected;
        if (c.key) expected.push_back(c.key);
        EXPECT_EQ(KeysDown(), expected);
        EXPECT_EQ(KeysDown(), expected);  // held, not just latched
        Set(c.state);                     // a poll without a change presses nothing more
        EXPECT_EQ(volumeSteps, c.volumeStep ? std::vector<int>{c.volumeStep} : std::vector<int>{});
        Set(PadState{});
        EXPECT_EQ(KeysDown(), std::vector<int>{});
    }
}

TEST_F(PadKeysFixture, StickPressesBeyondHalfWayAndLetsGoOnlyBelowAThird) {
    const struct {
        int position;
        bool down;
    } steps[] = {
        {StickPressZone, false},           {StickPressZone + 1, true},     {StickReleaseZone, true},
        {StickReleaseZone - 1, false},     {StickPressZone - 1000, false},  // back up, but not beyond
        {-(StickPressZone + 1000), false},                                  // the other way is Left
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        Set(Stick(step.position, 0));
        EXPECT_EQ(keys.Query(Right), step.down);
    }
    EXPECT_TRUE(keys.Query(Left));
    EXPECT_GT(StickPressZone, 32767 / 2 - 1000);
    EXPECT_LT(StickReleaseZone, StickPressZone);
}

TEST_F(PadKeysFixture, PadAndKeyboardHoldTheSameKeyApart) {
    // Pad first, keyboard lets go first; then the other way round.
    Press(PadButton::South, true);
    keys.Key(Jump, true);
    keys.Key(Jump, false);
    EXPECT_TRUE(keys.Query(Jump));
    EXPECT_TRUE(keys.Query(Jump));
    Press(PadButton::South, false);
    EXPECT_FALSE(keys.Query(Jump));

    keys.Key(Jump, true);
    Press(PadButton::South, true);
    Press(PadButton::South, false);
    EXPECT_TRUE(keys.Query(Jump));
    EXPECT_TRUE(keys.Query(Jump));
    keys.Key(Jump, false);
    EXPECT_FALSE(keys.Query(Jump));

    // D-pad and stick on one direction are two holders as well.
    Press(PadButton::DpadLeft, true);
    current.stickX = -32768;
    Set(current);
    Press(PadButton::DpadLeft, false);
    EXPECT_TRUE(keys.Query(Left));
    current.stickX = 0;
    Set(current);
    EXPECT_FALSE(keys.Query(Left));
}

TEST_F(PadKeysFixture, AKeyHeldOnBothIsHeardAsOnePressAndOneRelease) {
    std::vector<std::pair<int, bool>> heard;
    keys.SetObserver([&](int key, bool down) { heard.emplace_back(key, down); });
    keys.Key(Jump, true);
    Press(PadButton::South, true);
    keys.Key(Jump, true);  // the keyboard's auto-repeat
    keys.Key(Jump, false);
    Press(PadButton::South, false);
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{Jump, true}, {Jump, false}}));
}

TEST_F(PadKeysFixture, FocusLossLetsGoOfKeyboardKeysButNotOfThePad) {
    Press(PadButton::Start, true);
    keys.Key(Right, true);
    keys.ReleaseKeyboard();
    EXPECT_EQ(KeysDown(), (std::vector<int>{Right, Pause}));  // Right only as its latched press
    EXPECT_EQ(KeysDown(), std::vector<int>{Pause});
}

TEST_F(PadKeysFixture, ReleaseLetsGoOfTheKeyThatWasPressedEvenIfTheSettingChanged) {
    Press(PadButton::South, true);
    settings[0] = 32;
    Press(PadButton::South, false);
    EXPECT_TRUE(keys.Query(Jump));  // the latched press
    EXPECT_FALSE(keys.Query(Jump));
    EXPECT_FALSE(keys.Query(32));
}

TEST_F(PadKeysFixture, WhileABoxIsOpenPressesAreDroppedButReleasesCount) {
    Press(PadButton::DpadUp, true);
    modal = true;
    Press(PadButton::South, true);
    Press(PadButton::DpadUp, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{Up});  // the press from before the box, latched
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    modal = false;
    Press(PadButton::South, false);
    Press(PadButton::South, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{Jump});
}

TEST_F(PadKeysFixture, APadThatIsGoneLetsGoOfAllItHeldAndStartsAfresh) {
    PadState held = Stick(32767, 32767);
    held.buttons[static_cast<size_t>(PadButton::Back)] = true;
    Set(held);
    pad.LetGoAll();
    EXPECT_EQ(KeysDown(), (std::vector<int>{Right, Down, Save}));  // latched presses only
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    // The same state again, from a pad plugged back in, presses anew.
    Set(held);
    EXPECT_EQ(KeysDown(), (std::vector<int>{Right, Down, Save}));
    EXPECT_EQ(KeysDown(), (std::vector<int>{Right, Down, Save}));
}

TEST(PadKeys, WithoutKeySettingsTheDefaultKeysCount) {
    KeysWithPads keys;
    PadKeys pad{[&](int key, bool down) { keys.PadInput(key, down); }, {}, {}};
    pad.Update(Pressing(PadButton::South), false);
    EXPECT_TRUE(keys.Query(32));                            // Space
    pad.Update(Pressing(PadButton::RightShoulder), false);  // no volume listener: nothing happens
    EXPECT_FALSE(keys.Query(32));
}

}  // namespace
}  // namespace lf::core
