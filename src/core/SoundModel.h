// The sound service's answers: each bound alias keeps a position on the given clock, so a sound
// "plays" for its file's length (see SoundLength.h) and then answers "stopped". Headless runs use it
// as their sound; every device backend takes all its answers from it (SoundPlayback.h).
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/Services.h"

namespace lf::core {

class SoundModel : public platform::SoundService {
public:
    // Sound files are found through `files`, whatever the letter case of their names.
    SoundModel(platform::Clock& clock, platform::FileSystem& files) : clock_(clock), files_(files) {}
    std::string Send(const std::string& command) override;

    bool IsBound(const std::string& alias) const;
    // The length a player found once it had loaded the alias's file. It replaces only a length the
    // model could not read (FallbackSoundMs), so the lengths read from the files stay as they are.
    void TakePlayersLength(const std::string& alias, int64_t ms);

private:
    enum class Mode { Stopped, Playing, Paused };
    struct Alias {
        int64_t lengthMs = 0;
        bool lengthGuessed = false;
        Mode mode = Mode::Stopped;
        int64_t positionMs = 0;  // when not playing; while playing, the position at startedAt
        int32_t startedAt = 0;
    };
    // Brings a playing alias up to the clock: one that has reached its end is stopped.
    void Update(Alias& alias);

    platform::Clock& clock_;
    platform::FileSystem& files_;
    std::map<std::string, Alias> aliases_;
};

}  // namespace lf::core
