/*
 * Plays the sound model's aliases through SDL_mixer. Load turns a file into a chunk with a channel
 * of its own or, failing that, into music, while MIDI files go to deferred_ until they are needed.
 * Act first collects an alias's deferred music and then carries out the action. Chunks can sound
 * together, but there is one music stream, and musicOwner_ tells which alias has it. Prepare and
 * Act need a name that Load accepted, since at() throws for others.
 */
#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "core/SoundLength.h"
#include "core/Volume.h"

namespace lf::platform {

SdlSound::SdlSound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // The result is not checked: a decoder that is absent does not stop the others from working.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MID | MIX_INIT_OPUS);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoes the steps so far in reverse; device_ stays unset, which makes Load, SetVolume and
        // the destructor leave the mixer alone.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    device_ = true;
    // FluidSynth plays nothing without a soundfont; a user's own SDL_SOUNDFONTS wins.
    const char* fonts = std::getenv("SDL_SOUNDFONTS");
    // A variable that is set but empty counts as not set.
    if (!fonts || !*fonts) Mix_SetSoundFonts(DefaultSoundFont);
    // SDL_mixer opens with some channels of its own; dropping them lets TakeChannel add them one
    // by one from 0.
    Mix_AllocateChannels(0);
}

SdlSound::~SdlSound() {
    if (!device_) return;
    // Comes first because it joins the loading thread, which must not be inside SDL_mixer while
    // the rest is torn down. Music not yet taken belongs to deferred_, and its alias holds none,
    // so nothing is freed twice.
    deferred_.Clear();
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, alias] : aliases_) {
        if (alias.chunk) Mix_FreeChunk(alias.chunk);
        if (alias.music) Mix_FreeMusic(alias.music);
    }
    aliases_.clear();
    // The sounds are freed either way; only the device, the mixer and the audio subsystem stay up.
    if (leaveDeviceOpen_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The scaled value is kept so that TakeChannel can give it to channels opened later.
void SdlSound::SetVolume(int level) {
    mixVolume_ = core::ScaledVolume(level, MIX_MAX_VOLUME);
    if (!device_) return;
    if (channelCount_ > 0) Mix_Volume(-1, mixVolume_);
    Mix_VolumeMusic(mixVolume_);
}

// Reuses the channel freed last, or grows the mixer by one: with channels 0 and 1 both in use, the
// count becomes 3 and channel 2 is returned.
int SdlSound::TakeChannel() {
    if (!freeChannels_.empty()) {
        int channel = freeChannels_.back();
        freeChannels_.pop_back();
        return channel;
    }
    channelCount_ = Mix_AllocateChannels(channelCount_ + 1);
    // Reserved, so nothing that asks for "any channel" can take an alias's channel.
    Mix_ReserveChannels(channelCount_);
    // A new channel starts at SDL_mixer's full volume. Reused ones need no such call, as SetVolume
    // reaches every open channel.
    Mix_Volume(channelCount_ - 1, mixVolume_);
    return channelCount_ - 1;
}

std::optional<int64_t> SdlSound::ChunkMs(const Mix_Chunk& chunk) {
    // The chunk holds the whole sound in the device's format.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0) return std::nullopt;
    const int64_t frameBytes = static_cast<int64_t>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes <= 0) return std::nullopt;
    // With 16-bit stereo at 44100 Hz a frame is 4 bytes, so 176400 bytes are 44100 frames, or 1000
    // ms. The 64-bit type keeps the multiplication by 1000 from overflowing.
    return static_cast<int64_t>(chunk.alen) / frameBytes * 1000 / frequency;
}

std::optional<int64_t> SdlSound::MusicMs(Mix_Music& music) {
    // Negative when the decoder does not know; the model refuses a length beyond a day anyway.
    const double seconds = Mix_MusicDuration(&music);
    // Written as a negation so that NaN is refused too.
    if (!(seconds >= 0) || seconds * 1000 > static_cast<double>(core::MaxSoundMs)) return std::nullopt;
    // Rounds to the nearest millisecond: 1.2346 s gives 1235.
    return static_cast<int64_t>(seconds * 1000 + 0.5);
}

