/*
 * Turns SDL controller events into presses and releases of virtual keys on the shared keyboard
 * object. HandleEvent finds the pad by its instance id; mapped buttons go straight to Input, while
 * stick axes pass through Stick, which makes two on/off inputs of each axis. Input keeps the pad's
 * record of held keys, on which the pairing of presses and releases rests. Shoulder buttons bypass
 * all this and call the volume callback.
 */
#include "platform/sdl/SdlGamepads.h"

#include <SDL.h>

#include "core/VirtualKeys.h"
#include "platform/sdl/SdlKeyboard.h"

namespace lf::platform {

namespace {

// Indexes into the eight key settings.
constexpr int RoleJump = 0, RoleLeft = 2, RoleRight = 3, RoleDown = 4, RoleUp = 5, RolePause = 6, RoleSave = 7;

// The eight keys' defaults, for a program that gives no settings.
std::array<int, 8> DefaultKeys() {
    namespace vk = core::vk;
    // Must follow the indexes above: Space at 0 is jump, Left at 2, Q at 6 is pause. The X at 1
    // belongs to a role that no pad input has.
    return {vk::Space, vk::Letter('X'), vk::Left, vk::Right, vk::Down, vk::Up, vk::Letter('Q'), vk::Letter('R')};
}

}  // namespace

int PadButtonRole(int controllerButton) {
    switch (controllerButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return RoleJump;
        case SDL_CONTROLLER_BUTTON_START:
            return RolePause;
        case SDL_CONTROLLER_BUTTON_BACK:
            return RoleSave;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return RoleLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return RoleRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return RoleUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return RoleDown;
        // The B button, among others, ends here; Input drops a press whose role is -1.
        default:
            return -1;
    }
}

int PadVolumeStep(int controllerButton) {
    if (controllerButton == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) return -1;
    if (controllerButton == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) return 1;
    return 0;
}

bool PadButtonDismissesBox(int controllerButton) { return controllerButton == SDL_CONTROLLER_BUTTON_A; }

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

// Pads are closed while the subsystem still runs, and the subsystem is quit only if its start
// succeeded, to keep SDL's count of starts even.
SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::HandleEvent(const SDL_Event& event, bool modal) {
    switch (event.type) {
        // In an added event "which" is a device index; in the other events it is the instance id
        // that pads_ is keyed by.
        case SDL_CONTROLLERDEVICEADDED:
            Added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(event.cbutton.which);
            int button = event.cbutton.button;
            // A pad that was never opened has no entry. The upper bound keeps a button out of the
            // places in heldKey that belong to the stick directions.
            if (it == pads_.end() || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) break;
            // Tested without regard to modal, so the volume can be changed while a box is open.
            if (int step = PadVolumeStep(button); step != 0) {
                // No key stands for them, so the game never sees these buttons.
                if (event.type == SDL_CONTROLLERBUTTONDOWN && volumeStep_) volumeStep_(step);
                break;
            }
            Input(it->second, button, PadButtonRole(button), event.type == SDL_CONTROLLERBUTTONDOWN, modal);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(event.caxis.which);
            if (it == pads_.end()) break;
            // The right stick and the triggers match neither test and do nothing.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                Stick(it->second, StickLeft, StickRight, RoleLeft, RoleRight, event.caxis.value, modal);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)  // y grows downwards
                Stick(it->second, StickUp, StickDown, RoleUp, RoleDown, event.caxis.value, modal);
            break;
        }
        default:
            break;
    }
}

void SdlGamepads::Added(int deviceIndex) {
    // Joysticks that SDL has no controller mapping for are left out.
    if (!SDL_IsGameController(deviceIndex)) return;
    int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads_.count(id)) return;  // a pad is announced once, even if opened early
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    Pad pad;
    pad.controller = controller;
    // heldKey has no initial value of its own; without this fill Input would take leftover numbers
    // for held keys.
    pad.heldKey.fill(-1);
    pads_.emplace(id, pad);
}

void SdlGamepads::Removed(int instanceId) {
    auto it = pads_.find(instanceId);
    // The entry must last until each input is let go. Input ignores the role on a release, so -1
    // serves for all of them.
    if (it == pads_.end()) return;
    // The pad's releases will never come.
    for (int input = 0; input < InputCount; ++input) Input(it->second, input, -1, false, false);
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

void SdlGamepads::Input(Pad& pad, int input, int role, bool down, bool modal) {
    int& held = pad.heldKey[static_cast<size_t>(input)];
    // Releases come before the modal test, so a key pressed before a box opened still goes up
    // while it is shown. An input that holds nothing, because its press was dropped, releases
    // nothing.
    if (!down) {
        if (held >= 0) keyboard_.PadInput(held, false);
        held = -1;
        return;
    }
    // An input that already holds a key must not press again: the keyboard counts holders, and one
    // release could not undo two presses.
    if (held >= 0 || role < 0 || modal) return;
    std::array<int, 8> keys = keySettings_ ? keySettings_() : DefaultKeys();
    held = keys[static_cast<size_t>(role)];
    keyboard_.PadInput(held, true);
}

// Each direction has its own state, with a gap between the two limits against flutter. At 16500
// right goes down, at 13000 it stays down and at 11900 it goes up. A jump from there to -20000
// presses left; had right still been held, it would be released in the same call, after left went
// down.
void SdlGamepads::Stick(Pad& pad, int negativeInput, int positiveInput, int negativeRole, int positiveRole, int value,
                        bool modal) {
    auto update = [&](int input, int role, int towards) {
        bool held = pad.heldKey[static_cast<size_t>(input)] >= 0;
        if (!held && towards > StickPressZone)
            Input(pad, input, role, true, modal);
        else if (held && towards < StickReleaseZone)
            Input(pad, input, role, false, modal);
    };
    update(negativeInput, negativeRole, -value);
    update(positiveInput, positiveRole, value);
}

}  // namespace lf::platform
