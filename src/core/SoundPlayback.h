// The sound service of the window and page backends. Every reply, and its timing, comes from the
// sound model (SoundModel.h) on the backend's clock, as in a headless run; each command's effect on
// those replies (an alias newly bound, started, halted, continued, rewound) is passed on to a
// SoundPlayer, which makes the sound. What the player does never changes a reply, with one
// exception: a file whose length the model can only guess takes the length the player found.
// Without a player (no audio device) the model answers alone.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/SoundModel.h"
#include "platform/Services.h"

namespace lf::core {

// A bound alias's file, as the player gets it.
struct SoundFile {
    std::string path;   // native, found whatever the letter case of its parts
    std::string bytes;  // the whole file
    bool midi = false;  // a standard MIDI file (also wrapped in RIFF RMID)
};

// What a player is told to do with a loaded alias.
enum class SoundAction {
    Unload,
    Start,  // from the beginning, cutting off any playing
    Pause,
    Resume,  // from where Pause halted it
    Halt,    // silent and rewound
};
// "unload", "start", "pause", "resume", "halt" (the page's player's own names).
const char* SoundActionName(SoundAction action);

// Plays the bound aliases. Aliases come folded to lower case; Act names only an alias the player
// has loaded.
class SoundPlayer {
public:
    struct LoadResult {
        bool loaded = false;              // false: the alias stays silent, the model still times it
        std::optional<int64_t> lengthMs;  // the file's length, when the player knows it
    };
    virtual ~SoundPlayer() = default;
    virtual LoadResult Load(const std::string& alias, const SoundFile& file) = 0;
    virtual void Act(SoundAction action, const std::string& alias) = 0;
    // Before a command that may start the loaded alias: a player that loads lazily finishes the
    // load here, so the model's timing starts with the sound itself.
    virtual void Prepare(const std::string& alias) { (void)alias; }
};

class SoundPlayback : public platform::SoundService {
public:
    // Sound files are found through `files`, whatever the letter case of their names; `player`
    // may be null.
    SoundPlayback(platform::Clock& clock, platform::FileSystem& files, SoundPlayer* player);
    std::string Send(const std::string& command) override;

private:
    // The model's reply to "status ALIAS mode".
    std::string ModeOf(const std::string& alias);
    void Unload(const std::string& alias);

    platform::FileSystem& files_;
    SoundPlayer* player_;
    SoundModel model_;
    std::set<std::string> loaded_;
};

// A standard MIDI file, bare or wrapped in RIFF RMID, by its first bytes.
bool IsMidiData(const std::string& bytes);

}  // namespace lf::core
