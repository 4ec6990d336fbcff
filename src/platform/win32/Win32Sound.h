// The sound player over winmm's MCI command strings (mciSendStringW); the replies come from the
// sound model, as in every build (core/SoundPlayback.h).
//
// Each call is sent as an MCI command text: the file of an open as a quoted UTF-16 path (its short
// form when the long one fails), opened as "waveaudio" for a RIFF WAVE file, as "sequencer" for
// MIDI (SMF or RIFF RMID); any other file is left to the device MCI picks by its name. A halt
// stops and rewinds; a resume is a play without "from", which continues on every device. Once a
// file is open, its length is asked in milliseconds, for the files the model cannot time.
//
// Without any wave or MIDI output device (Wine without a sound driver reports none, though it
// would still open an alias) the backend has no player and the model answers alone. A file that
// MCI cannot open, or whose device type has no output (MIDI on a machine without a synthesizer),
// is not loaded: the model times it all the same, so the replies do not depend on the machine.
//
// Under Wine, waveaudio plays PCM (and the ACM codecs' formats) through Wine's audio driver; the
// sequencer needs a MIDI output, which Wine's MIDI mapper finds only in an ALSA sequencer client
// such as FluidSynth or TiMidity; other files go to mpegvideo, which plays only what Wine's
// GStreamer plugins decode. Without a sound card (as in our test runs) Wine lists no device at all.
#pragma once
#include <set>
#include <string>

#include "core/SoundCommand.h"
#include "core/SoundPlayback.h"

namespace lf::platform {

// The MCI device type for a sound file's first bytes: "waveaudio", "sequencer" or nothing (empty).
std::string MciDeviceTypeOf(const std::string& head);

// The MCI command text for a parsed command, the file of an open given as `nativePath` (already
// found); empty for an invalid command. "close all" closes every alias this process opened.
std::wstring MciCommandText(const core::SoundCommand& command, const std::string& nativePath = {},
                            const std::string& deviceType = {});

// True when the system lists a wave or a MIDI output device.
bool SystemHasSoundOutput();

class Win32Sound : public core::SoundPlayer {
public:
    // `needsOutput`: a file whose device type has no output device is not loaded. Only a test
    // turns it off, to drive MCI on a machine without any.
    explicit Win32Sound(bool needsOutput = true) : needsOutput_(needsOutput) {}
    ~Win32Sound() override;
    Win32Sound(const Win32Sound&) = delete;
    Win32Sound& operator=(const Win32Sound&) = delete;

    // False when the system lists no output device (the backend then has no player).
    bool HasDevice() const { return SystemHasSoundOutput(); }
    // The player's volume, 0 to core::VolumeMax, for the wave and MIDI output devices.
    void SetVolume(int level);

    LoadResult Load(const std::string& alias, const core::SoundFile& file) override;
    void Act(core::SoundAction action, const std::string& alias) override;

private:
    // The command `verb` for `alias`, sent; false when MCI reports an error.
    bool Send(core::SoundVerb verb, const std::string& alias, bool fromStart = false);
    bool Mci(const std::wstring& text, std::wstring* reply = nullptr);
    std::optional<int64_t> LengthMs(const std::string& alias);

    bool needsOutput_;
    std::set<std::string> opened_;
};

}  // namespace lf::platform
