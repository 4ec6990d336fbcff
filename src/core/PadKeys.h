// Game pads as keys, whatever reports them (SDL's controller events, XInput's polled states): the
// d-pad and the left stick are the Left, Right, Up and Down settings, the south face button (A) is
// Jump, Start is Pause and Back is Save. The shoulder buttons step the volume down (left) and up
// (right) and stand for no key.
//
// An input holds the virtual key that its role had when it went down, so a change of the key
// settings in between never leaves a key stuck. The stick presses a direction beyond about half
// way and lets go only well inside (below about a third), so a stick resting near the edge of
// the press zone does not chatter.
#pragma once
#include <array>
#include <functional>

namespace lf::core {

// The pad inputs that mean something here.
enum class PadButton { South, Start, Back, DpadLeft, DpadRight, DpadUp, DpadDown, LeftShoulder, RightShoulder };
constexpr int PadButtonCount = static_cast<int>(PadButton::RightShoulder) + 1;

// What a pad input stands for: an index into the eight key settings (Jump first, in the settings
// file's order), or -1 for one that stands for no key.
int PadButtonRole(PadButton button);
// -1 for the left shoulder button, +1 for the right one, 0 for the others.
int PadVolumeStep(PadButton button);

// Stick positions beyond this (of 32767) press a direction; back inside ReleaseZone they let go.
constexpr int StickPressZone = 16000;
constexpr int StickReleaseZone = 12000;

// A whole pad at one moment, for APIs that are polled.
struct PadState {
    std::array<bool, PadButtonCount> buttons{};
    int stickX = 0;  // -32768 (left) to 32767 (right)
    int stickY = 0;  // -32768 (up) to 32767 (down)
};

// One pad's inputs, each holding the key it stands for in `padInput` (a keyboard that merges the
// pads' holds with its own, KeysWithPads).
class PadKeys {
public:
    using KeySettings = std::function<std::array<int, 8>()>;
    using KeyInput = std::function<void(int virtualKey, bool down)>;
    using VolumeStep = std::function<void(int step)>;

    // Without key settings the eight keys' defaults count.
    PadKeys(KeyInput padInput, KeySettings keySettings, VolumeStep volumeStep);

    // A button went down or up. While `modal` (a box takes the input) new presses are dropped;
    // releases still count. A shoulder button's press steps the volume, modal or not.
    void Button(PadButton button, bool down, bool modal);
    // The left stick moved on one axis.
    void StickX(int value, bool modal);
    void StickY(int value, bool modal);
    // A polled state: every change since the previous one, as Button and the sticks take them.
    void Update(const PadState& state, bool modal);
    // The pad is gone: its releases will never come.
    void LetGoAll();

private:
    // Inputs: the buttons, then the four stick directions.
    static constexpr int StickLeft = PadButtonCount, StickRight = StickLeft + 1, StickUp = StickLeft + 2,
                         StickDown = StickLeft + 3, InputCount = StickDown + 1;

    void Input(int input, int role, bool down, bool modal);
    void Stick(int negativeInput, int positiveInput, PadButton negativeRole, PadButton positiveRole, int value,
               bool modal);

    KeyInput padInput_;
    KeySettings keySettings_;
    VolumeStep volumeStep_;
    std::array<int, InputCount> heldKey_;  // virtual key held by each input, -1 when up
    PadState last_;                        // what Update saw last
};

}  // namespace lf::core
