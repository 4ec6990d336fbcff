// XInput's pads in the Windows build, against a stub XInput (xinput_stub.c, built beside the test
// program as leapforge_xinput_stub.dll) whose pad states each case sets: presses and releases reach
// the key query, slots fill and empty between polls, and a missing XInput is no failure.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>
#include <xinput.h>

#include <vector>

#include "platform/win32/Win32Gamepads.h"
#include "platform/win32/Win32Keyboard.h"

namespace lf::platform {
namespace {

constexpr wchar_t StubName[] = L"leapforge_xinput_stub.dll";
// Key settings unlike the defaults, so a pad that ignored them would be caught.
constexpr int Jump = 90, Extra = 88, Left = 65, Right = 68, Down = 83, Up = 87, Pause = 80, Save = 79;

struct StubXInput {
    HMODULE library = ::LoadLibraryW(StubName);  // the same module Win32Gamepads loads
    using SetPad = void (*)(DWORD, int, WORD, SHORT, SHORT);
    using AskCount = int (*)(DWORD);
    SetPad setPad = Function<SetPad>("StubSetPad");
    AskCount askCount = Function<AskCount>("StubAskCount");

    ~StubXInput() {
        for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) Unplug(slot);
        if (library) ::FreeLibrary(library);
    }
    template <typename F>
    F Function(const char* name) {
        return library ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
    }
    void Set(DWORD slot, WORD buttons, SHORT x = 0, SHORT y = 0) { setPad(slot, 1, buttons, x, y); }
    void Unplug(DWORD slot) { setPad(slot, 0, 0, 0, 0); }
};

struct XInputFixture : ::testing::Test {
    StubXInput stub;
    Win32Keyboard keyboard;
    std::array<int, 8> keys{Jump, Extra, Left, Right, Down, Up, Pause, Save};
    std::vector<int> volumeSteps;
    std::unique_ptr<Win32Gamepads> pads;

