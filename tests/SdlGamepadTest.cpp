// Gamepads through SDL's virtual joystick (no hardware): each input stands for its key setting,
// pad and keyboard holds are counted apart, unplugging lets go, and the A button starts a round.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "menus/TitleFrame.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlKeyboard.h"
#include "state/Constants.h"
#include "support/EngineFixture.h"

namespace lf::platform {
namespace {

// Key settings unlike the defaults, so a pad that ignored them would be caught.
constexpr int Jump = 90, Extra = 88, Left = 65, Right = 68, Down = 83, Up = 87, Pause = 80, Save = 79;

// Drives SdlGamepads from end to end: a test sets the virtual stick's state, Pump turns it into
// SDL events for pads, pads presses or releases keys on keyboard, and the test reads the result
// with Query.
struct PadFixture : ::testing::Test {
    SdlKeyboard keyboard;
    // The slot order matters: KeysDown reports in this order, and slot 0 is the key the A button
    // stands for.
    std::array<int, 8> keys{Jump, Extra, Left, Right, Down, Up, Pause, Save};
    std::unique_ptr<SdlGamepads> pads;
    SDL_Joystick* stick = nullptr;
    // Handed to HandleEvent with every event; true stands for an open dialog box.
    bool modal = false;

    void SetUp() override {
        // The callback reads keys when it is called, so a test can change a setting after the pad
        // is plugged in. pads must exist before Plug, whose Pump passes it the device's arrival.
        pads = std::make_unique<SdlGamepads>(keyboard, [this] { return keys; });
        Plug();
        ASSERT_EQ(pads->Count(), 1);
    }
    void TearDown() override {
        // Unplugging still pumps events into pads, so it comes before the reset, and SDL itself is
        // shut down last.
        Unplug();
        pads.reset();
        SDL_Quit();
    }
    // A controller with every standard button and axis, as the database knows it.
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // Shifting 1 by the count and subtracting 1 sets one bit for each button: a count of 3
        // would give binary 111. SDL builds the controller mapping from these masks.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Virtual test pad";
        int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(device));
        // This handle belongs to the test, which needs it to set buttons and axes; Unplug closes
        // it.
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        Pump();
    }
    void Unplug() {
        // A test may have unplugged already, and TearDown calls this again.
        if (!stick) return;
        // The id must be read while the handle is open. Detaching takes a device index, which can
        // shift as devices come and go, so the loop below looks the index up by id.
        SDL_JoystickID id = SDL_JoystickInstanceID(stick);
        SDL_JoystickClose(stick);
        stick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        Pump();
    }
    void Pump() {
        // Turns the state set on the virtual stick into queued events. The loop then drains them
        // all, so a change has taken full effect by the time Button, Axis, Plug or Unplug returns.
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) pads->HandleEvent(event, modal);
    }
    void Button(int button, bool down) {
        SDL_JoystickSetVirtualButton(stick, button, down ? SDL_PRESSED : SDL_RELEASED);
        Pump();
    }
    void Axis(int axis, int value) {
        SDL_JoystickSetVirtualAxis(stick, axis, static_cast<Sint16>(value));
        Pump();
    }
    // Which of the eight configured keys the query sees down (each query clears its latch).
    std::vector<int> KeysDown() {
        // The result follows the order of keys, not the order of pressing, and expected lists must
        // be written the same way.
        std::vector<int> down;
        for (int key : keys)
            if (keyboard.Query(key)) down.push_back(key);
        return down;
    }
};

// One pad input and the key it should press. For a button, value is unused.
struct InputCase {
    const char* name;
    bool isAxis;
    int input;
    int value;  // axis position when pressed
    int key;    // 0: stands for nothing
};

