// The sound service of the browser page. Replies and timing are the headless service's (see
// WebSoundPlayback.h); web/sound.js makes the sound: WAV and the other formats the browser decodes
// through Web Audio, MIDI through FluidSynth (js-synthesizer) with the bundled General MIDI
// soundfont. Browsers keep audio silent until the user's first key or click; sound.js resumes it
// then. Without sound.js on the page the service answers the same and stays silent.
#pragma once
#include <string>

#include "platform/Services.h"
#include "platform/web/WebSoundPlayback.h"

namespace lf::platform {

class WebSound : public SoundService {
public:
    // Sound files are found through `files`, whatever the letter case of their names.
    WebSound(Clock& clock, FileSystem& files) : playback_(clock, files, player_) {}
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    std::string Send(const std::string& command) override { return playback_.Send(command); }
    // The player's volume, 0 to core::VolumeMax, for every alias and the music.
    void SetVolume(int level);

private:
    class PagePlayer : public SoundPlayer {
    public:
        void Load(const std::string& alias, const std::string& bytes, bool midi) override;
        void Unload(const std::string& alias) override;
        void Start(const std::string& alias) override;
        void Pause(const std::string& alias) override;
        void Resume(const std::string& alias) override;
        void Halt(const std::string& alias) override;
    };
    PagePlayer player_;
    WebSoundPlayback playback_;
};

}  // namespace lf::platform
