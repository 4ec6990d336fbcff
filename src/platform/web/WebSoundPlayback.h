// The browser's sound service without the browser: the replies and their timing are the headless
// service's, on the game's clock, so a web run's sound log and trace equal the desktop's. Each
// command's effect on those replies (an alias newly bound, started, halted, continued, rewound)
// is passed on to a SoundPlayer, which makes the sound; what the player does never changes a reply.
#pragma once
#include <set>
#include <string>

#include "core/SoundModel.h"
#include "platform/Services.h"

namespace lf::platform {

// Plays the bound aliases. Aliases come folded to lower case; every call names a loaded alias.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // The file's bytes; `midi` for a standard MIDI file (also wrapped in RIFF RMID).
    virtual void Load(const std::string& alias, const std::string& bytes, bool midi) = 0;
    virtual void Unload(const std::string& alias) = 0;
    virtual void Start(const std::string& alias) = 0;  // from the beginning, cutting off any playing
    virtual void Pause(const std::string& alias) = 0;
    virtual void Resume(const std::string& alias) = 0;  // from where Pause halted it
    virtual void Halt(const std::string& alias) = 0;    // silent and rewound
};

class WebSoundPlayback : public SoundService {
public:
    // Sound files are found through `files`, whatever the letter case of their names.
    WebSoundPlayback(Clock& clock, FileSystem& files, SoundPlayer& player);
    std::string Send(const std::string& command) override;

private:
    // The headless reply of "status ALIAS mode".
    std::string ModeOf(const std::string& alias);
    void Unload(const std::string& alias);

    FileSystem& files_;
    SoundPlayer& player_;
    core::SoundModel timing_;
    std::set<std::string> loaded_;
};

// A standard MIDI file, bare or wrapped in RIFF RMID, by its first bytes.
bool IsMidiData(const std::string& bytes);

}  // namespace lf::platform