    void SetUp() override {
        ASSERT_NE(stub.library, nullptr) << "the stub XInput lies beside the test program";
        ASSERT_NE(stub.setPad, nullptr);
        ASSERT_NE(stub.askCount, nullptr);
        pads = std::make_unique<Win32Gamepads>(
            keyboard, [this] { return keys; }, std::vector<std::wstring>{L"leapforge_no_such_xinput.dll", StubName});
        pads->SetVolumeStep([this](int step) { volumeSteps.push_back(step); });
    }
    // Enough polls for every empty slot to be asked once.
    void PollUntilAsked() {
        for (int i = 0; i < Win32Gamepads::EmptySlotPollInterval; ++i) pads->Poll(false);
    }
    std::vector<int> KeysDown() {
        std::vector<int> down;
        for (int key : keys)
            if (keyboard.Query(key)) down.push_back(key);
        return down;
    }
};

TEST_F(XInputFixture, EachXInputInputReachesTheKeyQueryAsItsKey) {
    struct Case {
        const char* name;
        WORD buttons;
        SHORT x, y;
        int key;  // 0: stands for no key
    };
    const Case cases[] = {
        {"A", XINPUT_GAMEPAD_A, 0, 0, Jump},
        {"Start", XINPUT_GAMEPAD_START, 0, 0, Pause},
        {"Back", XINPUT_GAMEPAD_BACK, 0, 0, Save},
        {"d-pad left", XINPUT_GAMEPAD_DPAD_LEFT, 0, 0, Left},
        {"d-pad right", XINPUT_GAMEPAD_DPAD_RIGHT, 0, 0, Right},
        {"d-pad up", XINPUT_GAMEPAD_DPAD_UP, 0, 0, Up},
        {"d-pad down", XINPUT_GAMEPAD_DPAD_DOWN, 0, 0, Down},
        {"stick left", 0, -32768, 0, Left},
        {"stick right", 0, 32767, 0, Right},
        {"stick up (XInput's y grows upwards)", 0, 0, 32767, Up},
        {"stick down", 0, 0, -32768, Down},
        {"B", XINPUT_GAMEPAD_B, 0, 0, 0},
        {"X and Y", XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y, 0, 0, 0},
    };
    stub.Set(0, 0);
    pads->Poll(false);
    ASSERT_EQ(pads->Count(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.Set(0, c.buttons, c.x, c.y);
        pads->Poll(false);
        std::vector<int> expected;
        if (c.key) expected.push_back(c.key);
        EXPECT_EQ(KeysDown(), expected);
        pads->Poll(false);
        EXPECT_EQ(KeysDown(), expected);  // held, not just latched
        stub.Set(0, 0);
        pads->Poll(false);
        EXPECT_EQ(KeysDown(), std::vector<int>{});
    }
    EXPECT_EQ(volumeSteps, std::vector<int>{});
}

TEST_F(XInputFixture, ShoulderButtonsStepTheVolumeAndHoldNoKey) {
    stub.Set(1, XINPUT_GAMEPAD_LEFT_SHOULDER);
    pads->Poll(false);
    pads->Poll(false);  // held: one step only
    stub.Set(1, XINPUT_GAMEPAD_RIGHT_SHOULDER);
    pads->Poll(false);
    EXPECT_EQ(volumeSteps, (std::vector<int>{-1, 1}));
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

TEST_F(XInputFixture, PadAndKeyboardHoldTheSameKeyApart) {
    stub.Set(2, XINPUT_GAMEPAD_A);
    pads->Poll(false);
    keyboard.Inject(Jump, true);
    keyboard.Inject(Jump, false);
    EXPECT_TRUE(keyboard.Query(Jump));
    EXPECT_TRUE(keyboard.Query(Jump));
    stub.Set(2, 0);
    pads->Poll(false);
    EXPECT_FALSE(keyboard.Query(Jump));
}

TEST_F(XInputFixture, PadsOfEverySlotArePluggedInAndOutBetweenPolls) {
    pads->Poll(false);
    EXPECT_EQ(pads->Count(), 0);
    // Plugged in after the start: seen once its slot is asked again.
    stub.Set(0, XINPUT_GAMEPAD_A);
    stub.Set(3, XINPUT_GAMEPAD_START);
    PollUntilAsked();
    EXPECT_EQ(pads->Count(), 2);
    EXPECT_EQ(KeysDown(), (std::vector<int>{Jump, Pause}));
    // Pulled out while held: what it held lets go.
    stub.Unplug(3);
    pads->Poll(false);
    EXPECT_EQ(pads->Count(), 1);
    EXPECT_EQ(KeysDown(), std::vector<int>{Jump});
    stub.Set(1, XINPUT_GAMEPAD_BACK);
    stub.Set(2, XINPUT_GAMEPAD_DPAD_UP);
    stub.Set(3, XINPUT_GAMEPAD_DPAD_DOWN);
    PollUntilAsked();
    EXPECT_EQ(pads->Count(), 4);
    EXPECT_EQ(KeysDown(), (std::vector<int>{Jump, Down, Up, Save}));
}

TEST_F(XInputFixture, AnEmptySlotIsAskedOnlyNowAndThen) {
    const int before = stub.askCount(2);
    for (int i = 0; i < 2 * Win32Gamepads::EmptySlotPollInterval; ++i) pads->Poll(false);
    EXPECT_EQ(stub.askCount(2) - before, 2);
    stub.Set(2, 0);
    PollUntilAsked();
    const int plugged = stub.askCount(2);
    for (int i = 0; i < 5; ++i) pads->Poll(false);
    EXPECT_EQ(stub.askCount(2) - plugged, 5);  // a plugged pad every poll
}

TEST_F(XInputFixture, WhileABoxIsOpenPressesAreDroppedButReleasesCount) {
    stub.Set(0, XINPUT_GAMEPAD_DPAD_UP);
    pads->Poll(false);
    stub.Set(0, XINPUT_GAMEPAD_A);
    pads->Poll(true);
    EXPECT_EQ(KeysDown(), std::vector<int>{Up});  // the press from before the box, latched
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

TEST(Win32Gamepads, WithoutXInputThereAreNoPadsAndNoFailure) {
    Win32Keyboard keyboard;
    // A library that has no XInputGetState counts as missing too.
    Win32Gamepads pads(keyboard, {}, {L"leapforge_no_such_xinput.dll", L"kernel32.dll"});
    EXPECT_FALSE(pads.HasXInput());
    pads.Poll(false);
    EXPECT_EQ(pads.Count(), 0);
}

TEST(Win32Gamepads, TheSystemsXInputIsFound) {
    EXPECT_EQ(XInputLibraries(), (std::vector<std::wstring>{L"xinput1_4.dll", L"xinput9_1_0.dll"}));
    Win32Keyboard keyboard;
    Win32Gamepads pads(keyboard, {});
    EXPECT_TRUE(pads.HasXInput());
    pads.Poll(false);
}

}  // namespace
}  // namespace lf::platform
