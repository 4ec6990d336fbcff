/*
 * Loads XInput by name at run time, then on each Poll hands the state of every connected slot it
 * asks to that slot's PadKeys, which answers through callbacks to the keyboard and the volume
 * step. With no library found getState_ stays null and Poll returns at once.
 */
#include "platform/win32/Win32Gamepads.h"

#include <windows.h>
// after windows.h
#include <xinput.h>

#include "platform/win32/Win32Keyboard.h"

namespace lf::platform {

namespace {

// XInput's buttons for the pad inputs, in core::PadButton's order.
constexpr WORD ButtonMasks[core::PadButtonCount] = {
    XINPUT_GAMEPAD_A,         XINPUT_GAMEPAD_START,         XINPUT_GAMEPAD_BACK,
    XINPUT_GAMEPAD_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_RIGHT,    XINPUT_GAMEPAD_DPAD_UP,
    XINPUT_GAMEPAD_DPAD_DOWN, XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER,
};

// Turning y over as -1 - y keeps it within 16 bits: 32767 becomes -32768 and -32768 becomes 32767,
// where plain negation would give 32768.
core::PadState PadStateOf(const XINPUT_GAMEPAD& gamepad) {
    core::PadState state;
    for (int i = 0; i < core::PadButtonCount; ++i)
        state.buttons[static_cast<size_t>(i)] = (gamepad.wButtons & ButtonMasks[i]) != 0;
    state.stickX = gamepad.sThumbLX;
    // XInput's y grows upwards; PadKeys takes it growing downwards, as SDL gives it.
    state.stickY = -1 - gamepad.sThumbLY;
    return state;
}

}  // namespace

std::vector<std::wstring> XInputLibraries() { return {L"xinput1_4.dll", L"xinput9_1_0.dll"}; }

Win32Gamepads::Win32Gamepads(Win32Keyboard& keyboard, KeySettingsSource keySettings,
                             const std::vector<std::wstring>& libraries)
    : keyboard_(keyboard), keySettings_(std::move(keySettings)) {
    for (const std::wstring& name : libraries) {
        HMODULE library = ::LoadLibraryW(name.c_str());
        if (!library) continue;
        auto getState = ::GetProcAddress(library, "XInputGetState");
        if (!getState) {
            ::FreeLibrary(library);
            continue;
        }
        // The library has to stay loaded as long as getState_ points into it; the destructor frees
        // it.
        library_ = library;
        getState_ = reinterpret_cast<GetState>(reinterpret_cast<void*>(getState));
        break;
    }
}

Win32Gamepads::~Win32Gamepads() {
    if (library_) ::FreeLibrary(static_cast<HMODULE>(library_));
}

int Win32Gamepads::Count() const {
    int count = 0;
    for (const Slot& slot : slots_) count += slot.pad.has_value();
    return count;
}

void Win32Gamepads::Poll(bool modal) {
    if (!getState_) return;
    for (DWORD index = 0; index < SlotCount; ++index) {
        Slot& slot = slots_[index];
        // After a failed question the count is 39: the next 39 polls see 39 down to 1 and skip the
        // slot, the 40th sees 0 and asks. A slot with a pad is asked on every poll.
        if (!slot.pad && slot.pollsUntilAsked-- > 0) continue;
        XINPUT_STATE state{};
        if (getState_(index, &state) != ERROR_SUCCESS) {
            if (slot.pad) {
                slot.pad->LetGoAll();  // pulled out: its releases will never come
                slot.pad.reset();
            }
            slot.pollsUntilAsked = EmptySlotPollInterval - 1;
            continue;
        }
        if (!slot.pad)
            slot.pad.emplace([this](int key, bool down) { keyboard_.PadInput(key, down); }, keySettings_,
                             [this](int step) {
                                 // Looked up at the press, so SetVolumeStep may be called after
                                 // the pad was found.
                                 if (volumeStep_) volumeStep_(step);
                             });
        slot.pad->Update(PadStateOf(state.Gamepad), modal);
    }
}

}  // namespace lf::platform
