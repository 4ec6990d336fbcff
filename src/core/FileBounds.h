// The most bytes the program reads of each kind of file besides the game file (whose bound is the
// map buffer's, in game/GameFileBytes.h). Each lies far above any real file; a file over its bound
// is read as one that cannot be read, without reading more of it than the bound.
#pragma once
#include <cstddef>
#include <cstdint>

namespace lf::core {

inline constexpr uint64_t KiB = 1024;
inline constexpr uint64_t MiB = 1024 * KiB;

// No line of a key script or a recording may be longer, as no line of a game file may.
inline constexpr size_t MaxLineBytes = 1 * MiB;
// config.dat: a few hundred bytes of switches, keys and the startup game's name.
inline constexpr uint64_t MaxSettingsBytes = 1 * MiB;
// leapforge.ini: one [sound] section.
inline constexpr uint64_t MaxProgramSettingsBytes = 1 * MiB;
// A .sav (a few hundred bytes) is read only as far as a record can reach, MaxRecordBytes in
// save/SaveCodec.h, both to load it and to keep its tail behind a new record.
// Key scripts and recordings: a day's play at 40 turns a second (3 456 000 turns) with two key
// events in every turn, at 30 bytes a line, is some 200 MiB.
inline constexpr uint64_t MaxKeyScriptBytes = 1024 * MiB;
inline constexpr uint64_t MaxRecordingBytes = 1024 * MiB;
// A sound file handed to the player whole.
inline constexpr uint64_t MaxSoundBytes = 1024 * MiB;
// A MIDI file, walked whole for its length (real ones are well under a megabyte).
inline constexpr uint64_t MaxMidiBytes = 64 * MiB;
// How much of a sound file's start its format and a WAV's chunk headers are looked for in, and how
// far back from its end an Ogg file's last page is looked for.
inline constexpr size_t SoundHeaderBytes = 64 * KiB;
inline constexpr uint64_t MaxOggTailBytes = 16 * MiB;
// A tileset: an uncompressed 32-bit bitmap of the largest size (8192 x 8192) is 256 MiB.
inline constexpr uint64_t MaxTilesetBytes = 512 * MiB;
// How much of a tileset's start its header is looked for in before the whole file is read.
inline constexpr size_t ImageHeaderBytes = 1 * MiB;

}  // namespace lf::core
