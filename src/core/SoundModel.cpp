#include "core/SoundModel.h"

#include "core/FileNames.h"
#include "core/SoundCommand.h"
#include "core/SoundLength.h"

namespace lf::core {

bool SoundModel::IsBound(const std::string& alias) const {
    return aliases_.count(core::ParseSoundCommand("close " + alias).alias) != 0;
}

void SoundModel::TakePlayersLength(const std::string& name, int64_t ms) {
    auto found = aliases_.find(core::ParseSoundCommand("close " + name).alias);
    if (found == aliases_.end() || !found->second.lengthGuessed || ms < 0 || ms > MaxSoundMs) return;
    found->second.lengthMs = ms;
    found->second.lengthGuessed = false;
}

void SoundModel::Update(Alias& alias) {
    if (alias.mode != Mode::Playing) return;
    // The clock may wrap; the difference of two readings stays right.
    int64_t position = alias.positionMs + static_cast<int32_t>(static_cast<uint32_t>(clock_.NowMs()) -
                                                               static_cast<uint32_t>(alias.startedAt));
    if (position >= alias.lengthMs) {
        alias.mode = Mode::Stopped;
        alias.positionMs = alias.lengthMs;  // at its end: continuing plays nothing
    }
}

std::string SoundModel::Send(const std::string& text) {
    const core::SoundCommand command = core::ParseSoundCommand(text);
    if (command.verb == core::SoundVerb::Invalid) return {};
    if (command.verb == core::SoundVerb::Open) {
        if (aliases_.count(command.alias)) return {};  // an open alias keeps its earlier file
        SoundLength length = SoundFileLength(files_, core::ResolveNativePath(files_, command.file));
        if (!length.playable) return {};
        Alias& alias = aliases_[command.alias];
        alias.lengthMs = length.ms;
        alias.lengthGuessed = length.guessed;
        return {};
    }
    if (command.verb == core::SoundVerb::CloseAll) {
        aliases_.clear();
        return {};
    }
    auto found = aliases_.find(command.alias);
    if (found == aliases_.end()) return {};
    Alias& alias = found->second;
    Update(alias);
    switch (command.verb) {
        case core::SoundVerb::Close:
            aliases_.erase(found);
            break;
        case core::SoundVerb::Play:
            // Without "from 0" a sound continues where it is: a paused one from its halt, one never
            // played (or stopped) from its start, one that ran to its end not at all.
            if (command.fromStart) {
                alias.positionMs = 0;
            } else if (alias.mode == Mode::Playing) {
                break;  // already playing: carries on
            }
            alias.mode = Mode::Playing;
            alias.startedAt = clock_.NowMs();
            Update(alias);  // a sound of no length is over at once
            break;
        case core::SoundVerb::Resume:
            if (alias.mode != Mode::Paused) break;
            alias.mode = Mode::Playing;
            alias.startedAt = clock_.NowMs();
            break;
        case core::SoundVerb::Pause:
            if (alias.mode != Mode::Playing) break;
            alias.positionMs +=
                static_cast<int32_t>(static_cast<uint32_t>(clock_.NowMs()) - static_cast<uint32_t>(alias.startedAt));
            alias.mode = Mode::Paused;
            break;
        case core::SoundVerb::Stop:
            alias.mode = Mode::Stopped;
            alias.positionMs = 0;
            break;
        case core::SoundVerb::StatusMode:
            return alias.mode == Mode::Playing  ? core::StatusPlaying
                   : alias.mode == Mode::Paused ? core::StatusPaused
                                                : core::StatusStopped;
        default:
            break;
    }
    return {};
}

}  // namespace lf::core
