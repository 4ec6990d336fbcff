// Game pads of the Windows build through XInput, mapped as core/PadKeys.h tells (the d-pad and the
// left stick are the directions, A is Jump, Start is Pause, Back is Save, the shoulders step the
// volume). XInput is Windows' own xinput1_4.dll, or xinput9_1_0.dll where that is missing, loaded
// when the program starts: without either the program runs with no pads. Its four slots are
// polled once per pumped event batch, so a pad plugged in before or after the start counts, and
// a pad pulled out lets go of what it held. XInput reads the pads whatever window has the focus.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/PadKeys.h"
#include "platform/Backend.h"

namespace lf::platform {

class Win32Keyboard;

// The libraries tried in turn for XInputGetState.
std::vector<std::wstring> XInputLibraries();

class Win32Gamepads {
public:
    // XInput's pad slots.
    static constexpr int SlotCount = 4;
    // An empty slot is asked again only every this many polls: on Windows the question costs
    // about a millisecond for a slot with no pad.
    static constexpr int EmptySlotPollInterval = 40;

    // `libraries` are the names (or paths) tried for XInputGetState, the first found taken.
    Win32Gamepads(Win32Keyboard& keyboard, KeySettingsSource keySettings,
                  const std::vector<std::wstring>& libraries = XInputLibraries());
    ~Win32Gamepads();
    Win32Gamepads(const Win32Gamepads&) = delete;
    Win32Gamepads& operator=(const Win32Gamepads&) = delete;

    // Asks every slot for its pad and turns the changes since the previous poll into key downs and
    // ups. While `modal` (a box takes the input) new presses are dropped; releases still count.
    void Poll(bool modal);
    // Whether an XInput library was found.
    bool HasXInput() const { return getState_ != nullptr; }
    int Count() const;
    // Told of each press of a shoulder button with its volume step.
    void SetVolumeStep(std::function<void(int step)> volumeStep) { volumeStep_ = std::move(volumeStep); }

private:
    struct Slot {
        std::optional<core::PadKeys> pad;  // while a pad is plugged in
        int pollsUntilAsked = 0;           // an empty slot's wait
    };
    using GetState = unsigned long(__stdcall*)(unsigned long slot, void* state);

    Win32Keyboard& keyboard_;
    KeySettingsSource keySettings_;
    std::function<void(int step)> volumeStep_;
    void* library_ = nullptr;  // HMODULE
    GetState getState_ = nullptr;
    std::array<Slot, SlotCount> slots_;
};

}  // namespace lf::platform
