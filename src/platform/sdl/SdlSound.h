// The sound player over SDL2_mixer; the replies come from the sound model, as in every build
// (core/SoundPlayback.h). Without an audio device there is no player and the model answers alone.
//
// Every alias is its own sound. Files that SDL_mixer can decode into memory (WAV, Ogg, MP3, FLAC
// ...) become a Mix_Chunk on a channel reserved for that alias, so effects and menu sounds play
// together and each restart cuts off only its own alias. MIDI files (and anything only the
// streaming decoders read) become Mix_Music, played through FluidSynth with the General MIDI
// soundfont. SDL_mixer has one music stream: when a second music alias starts, the first one falls
// silent (its replies still run its length). Games have one music file (BGM_Game), so in practice
// only the rare MIDI effect meets this limit.
//
// MIDI music opened before the window's first picture loads after it (DeferredMusic), so the
// soundfont does not hold the first picture back.
//
// Load tells the length of what it loaded: a chunk's from its bytes in the device's format, a
// music's from Mix_MusicDuration, so a file the model cannot time (MP3, FLAC ...) runs its length.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/SoundPlayback.h"
#include "platform/sdl/DeferredMusic.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace lf::platform {

inline constexpr const char* DefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class SdlSound : public core::SoundPlayer {
public:
    SdlSound();  // opens the audio device
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // False when no audio device could be opened: nothing may then be loaded.
    bool HasDevice() const { return device_; }
    // Closing the device waits for SDL's audio thread to drain two buffers (about 50 ms); when the
    // process ends right after this object, the destructor only silences and frees the sounds and
    // leaves the device to the system.
    void LeaveDeviceOpenAtExit() { leaveDeviceOpen_ = true; }
    // The player's volume, 0 to core::VolumeMax, for every alias and the music.
    void SetVolume(int level);
    // The window's first picture is up: MIDI music opened until now loads on a thread of its own.
    void LoadDeferredMusic() { deferred_.Start(); }

    LoadResult Load(const std::string& alias, const core::SoundFile& file) override;
    void Act(core::SoundAction action, const std::string& alias) override;
    void Prepare(const std::string& alias) override;

private:
    struct Alias {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        int channel = -1;
        bool deferred = false;  // its music is in deferred_ until the first action takes it
    };
    // Deferred music goes into its alias at the first action on it.
    void TakeDeferred(const std::string& name, Alias& alias);
    void Unload(const std::string& name, Alias& alias);
    void Start(Alias& alias);
    int TakeChannel();
    static std::optional<int64_t> ChunkMs(const Mix_Chunk& chunk);
    static std::optional<int64_t> MusicMs(Mix_Music& music);
    void HaltMusicOf(const Alias& alias);

    bool device_ = false;
    bool leaveDeviceOpen_ = false;
    std::map<std::string, Alias> aliases_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    int mixVolume_ = 128;                // MIX_MAX_VOLUME
    const Alias* musicOwner_ = nullptr;  // the alias whose music is in SDL_mixer's music stream
    DeferredMusic deferred_;
};

}  // namespace lf::platform
