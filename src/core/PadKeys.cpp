/*
 * Turns pad buttons and stick positions into key presses and releases. Both end in Input, which
 * remembers per input the key it pressed, so that a release undoes exactly that one. Update
 * derives the calls from polled states; event sources can call Button and the stick methods
 * themselves.
 */
#include "core/PadKeys.h"

#include <utility>

#include "core/VirtualKeys.h"

namespace lf::core {

namespace {

// Indexes into the eight key settings.
constexpr int RoleJump = 0, RoleLeft = 2, RoleRight = 3, RoleDown = 4, RoleUp = 5, RolePause = 6, RoleSave = 7;

// The eight keys' defaults, for a program that gives no settings.
std::array<int, 8> DefaultKeys() {
    // In the order of the role indexes; no button has the role of index 1.
    return {vk::Space, vk::Letter('X'), vk::Left, vk::Right, vk::Down, vk::Up, vk::Letter('Q'), vk::Letter('R')};
}

}  // namespace

int PadButtonRole(PadButton button) {
    switch (button) {
        case PadButton::South:
            return RoleJump;
        case PadButton::Start:
            return RolePause;
        case PadButton::Back:
            return RoleSave;
        case PadButton::DpadLeft:
            return RoleLeft;
        case PadButton::DpadRight:
            return RoleRight;
        case PadButton::DpadUp:
            return RoleUp;
        case PadButton::DpadDown:
            return RoleDown;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            break;
    }
    return -1;
}

int PadVolumeStep(PadButton button) {
    if (button == PadButton::LeftShoulder) return -1;
    if (button == PadButton::RightShoulder) return 1;
    return 0;
}

PadKeys::PadKeys(KeyInput padInput, KeySettings keySettings, VolumeStep volumeStep)
    : padInput_(std::move(padInput)), keySettings_(std::move(keySettings)), volumeStep_(std::move(volumeStep)) {
    // The tests for a held key ask for >= 0, so a zero here would count as held.
    heldKey_.fill(-1);
}

void PadKeys::Button(PadButton button, bool down, bool modal) {
    if (int step = PadVolumeStep(button); step != 0) {
        // No key stands for them, so the game never sees these buttons.
        if (down && volumeStep_) volumeStep_(step);
        return;
    }
    Input(static_cast<int>(button), PadButtonRole(button), down, modal);
}

void PadKeys::StickX(int value, bool modal) {
    Stick(StickLeft, StickRight, PadButton::DpadLeft, PadButton::DpadRight, value, modal);
}

void PadKeys::StickY(int value, bool modal) {
    Stick(StickUp, StickDown, PadButton::DpadUp, PadButton::DpadDown, value, modal);
}

void PadKeys::Update(const PadState& state, bool modal) {
    for (int i = 0; i < PadButtonCount; ++i) {
        const auto index = static_cast<size_t>(i);
        if (state.buttons[index] != last_.buttons[index])
            Button(static_cast<PadButton>(i), state.buttons[index], modal);
    }
    // Passed on even when unchanged, unlike the buttons: a direction still pushed when modal ends
    // is pressed then, while a button dropped during modal needs a new press.
    StickX(state.stickX, modal);
    StickY(state.stickY, modal);
    last_ = state;
}

void PadKeys::LetGoAll() {
    for (int input = 0; input < InputCount; ++input) Input(input, -1, false, false);
    // Forgetting the last state lets a button that is down in the next polled one count as a new
    // press.
    last_ = PadState{};
}

void PadKeys::Input(int input, int role, bool down, bool modal) {
    int& held = heldKey_[static_cast<size_t>(input)];
    if (!down) {
        if (held >= 0) padInput_(held, false);
        held = -1;
        return;
    }
    // A second press of a held input must not get through: KeysWithPads counts holders, and a
    // single release would leave the key down. A dropped press leaves held at -1, so its release
    // does nothing.
    if (held >= 0 || role < 0 || modal) return;
    std::array<int, 8> keys = keySettings_ ? keySettings_() : DefaultKeys();
    held = keys[static_cast<size_t>(role)];
    padInput_(held, true);
}

void PadKeys::Stick(int negativeInput, int positiveInput, PadButton negativeRole, PadButton positiveRole, int value,
                    bool modal) {
    // At 13000 a held direction stays held and a free one stays free; 17000 presses and 11000 lets
    // go.
    auto update = [&](int input, PadButton role, int towards) {
        bool held = heldKey_[static_cast<size_t>(input)] >= 0;
        if (!held && towards > StickPressZone)
            Input(input, PadButtonRole(role), true, modal);
        else if (held && towards < StickReleaseZone)
            Input(input, PadButtonRole(role), false, modal);
    };
    // Negating the int -32768 gives 32768 without overflow.
    update(negativeInput, negativeRole, -value);
    update(positiveInput, positiveRole, value);
}

}  // namespace lf::core
