/*
 * Maps key presses to volume steps and levels to playback scales and title text, holding no state
 * itself.
 */
#include "core/Volume.h"

#include <algorithm>

#include "core/VirtualKeys.h"

namespace lf::core {

int StepVolume(int level, int step) {
    // Steps are single presses; a wild step cannot overflow the sum.
    step = std::clamp(step, -VolumeMax, VolumeMax);
    // The level is clamped before the step is added, so 14 stepped by -1 gives 9, not 10.
    return std::clamp(std::clamp(level, 0, VolumeMax) + step, 0, VolumeMax);
}

int VolumeStepOfKey(int virtualKey, const std::array<int, 8>& gameKeys) {
    int step = 0;
    if (virtualKey == vk::Minus || virtualKey == vk::NumPadMinus) step = -1;
    if (virtualKey == vk::Equals || virtualKey == vk::NumPadPlus) step = 1;
    if (step != 0 && std::find(gameKeys.begin(), gameKeys.end(), virtualKey) != gameKeys.end()) return 0;
    return step;
}

// Division comes last and drops the remainder: level 7 of 128 gives 896 / 10 = 89.
int ScaledVolume(int level, int fullScale) { return std::clamp(level, 0, VolumeMax) * fullScale / VolumeMax; }

std::string VolumeNotice(int level) {
    return "Volume " + std::to_string(std::clamp(level, 0, VolumeMax)) + "/" + std::to_string(VolumeMax);
}

}  // namespace lf::core
