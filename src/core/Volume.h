// The player's volume for sounds and music: steps from 0 (silent) to VolumeMax (full, as the
// sound files are). The window changes it with `-` and `=` and a pad's shoulder buttons.
//
// Those two keys are ordinary keys the game may be given as one of its eight keys; then they stay
// that key only and never change the volume, so the game sees every key exactly as before.
#pragma once
#include <array>
#include <string>

namespace lf::core {

inline constexpr int VolumeMax = 10;

// `level` moved by `step`, kept within 0..VolumeMax.
int StepVolume(int level, int step);
// -1 for `-`, +1 for `=`, 0 for any other key and for either when it is one of the eight keys.
int VolumeStepOfKey(int virtualKey, const std::array<int, 8>& gameKeys);
// The level on a scale whose full volume is `fullScale` (SDL_mixer's 128).
int ScaledVolume(int level, int fullScale);
// What the window title shows after a change: "Volume 7/10".
std::string VolumeNotice(int level);

}  // namespace lf::core
