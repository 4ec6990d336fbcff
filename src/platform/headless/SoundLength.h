// How long a sound file plays, read from its own bytes without an audio device.
//   WAV (RIFF WAVE): data chunk size over the format's bytes per second.
//   MIDI (SMF, also wrapped in RIFF RMID): the last event's tick through the tempo map.
//   Ogg (Vorbis, Opus): the last page's granule position over the sample rate.
// Other files that are not empty (MP3, FLAC, modules ...) get FallbackSoundMs.
#pragma once
#include <cstdint>
#include <string>

namespace lf::platform {

inline constexpr int64_t FallbackSoundMs = 1000;

struct SoundLength {
    bool playable = false;  // false: recognized format with a broken header, or an empty file
    int64_t ms = 0;
};

SoundLength SoundLengthOf(const std::string& bytes);
// Reads the file at a native path; a missing file is not playable.
SoundLength SoundFileLength(const std::string& nativePath);

}  // namespace lf::platform
