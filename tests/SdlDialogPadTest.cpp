// A gamepad answers the window's message box and built-in file chooser: presses arrive from SDL's
// timer thread while the dialog's own loop waits, as a pad's would (SDL's dummy video driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GameFixtures.h"
#include "platform/posix/PosixFiles.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlKeyboard.h"
#include "platform/sdl/SdlWindow.h"

namespace lf::platform {
namespace {

constexpr Uint32 PressGapMs = 40;
// A dialog still open this long after the last press is ended by Escape, so a fault fails the test
// instead of hanging it.
constexpr Uint32 GiveUpMs = 1500;

struct PadDialogTest : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("LEAPFORGE_FILE_CHOOSER", "builtin", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
        window = std::make_unique<SdlWindow>(1, false, keyboard);
        dialogs = std::make_unique<SdlDialogs>(*window, nullptr, files);
    }
    void TearDown() override {
        if (timer) SDL_RemoveTimer(timer);
        dialogs.reset();
        window.reset();
        SDL_Quit();
    }
    // The buttons are pressed one after another once the dialog is up.
    void PressLater(std::vector<int> presses) {
        buttons = std::move(presses);
        pushed = 0;
        timer = SDL_AddTimer(PressGapMs, &PadDialogTest::PushNext, this);
        ASSERT_NE(timer, 0) << SDL_GetError();
    }
    static Uint32 PushNext(Uint32 interval, void* self) {
        auto* test = static_cast<PadDialogTest*>(self);
        const size_t next = test->pushed;
        SDL_Event event{};
        if (next > test->buttons.size()) return 0;
        if (next == test->buttons.size()) {
            if (interval != GiveUpMs) return GiveUpMs;
            event.type = SDL_KEYDOWN;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            SDL_PushEvent(&event);
            test->pushed = next + 1;
            return 0;
        }
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = static_cast<Uint8>(test->buttons[next]);
        event.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&event);
        test->pushed = next + 1;
        return interval;
    }

    SdlKeyboard keyboard;
    PosixFiles files;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlDialogs> dialogs;
    std::vector<int> buttons;
    std::atomic<size_t> pushed{0};
    SDL_TimerID timer = 0;
};

TEST_F(PadDialogTest, SouthButtonIsOkAndNoOtherButtonEndsTheBox) {
    PressLater({SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_START,
                SDL_CONTROLLER_BUTTON_A});
    dialogs->MessageBox("caption", "text", BoxIcon::Warning);
    EXPECT_EQ(pushed.load(), 4u) << "the box ended before the south button";
}

TEST_F(PadDialogTest, PadDrivesTheBuiltInChooser) {
    lf::testing::TempDir temp;
    lf::testing::WriteFile(temp / "a.lfa", "");
    lf::testing::WriteFile(temp / "b.lfa", "");
    lf::testing::WriteFile(temp / "inner" / "c.lfa", "");
    struct Case {
        const char* name;
        std::vector<int> presses;
        std::string chosen;  // relative to the folder; empty: cancelled
    } cases[] = {
        // Entries: "..", "inner", "a.lfa", "b.lfa".
        {"down, up and south",
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
          SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_A},
         "a.lfa"},
        {"a page down is the last", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A}, "b.lfa"},
        {"south opens a folder",
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
          SDL_CONTROLLER_BUTTON_A},
         "inner/c.lfa"},
        {"east cancels", {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_B}, ""},
        {"back cancels", {SDL_CONTROLLER_BUTTON_BACK}, ""},
    };
    for (const Case& c : cases) {
        PressLater(c.presses);
        std::string chosen = dialogs->ChooseOpenFile("title", "filter", "*.lfa", temp.path().string());
        EXPECT_EQ(chosen, c.chosen.empty() ? "" : (temp / c.chosen).string()) << c.name;
        EXPECT_EQ(pushed.load(), c.presses.size()) << c.name;
        SDL_RemoveTimer(timer);
        timer = 0;
    }
}

}  // namespace
}  // namespace lf::platform
