// The sound service over SDL2_mixer.
//
// Sound design: every alias is its own sound. Files that SDL_mixer can decode into memory (WAV,
// Ogg, MP3, FLAC ...) become a Mix_Chunk on a channel reserved for that alias, so effects and menu
// sounds play together and each restart cuts off only its own alias. MIDI files (and anything only
// the streaming decoders read) become Mix_Music, played through FluidSynth with the General MIDI
// soundfont. SDL_mixer has one music stream: when a second music alias starts, the first one is
// cut off and answers "stopped". Games have one music file (BGM_Game), so in practice only the
// rare MIDI effect meets this limit.
//
// "play NAME notify" continues a paused alias and starts a stopped one from its beginning; "stop"
// rewinds. Without an audio device the service keeps time like the headless one, on the clock it
// is given, and stays silent.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/sdl/DeferredMusic.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace lf::core {
class SoundModel;
}

namespace lf::platform {

inline constexpr const char* DefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class SdlSound : public SoundService {
public:
    // Sound files are found through `files`, whatever the letter case of their names.
    SdlSound(Clock& clock, FileSystem& files);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    std::string Send(const std::string& command) override;
    // False when no audio device could be opened (the service then runs silent).
    bool HasDevice() const { return device_; }
    // Closing the device waits for SDL's audio thread to drain two buffers (about 50 ms); when the
    // process ends right after this object, the destructor only silences and frees the sounds and
    // leaves the device to the system.
    void LeaveDeviceOpenAtExit() { leaveDeviceOpen_ = true; }
    // The player's volume, 0 to core::VolumeMax, for every alias and the music.
    void SetVolume(int level);
    // The window shows its first picture: the MIDI music opened until now starts loading (see
    // DeferredMusic.h), and what opens later loads at once.
    void LoadDeferredMusic() { deferred_.Start(); }

private:
    struct Alias {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        int channel = -1;
        bool paused = false;
        bool playedSinceRewind = false;  // started since opened or stopped: once stopped, it is at its end
    };
    void Open(const std::string& alias, const std::string& file);  // file: a native path
    void Close(const std::string& alias);
    void Play(Alias& alias, bool fromStart);
    void Pause(Alias& alias);
    void Resume(Alias& alias);
    void Stop(Alias& alias);
    const char* Status(Alias& alias);
    int TakeChannel();
    // Binds a deferred MIDI alias once a command names it.
    void BindDeferred(const std::string& alias);

    FileSystem& files_;
    bool device_ = false;
    bool leaveDeviceOpen_ = false;
    std::unique_ptr<core::SoundModel> silent_;
    std::map<std::string, Alias> aliases_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    int mixVolume_ = 128;                // MIX_MAX_VOLUME
    const Alias* musicOwner_ = nullptr;  // the alias whose music is in SDL_mixer's music stream
    DeferredMusic deferred_;
};

}  // namespace lf::platform
