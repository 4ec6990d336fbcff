// Game controllers as keys: the d-pad and the left stick are KeyLeft, KeyRight, KeyUp and KeyDown,
// the south face button (A) is KeyJump, Start is KeyPause and Back is KeySave. Any controller
// that SDL's game-controller database knows counts, plugged in at start or later. The shoulder
// buttons step the volume down (left) and up (right) and stand for no key.
//
// A pad input holds the virtual key that its role had when it went down, so a change of the key
// settings in between never leaves a key stuck. Presses arrive while the window has no focus
// too: the key query reads the input devices as a whole.
#pragma once
#include <SDL_events.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

#include "core/FileChooser.h"
#include "platform/Backend.h"

struct _SDL_GameController;

namespace lf::platform {

class SdlKeyboard;

// What a pad input stands for: an index into the eight key settings (KeyJump first, in the
// settings file's order), or -1 for an input that does nothing.
int PadButtonRole(int controllerButton);
// -1 for the left shoulder button, +1 for the right one, 0 for the others.
int PadVolumeStep(int controllerButton);

// In a message box: the south button is OK.
bool PadButtonDismissesBox(int controllerButton);
// In the built-in file chooser: the d-pad moves (left and right by a page), the south button
// opens or chooses, east and Back cancel.
std::optional<core::ChooserKey> PadButtonChooserKey(int controllerButton);

// Stick positions beyond this (of 32767) press a direction; back inside ReleaseZone they let go.
constexpr int StickPressZone = 16000;
constexpr int StickReleaseZone = 12000;

class SdlGamepads {
public:
    // Starts SDL's game-controller subsystem; pads already plugged in arrive as added events.
    SdlGamepads(SdlKeyboard& keyboard, KeySettingsSource keySettings);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Takes controller events and ignores the others. While `modal` (a box in the window takes
    // the input) new presses are dropped; releases still count.
    void HandleEvent(const SDL_Event& event, bool modal);
    int Count() const { return static_cast<int>(pads_.size()); }
    // Told of each press of a shoulder button with its volume step.
    void SetVolumeStep(std::function<void(int step)> volumeStep) { volumeStep_ = std::move(volumeStep); }

private:
    // Inputs of one pad: the buttons it maps, then the four stick directions.
    static constexpr int StickLeft = SDL_CONTROLLER_BUTTON_MAX;
    static constexpr int StickRight = StickLeft + 1;
    static constexpr int StickUp = StickLeft + 2;
    static constexpr int StickDown = StickLeft + 3;
    static constexpr int InputCount = StickDown + 1;
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::array<int, InputCount> heldKey;  // virtual key held by each input, -1 when up
    };

    void Added(int deviceIndex);
    void Removed(int instanceId);
    void Input(Pad& pad, int input, int role, bool down, bool modal);
    void Stick(Pad& pad, int negativeInput, int positiveInput, int negativeRole, int positiveRole, int value,
               bool modal);

    SdlKeyboard& keyboard_;
    KeySettingsSource keySettings_;
    std::function<void(int step)> volumeStep_;
    bool started_ = false;
    std::map<int, Pad> pads_;  // by joystick instance id
};

}  // namespace lf::platform
