// The sound service over winmm's MCI command strings (mciSendStringW).
//
// The core's command texts are parsed (core/SoundCommand.h) and sent again in a canonical form:
// the file of an open is found whatever its letter case, given as a quoted UTF-16 path (its short
// form when the long one fails), and opened as "waveaudio" for a RIFF WAVE file, as "sequencer"
// for MIDI (SMF or RIFF RMID); any other file is left to the device MCI picks by its name.
// "notify" is dropped: nothing is ever called back. Playback follows the same rules as the other
// backends: "play NAME" continues a paused alias and starts a stopped one from its beginning, but
// not one that ran to its end; "stop" rewinds.
//
// Without any wave or MIDI output device (Wine without a sound driver reports none, though it
// would still open an alias) the whole service keeps time like the headless one, on the clock it
// is given. An alias whose file MCI cannot open, or whose device type has no output (MIDI on a
// machine without a synthesizer), while the headless sound could time it, is timed the same way,
// so its status answers, and the commands the game sends after them, do not depend on the machine.
//
// Under Wine, waveaudio plays PCM (and the ACM codecs' formats) through Wine's audio driver; the
// sequencer needs a MIDI output, which Wine's MIDI mapper finds only in an ALSA sequencer client
// such as FluidSynth or TiMidity; other files go to mpegvideo, which plays only what Wine's
// GStreamer plugins decode. Without a sound card (as in our test runs) Wine lists no device at all.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/SoundCommand.h"
#include "platform/Services.h"

namespace lf::core {
class SoundModel;
}

namespace lf::platform {

// The MCI device type for a sound file's first bytes: "waveaudio", "sequencer" or nothing (empty).
std::string MciDeviceTypeOf(const std::string& head);

// The MCI command text for a parsed command, the file of an open given as `nativePath` (already
// found); empty for an invalid command. "close all" closes every alias this process opened.
std::wstring MciCommandText(const core::SoundCommand& command, const std::string& nativePath = {},
                            const std::string& deviceType = {});

// True when the system lists a wave or a MIDI output device.
bool SystemHasSoundOutput();

class Win32Sound : public SoundService {
public:
    // Sound files are found through `files`, whatever the letter case of their names. Without
    // `useMci` every alias is timed like the headless sound's.
    Win32Sound(Clock& clock, FileSystem& files, bool useMci = SystemHasSoundOutput());
    ~Win32Sound() override;
    Win32Sound(const Win32Sound&) = delete;
    Win32Sound& operator=(const Win32Sound&) = delete;

    std::string Send(const std::string& command) override;
    // False when the service runs silent, without MCI.
    bool HasDevice() const { return device_; }
    // The player's volume, 0 to core::VolumeMax, for the wave and MIDI output devices.
    void SetVolume(int level);

private:
    struct Alias {
        bool timedOnly = false;  // MCI could not open it: the headless sound keeps its time
        bool paused = false;
        bool playedSinceRewind = false;  // started since opened or stopped: once stopped, it is at its end
    };
    void Open(const core::SoundCommand& command, const std::string& text);
    void Play(const core::SoundCommand& command, Alias& alias);
    void Pause(const core::SoundCommand& command, Alias& alias);
    void Resume(const core::SoundCommand& command, Alias& alias);
    void Stop(const core::SoundCommand& command, Alias& alias);
    const char* Status(const core::SoundCommand& command, Alias& alias);
    // The reply text; false when MCI reports an error.
    bool Mci(const std::wstring& text, std::wstring* reply = nullptr);

    FileSystem& files_;
    bool device_ = false;
    std::unique_ptr<core::SoundModel> silent_;
    std::map<std::string, Alias> aliases_;
};

}  // namespace lf::platform
