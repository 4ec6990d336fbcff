/*
 * Runs each sound command through the timing model and makes an optional device player follow. The
 * model gives every reply; the player only gets actions for aliases in loaded_, the ones whose
 * files it accepted. For those, the alias's mode is read before and after the model handles the
 * command, and the change decides what the player is told. Without a player, the model alone
 * answers.
 */
#include "core/SoundPlayback.h"

#include <utility>

#include "core/FileBounds.h"
#include "core/FileNames.h"
#include "core/SoundCommand.h"

namespace lf::core {

// The size test guards the compare at 8, which throws when the text is shorter than that; a
// compare at 0 accepts any length, even empty.
bool IsMidiData(const std::string& bytes) {
    return bytes.compare(0, 4, "MThd") == 0 ||
           (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "RMID") == 0);
}

const char* SoundActionName(SoundAction action) {
    // In the order of SoundAction.
    static constexpr const char* names[] = {"unload", "start", "pause", "resume", "halt"};
    // The enum value is the index, so a new action needs its name at the same place or the lookup
    // runs past the table.
    return names[static_cast<int>(action)];
}

SoundPlayback::SoundPlayback(platform::Clock& clock, platform::FileSystem& files, SoundPlayer* player)
    : files_(files), player_(player), model_(clock, files) {}

// Asking the model also brings the alias up to the clock, so a sound that has run out is already
// reported as stopped.
std::string SoundPlayback::ModeOf(const std::string& alias) { return model_.Send("status " + alias + " mode"); }

void SoundPlayback::Unload(const std::string& alias) {
    // The player is told first: `alias` may be the very element erased below.
    auto found = loaded_.find(alias);
    if (found == loaded_.end()) return;
    player_->Act(SoundAction::Unload, alias);
    loaded_.erase(found);
}

std::string SoundPlayback::Send(const std::string& text) {
    if (!player_) return model_.Send(text);
    const SoundCommand command = ParseSoundCommand(text);
    const std::string& alias = command.alias;
    switch (command.verb) {
        case SoundVerb::Invalid:
            return model_.Send(text);
        case SoundVerb::Open: {
            // The model's reply does not tell whether the open took effect, so the binding is
            // compared before and after. Otherwise opening a bound alias again would load a second
            // file into the player while the model kept timing the first.
            const bool wasBound = model_.IsBound(alias);
            std::string reply = model_.Send(text);
            if (wasBound || !model_.IsBound(alias)) return reply;
            // Bound by its length: a file that cannot be read now, or that the player cannot
            // sound, stays silent but keeps its timing.
            const std::string path = ResolveNativePath(files_, command.file);
            std::optional<std::string> bytes = files_.ReadFileUpTo(path, MaxSoundBytes);
            if (!bytes) return reply;
            const bool midi = IsMidiData(*bytes);
            const SoundPlayer::LoadResult result = player_->Load(alias, SoundFile{path, std::move(*bytes), midi});
            if (!result.loaded) return reply;
            loaded_.insert(alias);
            if (result.lengthMs) model_.TakePlayersLength(alias, *result.lengthMs);
            return reply;
        }
        case SoundVerb::Close:
            Unload(alias);
            return model_.Send(text);
        case SoundVerb::CloseAll:
            while (!loaded_.empty()) Unload(*loaded_.begin());
            return model_.Send(text);
        default:
            break;
    }
    if (!loaded_.count(alias)) return model_.Send(text);
    // Done before the model reads the clock for the new start, so time spent here is not counted
    // as played.
    if (command.verb == SoundVerb::Play || command.verb == SoundVerb::Resume) player_->Prepare(alias);
    // A sound of 1000 ms paused 1200 ms after its start is "stopped" here, so the player gets no
    // Pause.
    const std::string before = ModeOf(alias);
    std::string reply = model_.Send(text);
    const std::string after = ModeOf(alias);
    const bool playing = after == StatusPlaying;
    switch (command.verb) {
        case SoundVerb::Play:
            // A stopped alias stands at 0 or at its end, so Start never has to begin midway. A
            // plain play of a sound already playing matches neither branch and leaves the player
            // alone.
            if (command.fromStart || before == StatusStopped) {
                // A sound of no length, or one continued after it ran to its end, plays nothing.
                if (playing)
                    player_->Act(SoundAction::Start, alias);
                else
                    player_->Act(SoundAction::Halt, alias);
            } else if (before == StatusPaused && playing) {
                player_->Act(SoundAction::Resume, alias);
            }
            break;
        case SoundVerb::Resume:
            if (before == StatusPaused && playing) player_->Act(SoundAction::Resume, alias);
            break;
        case SoundVerb::Pause:
            if (before == StatusPlaying && after == StatusPaused) player_->Act(SoundAction::Pause, alias);
            break;
        case SoundVerb::Stop:
            player_->Act(SoundAction::Halt, alias);
            break;
        default:
            break;
    }
    return reply;
}

}  // namespace lf::core
