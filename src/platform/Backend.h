// A platform backend owns the services of one run.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace lf::platform {

// The eight key settings now in force, KeyJump first in the settings file's order.
using KeySettingsSource = std::function<std::array<int, 8>()>;

struct BackendOptions {
    int scale = 2;  // whole factor of the window picture
    bool fullscreen = false;
    bool hasAnswer = false;  // headless: what the open-file dialog returns
    std::string answerDialog;
    // headless: the boxes and choosers the run saves (number, PNG file); the window then keeps the
    // picture each box is drawn over
    std::vector<std::pair<int, std::string>> dialogShots;
    std::string programDir;
    KeySettingsSource keySettings;  // what a gamepad's buttons stand for, the keys the volume leaves alone
    // For the window's chrome (src/chrome/):
    std::string screenshotDir;                     // where F12 saves the picture and F9 records; none when empty
    int volume = 10;                               // the player's volume at start, 0 to core::VolumeMax
    std::function<void(int level)> volumeChanged;  // told of each change of the volume in the window
};

// Thrown by a window backend that has no display to open its window on; what() is the reason.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Services GetServices() = 0;
    // The program ends once the backend is gone: what the system releases at exit anyway (an audio
    // device) may be left to it, so the exit does not wait.
    virtual void PrepareProgramExit() {}
    // The window's controls for the chrome above it; none without a window of the player's.
    virtual WindowHost* GetWindowHost() { return nullptr; }
    // The player's volume for sounds and music, 0 to core::VolumeMax.
    virtual void SetVolume(int /*level*/) {}
};

}  // namespace lf::platform