TEST_F(PadFixture, EachInputStandsForItsKeySetting) {
    const InputCase cases[] = {
        {"A", false, SDL_CONTROLLER_BUTTON_A, 0, Jump},
        {"Start", false, SDL_CONTROLLER_BUTTON_START, 0, Pause},
        {"Back", false, SDL_CONTROLLER_BUTTON_BACK, 0, Save},
        {"d-pad left", false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, Left},
        {"d-pad right", false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, Right},
        {"d-pad up", false, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, Up},
        {"d-pad down", false, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, Down},
        {"stick left", true, SDL_CONTROLLER_AXIS_LEFTX, -32768, Left},
        {"stick right", true, SDL_CONTROLLER_AXIS_LEFTX, 32767, Right},
        {"stick up", true, SDL_CONTROLLER_AXIS_LEFTY, -32768, Up},
        {"stick down", true, SDL_CONTROLLER_AXIS_LEFTY, 32767, Down},
        {"B", false, SDL_CONTROLLER_BUTTON_B, 0, 0},
        {"right stick", true, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isAxis)
            Axis(c.input, c.value);
        else
            Button(c.input, true);
        std::vector<int> expected;
        if (c.key) expected.push_back(c.key);
        // The first query could be answered by the latched press alone; as it clears the latch,
        // the second is true only while the key is really held. The empty result after the release
        // relies on the latch being gone too.
        EXPECT_EQ(KeysDown(), expected);
        EXPECT_EQ(KeysDown(), expected);  // held, not just latched
        if (c.isAxis)
            Axis(c.input, 0);
        else
            Button(c.input, false);
        EXPECT_EQ(KeysDown(), std::vector<int>{});
    }
}

TEST_F(PadFixture, StickHasADeadZoneAndLetsGoOnlyWellInside) {
    // The steps build on each other and must run in this order. StickReleaseZone + 1000 counts as
    // down only because the step before pressed the key; from rest, the stick has to pass
    // StickPressZone first.
    const struct {
        int position;
        bool down;
    } steps[] = {
        {core::StickPressZone - 1000, false},    {core::StickPressZone + 1000, true},
        {core::StickReleaseZone + 1000, true},   {core::StickReleaseZone - 1000, false},
        {-(core::StickPressZone + 1000), false},  // the other way is Left
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        Axis(SDL_CONTROLLER_AXIS_LEFTX, step.position);
        // Querying at every step also clears the latch, so the later false results mean a real
        // release.
        EXPECT_EQ(keyboard.Query(Right), step.down);
    }
    EXPECT_TRUE(keyboard.Query(Left));
}

TEST_F(PadFixture, PadAndKeyboardHoldTheSameKeyApart) {
    // Pad first, keyboard lets go first; then the other way round.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    keyboard.Inject(Jump, true);
    keyboard.Inject(Jump, false);
    // Asked twice because the first answer may come from the latch; the second needs the pad's own
    // hold, which outlives the keyboard's release.
    EXPECT_TRUE(keyboard.Query(Jump));
    EXPECT_TRUE(keyboard.Query(Jump));
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(keyboard.Query(Jump));

    keyboard.Inject(Jump, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(keyboard.Query(Jump));
    EXPECT_TRUE(keyboard.Query(Jump));
    keyboard.Inject(Jump, false);
    EXPECT_FALSE(keyboard.Query(Jump));

    // D-pad and stick on one direction are two holders as well.
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    // Now two inputs of the same pad hold Left, so letting go of the d-pad must leave the stick's
    // hold in place.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_TRUE(keyboard.Query(Left));
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(keyboard.Query(Left));
}

TEST_F(PadFixture, AKeyHeldOnBothGoesDownAndUpOnceAndKeepsItsRepeats) {
    // A recording hears the key as one press and one release, however many hold it.
    std::vector<std::pair<int, bool>> heard;
    // Only the first holder's press and the last holder's release reach the observer, so four
    // changes of hold here give two entries.
    keyboard.SetKeyObserver([&](int key, bool down) { heard.emplace_back(key, down); });
    keyboard.Inject(Jump, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(keyboard.Query(Jump));
    // The query above emptied the latch. The repeat sets it again but adds no second keyboard
    // hold, since the single release that follows has to balance it.
    keyboard.Inject(Jump, true);  // the keyboard's auto-repeat
    keyboard.Inject(Jump, false);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(keyboard.Query(Jump));  // the repeat's press, latched
    EXPECT_FALSE(keyboard.Query(Jump));
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{Jump, true}, {Jump, false}}));
}

