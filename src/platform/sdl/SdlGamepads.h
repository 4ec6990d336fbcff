// Game controllers as keys, mapped as core/PadKeys.h tells (the d-pad and the left stick are the
// directions, A is Jump, Start is Pause, Back is Save, the shoulders step the volume). Any
// controller that SDL's game-controller database knows counts, plugged in at start or later.
// Presses arrive while the window has no focus too: the key query reads the input devices as a
// whole.
#pragma once
#include <SDL_events.h>

#include <functional>
#include <map>
#include <optional>

#include "core/FileChooser.h"
#include "core/PadKeys.h"
#include "platform/Backend.h"

struct _SDL_GameController;

namespace lf::platform {

class SdlKeyboard;

// The pad input an SDL controller button is, if it means anything in play.
std::optional<core::PadButton> PadButtonOf(int controllerButton);

// In a message box: the south button is OK.
bool PadButtonDismissesBox(int controllerButton);
// In the built-in file chooser: the d-pad moves (left and right by a page), the south button
// opens or chooses, east and Back cancel.
std::optional<core::ChooserKey> PadButtonChooserKey(int controllerButton);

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
    struct Pad {
        _SDL_GameController* controller = nullptr;
        core::PadKeys keys;
    };

    void Added(int deviceIndex);
    void Removed(int instanceId);

    SdlKeyboard& keyboard_;
    KeySettingsSource keySettings_;
    std::function<void(int step)> volumeStep_;
    bool started_ = false;
    std::map<int, Pad> pads_;  // by joystick instance id
};

}  // namespace lf::platform
