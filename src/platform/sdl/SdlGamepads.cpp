/*
 * Turns SDL's controller events into key presses on the shared SdlKeyboard. HandleEvent finds the
 * pad by its joystick instance id and passes the button or stick value to that pad's PadKeys,
 * which answers through callbacks: keys go to PadInput, volume steps to volumeStep_. A pad enters
 * pads_ by an added event and leaves it by a removed one, so input from an id not in the map is
 * dropped. The free functions translate buttons separately for play, message boxes and the file
 * chooser.
 */
#include "platform/sdl/SdlGamepads.h"

#include <SDL.h>

#include "platform/sdl/SdlKeyboard.h"

namespace lf::platform {

std::optional<core::PadButton> PadButtonOf(int controllerButton) {
    using core::PadButton;
    switch (controllerButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

bool PadButtonDismissesBox(int controllerButton) { return controllerButton == SDL_CONTROLLER_BUTTON_A; }

// Back gives Escape here but PadButton::Back in PadButtonOf, so the caller has to pick the
// function by what currently takes the input.
std::optional<core::ChooserKey> PadButtonChooserKey(int controllerButton) {
    switch (controllerButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return core::ChooserKey::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return core::ChooserKey::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return core::ChooserKey::PageUp;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return core::ChooserKey::PageDown;
        case SDL_CONTROLLER_BUTTON_A:
            return core::ChooserKey::Enter;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return core::ChooserKey::Escape;
        default:
            return std::nullopt;
    }
}

SdlGamepads::SdlGamepads(SdlKeyboard& keyboard, KeySettingsSource keySettings)
    : keyboard_(keyboard), keySettings_(std::move(keySettings)) {
    // Releases must arrive while another window has the focus, or a held button would stick.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A program without pads still runs; they simply never arrive.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The controllers are closed while the subsystem is still up. SDL counts the starts of a
// subsystem, so only a start that succeeded is paired with a quit.
SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::HandleEvent(const SDL_Event& event, bool modal) {
    switch (event.type) {
        // `which` is a device index in this event but an instance id in the removed, button and
        // axis events.
        case SDL_CONTROLLERDEVICEADDED:
            Added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(event.cbutton.which);
            std::optional<core::PadButton> button = PadButtonOf(event.cbutton.button);
            if (it != pads_.end() && button)
                it->second.keys.Button(*button, event.type == SDL_CONTROLLERBUTTONDOWN, modal);
            break;
        }
        // The raw value is handed on, with no dead zone applied here. The right stick and the
        // triggers match neither test and do nothing.
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(event.caxis.which);
            if (it == pads_.end()) break;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                it->second.keys.StickX(event.caxis.value, modal);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)  // y grows downwards, as PadKeys takes it
                it->second.keys.StickY(event.caxis.value, modal);
            break;
        }
        default:
            break;
    }
}

void SdlGamepads::Added(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The map needs the instance id, as device indexes shift when pads come and go; a negative id
    // means SDL could not tell it.
    int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads_.count(id)) return;  // a pad is announced once, even if opened early
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The callbacks hold `this`, which is sound only because the class cannot be copied or moved.
    // volumeStep_ is looked up at each press, so it may be set after a pad was added.
    core::PadKeys keys([this](int key, bool down) { keyboard_.PadInput(key, down); }, keySettings_,
                       [this](int step) {
                           if (volumeStep_) volumeStep_(step);
                       });
    pads_.emplace(id, Pad{controller, std::move(keys)});
}

void SdlGamepads::Removed(int instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    // Must come before the erase: the keys this pad holds are known to its PadKeys, and nothing
    // could let go of them afterwards.
    it->second.keys.LetGoAll();
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

}  // namespace lf::platform