core::SoundPlayer::LoadResult SdlSound::Load(const std::string& name, const core::SoundFile& file) {
    if (!device_ || aliases_.count(name)) return {};
    Alias alias;
    // Reported as loaded before SDL_mixer has seen the file; a failure shows only when
    // TakeDeferred gets no music. Once the deferred loads have started, Defer refuses and the file
    // loads below.
    if (file.midi && deferred_.Defer(name, file.path)) {
        alias.deferred = true;
        aliases_.emplace(name, alias);
        return {.loaded = true, .lengthMs = std::nullopt};  // the model reads a MIDI file's length itself
    }
    deferred_.WaitForLoads();
    // The final 1 makes SDL_mixer close the memory stream, even on failure.
    if (!file.midi) alias.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.bytes.data(), file.bytes.size()), 1);
    if (!alias.chunk) alias.music = Mix_LoadMUS(file.path.c_str());
    if (!alias.chunk && !alias.music) return {};  // a format SDL_mixer does not decode: silent
    // Taken only after the decoding succeeded, so a failed load uses up no channel.
    if (alias.chunk) alias.channel = TakeChannel();
    aliases_.emplace(name, alias);
    return {.loaded = true, .lengthMs = alias.chunk ? ChunkMs(*alias.chunk) : MusicMs(*alias.music)};
}

// Ownership is compared by address, so callers must pass the element in aliases_, not a copy.
void SdlSound::HaltMusicOf(const Alias& alias) {
    if (musicOwner_ != &alias) return;  // another alias's music took the stream
    Mix_HaltMusic();
    musicOwner_ = nullptr;
}

// `alias` is the map's own element, so the erase comes last. Halting first clears musicOwner_,
// which would otherwise point at the erased entry.
void SdlSound::Unload(const std::string& name, Alias& alias) {
    if (alias.chunk) {
        Mix_HaltChannel(alias.channel);
        Mix_FreeChunk(alias.chunk);
        freeChannels_.push_back(alias.channel);
    }
    if (alias.music) {
        HaltMusicOf(alias);
        Mix_FreeMusic(alias.music);
    }
    aliases_.erase(name);
}

// Plays once from the beginning, even if the alias is already sounding. Music takes the stream
// from whichever alias had it; if it cannot start, nobody owns the stream.
void SdlSound::Start(Alias& alias) {
    if (alias.chunk) {
        Mix_HaltChannel(alias.channel);
        Mix_PlayChannel(alias.channel, alias.chunk, 0);
    } else {
        Mix_HaltMusic();
        musicOwner_ = Mix_PlayMusic(alias.music, 0) == 0 ? &alias : nullptr;
    }
}

// Moves ownership of the music from deferred_ to the alias, and may block while it loads. The flag
// is cleared even when the load failed, so the file is not tried again.
void SdlSound::TakeDeferred(const std::string& name, Alias& alias) {
    if (!alias.deferred) return;
    alias.deferred = false;
    alias.music = deferred_.Take(name);
}

void SdlSound::Prepare(const std::string& name) { TakeDeferred(name, aliases_.at(name)); }

void SdlSound::Act(core::SoundAction action, const std::string& name) {
    Alias& alias = aliases_.at(name);
    TakeDeferred(name, alias);
    if (!alias.chunk && !alias.music) {  // deferred music that did not load: silent
        // The entry still has to go, or Load would refuse the name as a duplicate.
        if (action == core::SoundAction::Unload) aliases_.erase(name);
        return;
    }
    // A music alias whose stream another one took has nothing left to pause or resume.
    const bool ownsMusic = musicOwner_ == &alias;
    switch (action) {
        case core::SoundAction::Unload:
            // `alias` no longer exists after this call.
            return Unload(name, alias);
        case core::SoundAction::Start:
            return Start(alias);
        case core::SoundAction::Pause:
            if (alias.chunk) Mix_Pause(alias.channel);
            if (ownsMusic) Mix_PauseMusic();
            return;
        case core::SoundAction::Resume:
            if (alias.chunk) Mix_Resume(alias.channel);
            if (ownsMusic) Mix_ResumeMusic();
            return;
        // The chunk or music stays loaded, so a later Start can play it again.
        case core::SoundAction::Halt:
            if (alias.chunk) Mix_HaltChannel(alias.channel);
            HaltMusicOf(alias);
            return;
    }
}

}  // namespace lf::platform
