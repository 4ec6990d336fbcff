// How long a sound file plays, read from its own bytes without an audio device.
//   WAV (RIFF WAVE): data chunk size over the format's bytes per second.
//   MIDI (SMF, also wrapped in RIFF RMID): the last event's tick through the tempo map.
//   Ogg (Vorbis, Opus): the last page's granule position over the sample rate.
// The other formats the window backend plays (AIFF, FLAC, MP3, modules ...), known by their magic
// bytes, get FallbackSoundMs. Anything else, and a length beyond MaxSoundMs, is not playable.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace lf::core {

inline constexpr int64_t FallbackSoundMs = 1000;
inline constexpr int64_t MaxSoundMs = 24 * 60 * 60 * 1000;

struct SoundLength {
    // false: a recognized format with a broken header or an absurd length, no sound format at all,
    // or an empty file
    bool playable = false;
    int64_t ms = 0;
    bool guessed = false;  // a format whose length is not read here: ms is FallbackSoundMs
};

SoundLength SoundLengthOf(const std::string& bytes);
// Reads the file at a native path; a missing file, or one that is not a regular file (a FIFO, a
// device, a directory), is not playable.
SoundLength SoundFileLength(platform::FileSystem& files, const std::string& nativePath);

}  // namespace lf::core
