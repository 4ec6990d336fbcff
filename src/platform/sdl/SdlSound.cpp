#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <fstream>

#include "core/FileNames.h"
#include "core/SoundCommand.h"
#include "core/SoundModel.h"
#include "core/Volume.h"

namespace lf::platform {

namespace {

bool IsMidiFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    std::string bytes(head, static_cast<size_t>(in.gcount()));
    return bytes.compare(0, 4, "MThd") == 0 ||
           (bytes.size() == 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "RMID") == 0);
}

}  // namespace

SdlSound::SdlSound(Clock& clock, FileSystem& files) : files_(files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MID | MIX_INIT_OPUS);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            device_ = true;
        } else {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!device_) {
        silent_ = std::make_unique<core::SoundModel>(clock, files);
        return;
    }
    // FluidSynth plays nothing without a soundfont; a user's own SDL_SOUNDFONTS wins.
    const char* fonts = std::getenv("SDL_SOUNDFONTS");
    if (!fonts || !*fonts) Mix_SetSoundFonts(DefaultSoundFont);
    Mix_AllocateChannels(0);
}

SdlSound::~SdlSound() {
    if (!device_) return;
    deferred_.Clear();
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, alias] : aliases_) {
        if (alias.chunk) Mix_FreeChunk(alias.chunk);
        if (alias.music) Mix_FreeMusic(alias.music);
    }
    aliases_.clear();
    if (leaveDeviceOpen_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::SetVolume(int level) {
    mixVolume_ = core::ScaledVolume(level, MIX_MAX_VOLUME);
    if (!device_) return;
    if (channelCount_ > 0) Mix_Volume(-1, mixVolume_);
    Mix_VolumeMusic(mixVolume_);
}

int SdlSound::TakeChannel() {
    if (!freeChannels_.empty()) {
        int channel = freeChannels_.back();
        freeChannels_.pop_back();
        return channel;
    }
    channelCount_ = Mix_AllocateChannels(channelCount_ + 1);
    // Reserved, so nothing that asks for "any channel" can take an alias's channel.
    Mix_ReserveChannels(channelCount_);
    Mix_Volume(channelCount_ - 1, mixVolume_);
    return channelCount_ - 1;
}

void SdlSound::Open(const std::string& name, const std::string& file) {
    if (aliases_.count(name) || deferred_.Holds(name)) return;  // an open alias keeps its earlier file
    const std::string path = core::ResolveNativePath(files_, file);
    // SDL_mixer would open a FIFO or a device and wait on it; such a file binds nothing.
    if (files_.KindOf(path) != FileKind::File) return;
    const bool midi = IsMidiFile(path);
    if (midi && deferred_.Defer(name, path)) return;
    Alias alias;
    if (!midi) alias.chunk = Mix_LoadWAV(path.c_str());
    if (!alias.chunk) alias.music = Mix_LoadMUS(path.c_str());
    if (!alias.chunk && !alias.music) return;  // missing or unplayable: nothing bound
    if (alias.chunk) alias.channel = TakeChannel();
    aliases_.emplace(name, alias);
}

void SdlSound::BindDeferred(const std::string& name) {
    if (!deferred_.Holds(name)) return;
    Alias alias;
    alias.music = deferred_.Take(name);
    if (alias.music) aliases_.emplace(name, alias);
}

void SdlSound::Close(const std::string& name) {
    auto found = aliases_.find(name);
    if (found == aliases_.end()) return;
    Alias& alias = found->second;
    if (alias.chunk) {
        Mix_HaltChannel(alias.channel);
        Mix_FreeChunk(alias.chunk);
        freeChannels_.push_back(alias.channel);
    }
    if (alias.music) {
        if (musicOwner_ == &alias) {
            Mix_HaltMusic();
            musicOwner_ = nullptr;
        }
        Mix_FreeMusic(alias.music);
    }
    aliases_.erase(found);
}

void SdlSound::Play(Alias& alias, bool fromStart) {
    if (!fromStart) {
        const char* status = Status(alias);
        if (status == core::StatusPaused) return Resume(alias);
        if (status == core::StatusPlaying) return;
        // Continuing a sound that ran to its end plays nothing.
        if (alias.playedSinceRewind) return;
    }
    alias.paused = false;
    alias.playedSinceRewind = true;
    if (alias.chunk) {
        Mix_HaltChannel(alias.channel);
        Mix_PlayChannel(alias.channel, alias.chunk, 0);
    } else {
        Mix_HaltMusic();
        musicOwner_ = Mix_PlayMusic(alias.music, 0) == 0 ? &alias : nullptr;
    }
}

void SdlSound::Pause(Alias& alias) {
    if (Status(alias) != core::StatusPlaying) return;
    alias.paused = true;
    if (alias.chunk)
        Mix_Pause(alias.channel);
    else
        Mix_PauseMusic();
}

void SdlSound::Resume(Alias& alias) {
    if (Status(alias) != core::StatusPaused) return;
    alias.paused = false;
    if (alias.chunk)
        Mix_Resume(alias.channel);
    else
        Mix_ResumeMusic();
}

void SdlSound::Stop(Alias& alias) {
    alias.paused = false;
    alias.playedSinceRewind = false;
    if (alias.chunk) {
        Mix_HaltChannel(alias.channel);
    } else if (musicOwner_ == &alias) {
        Mix_HaltMusic();
        musicOwner_ = nullptr;
    }
}

const char* SdlSound::Status(Alias& alias) {
    bool active = alias.chunk ? Mix_Playing(alias.channel) != 0 : musicOwner_ == &alias && Mix_PlayingMusic() != 0;
    if (!active) {
        alias.paused = false;
        return core::StatusStopped;
    }
    return alias.paused ? core::StatusPaused : core::StatusPlaying;
}

std::string SdlSound::Send(const std::string& text) {
    if (!device_) return silent_->Send(text);
    const core::SoundCommand command = core::ParseSoundCommand(text);
    if (command.verb == core::SoundVerb::Invalid) return {};
    if (command.verb == core::SoundVerb::CloseAll) {
        for (const std::string& alias : deferred_.Aliases()) BindDeferred(alias);
    } else {
        BindDeferred(command.alias);
    }
    switch (command.verb) {
        case core::SoundVerb::Open:
            Open(command.alias, command.file);
            return {};
        case core::SoundVerb::Close:
            Close(command.alias);
            return {};
        case core::SoundVerb::CloseAll:
            while (!aliases_.empty()) Close(aliases_.begin()->first);
            return {};
        default:
            break;
    }
    auto found = aliases_.find(command.alias);
    if (found == aliases_.end()) return {};
    Alias& alias = found->second;
    switch (command.verb) {
        case core::SoundVerb::Play:
            Play(alias, command.fromStart);
            break;
        case core::SoundVerb::Pause:
            Pause(alias);
            break;
        case core::SoundVerb::Resume:
            Resume(alias);
            break;
        case core::SoundVerb::Stop:
            Stop(alias);
            break;
        case core::SoundVerb::StatusMode:
            return Status(alias);
        default:
            break;
    }
    return {};
}

}  // namespace lf::platform