TEST_F(PadFixture, FocusLossLetsGoOfKeyboardKeysButNotOfThePad) {
    Button(SDL_CONTROLLER_BUTTON_START, true);
    keyboard.Inject(Right, true);
    // Drops the keyboard's holds only: Start keeps Pause down, while Right survives for one query
    // through its latch.
    keyboard.ReleaseAll();
    EXPECT_EQ(KeysDown(), (std::vector<int>{Right, Pause}));  // Right only as its latched press
    EXPECT_EQ(KeysDown(), std::vector<int>{Pause});
}

TEST_F(PadFixture, ATapBetweenTwoQueriesIsSeenOnce) {
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(keyboard.Query(Jump));
    EXPECT_FALSE(keyboard.Query(Jump));
}

TEST_F(PadFixture, UnpluggingLetsGoAndAPadPluggedLaterWorks) {
    Button(SDL_CONTROLLER_BUTTON_BACK, true);
    // This query uses up the latch, so the false after unplugging shows that the hold itself was
    // let go.
    EXPECT_TRUE(keyboard.Query(Save));
    Unplug();
    EXPECT_EQ(pads->Count(), 0);
    EXPECT_FALSE(keyboard.Query(Save));

    Plug();
    EXPECT_EQ(pads->Count(), 1);
    Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_TRUE(keyboard.Query(Save));
}

TEST_F(PadFixture, ReleaseLetsGoOfTheKeyThatWasPressedEvenIfTheSettingChanged) {
    Button(SDL_CONTROLLER_BUTTON_A, true);
    // Slot 0 changes while A is down. The release must go to the key that was pressed, or Jump
    // would stay held for good.
    keys[0] = 32;
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(keyboard.Query(Jump));  // the latched press
    EXPECT_FALSE(keyboard.Query(Jump));
    EXPECT_FALSE(keyboard.Query(32));
}

TEST_F(PadFixture, WhileABoxIsOpenPressesAreDroppedButReleasesCount) {
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    modal = true;
    // This press is dropped, not kept for later: the second KeysDown is empty although A is still
    // physically down.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{Up});  // the press from before the box, latched
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    modal = false;
    // SDL reports only changes, so A has to go up before it can be pressed anew. This release has
    // no hold to end and must do no harm.
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{Jump});
}

// The whole road: title menu with a game loaded, cursor on "Start", A pressed and released.
struct PadTitleTest : lf::testing::EngineTest {
    SdlKeyboard keyboard;
    std::unique_ptr<SdlGamepads> pads;
    SDL_Joystick* stick = nullptr;

    void SetUp() override {
        // The base setup runs first so that it cannot overwrite the keyboard pointer set next.
        EngineTest::SetUp();
        e.io.keyboard = &keyboard;
        pads = std::make_unique<SdlGamepads>(keyboard, [this] {
            std::array<int, 8> keys{};
            std::copy(e.Settings.Keys.begin(), e.Settings.Keys.end(), keys.begin());
            return keys;
        });
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // This pad has buttons only; no axes are declared because the test needs just A.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr);
    }
    void TearDown() override {
        SDL_JoystickClose(stick);
        pads.reset();
        SDL_Quit();
    }
    // One loop turn: events first, then the title menu.
    void Turn() {
        // Events go in before the frame runs, so the menu sees a press or release in the same
        // turn.
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) pads->HandleEvent(event, false);
        Frame(menus::TitleFrame);
    }
};

TEST_F(PadTitleTest, SouthButtonStartsARound) {
    PretendLoaded(false);
    e.MenuCursor = 0;
    // Setup queued the pad's arrival without handling it. This turn lets pads take the device up
    // before A is pressed.
    Turn();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // Several turns with A held show that neither the press nor holding it starts the round; a
    // single turn after the release does.
    for (int i = 0; i < 5; ++i) Turn();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Title);  // the accept waits for the release
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    Turn();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Play);
}

}  // namespace
}  // namespace lf::platform
