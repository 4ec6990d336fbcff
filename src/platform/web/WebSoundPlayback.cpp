/*
 * Answers sound commands through timing_ and turns their effects into calls on the player. An open
 * that binds a new alias loads its file and records the alias in loaded_; closing takes it out
 * again. For a loaded alias, Send compares the mode before and after the command and tells the
 * player only what follows from that change. Every reply is timing_'s own.
 */
#include "platform/web/WebSoundPlayback.h"

#include "core/FileNames.h"
#include "core/SoundCommand.h"

namespace lf::platform {

bool IsMidiData(const std::string& bytes) {
    // The length test guards the read at offset 8, since compare throws when its start lies past
    // the end. A compare from 0 is fine on short or empty data.
    return bytes.compare(0, 4, "MThd") == 0 ||
           (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "RMID") == 0);
}

WebSoundPlayback::WebSoundPlayback(Clock& clock, FileSystem& files, SoundPlayer& player)
    : files_(files), player_(player), timing_(clock, files) {}

std::string WebSoundPlayback::ModeOf(const std::string& alias) { return timing_.Send("status " + alias + " mode"); }

void WebSoundPlayback::Unload(const std::string& alias) {
    // The player is told first: `alias` may be the very element erased below.
    auto found = loaded_.find(alias);
    // An alias that was never loaded is passed over, so the player hears only of aliases it was
    // given.
    if (found == loaded_.end()) return;
    player_.Unload(alias);
    loaded_.erase(found);
}

std::string WebSoundPlayback::Send(const std::string& text) {
    const core::SoundCommand command = core::ParseSoundCommand(text);
    const std::string& alias = command.alias;
    switch (command.verb) {
        case core::SoundVerb::Invalid:
            return timing_.Send(text);
        case core::SoundVerb::Open: {
            // Must be read before the command runs. An open of an alias already bound must not
            // load the sound again.
            const bool wasBound = timing_.IsBound(alias);
            std::string reply = timing_.Send(text);
            if (wasBound || !timing_.IsBound(alias)) return reply;
            // Bound by its length: a file that cannot be read now stays silent but keeps its timing.
            std::optional<std::string> bytes = files_.ReadFile(core::ResolveNativePath(files_, command.file));
            if (!bytes) return reply;
            loaded_.insert(alias);
            player_.Load(alias, *bytes, IsMidiData(*bytes));
            return reply;
        }
        case core::SoundVerb::Close:
            // Harmless for an alias with no sound loaded; the headless service still gives the
            // reply.
            Unload(alias);
            return timing_.Send(text);
        case core::SoundVerb::CloseAll:
            while (!loaded_.empty()) Unload(*loaded_.begin());
            return timing_.Send(text);
        default:
            break;
    }
    // A bound alias whose file could not be read ends here: it has its timing but no sound.
    if (!loaded_.count(alias)) return timing_.Send(text);
    // ModeOf asks timing_ directly, so these extra status queries do not come back through Send.
    const std::string before = ModeOf(alias);
    std::string reply = timing_.Send(text);
    const std::string after = ModeOf(alias);
    const bool playing = after == core::StatusPlaying;
    switch (command.verb) {
        case core::SoundVerb::Play:
            // Asking to start from the beginning restarts even a sound that is playing. A plain
            // play of a playing sound matches neither branch and lets it run on.
            if (command.fromStart || before == core::StatusStopped) {
                // A sound of no length, or one continued after it ran to its end, plays nothing.
                if (playing)
                    player_.Start(alias);
                else
                    player_.Halt(alias);
            } else if (before == core::StatusPaused && playing) {
                player_.Resume(alias);
            }
            break;
        case core::SoundVerb::Resume:
            if (before == core::StatusPaused && playing) player_.Resume(alias);
            break;
        case core::SoundVerb::Pause:
            if (before == core::StatusPlaying && after == core::StatusPaused) player_.Pause(alias);
            break;
        case core::SoundVerb::Stop:
            // Sent whatever the modes were, so a paused sound is rewound as well.
            player_.Halt(alias);
            break;
        default:
            break;
    }
    return reply;
}

}  // namespace lf::platform
