// The page's sound player: web/sound.js makes the sound, WAV and the other formats the browser
// decodes through Web Audio, MIDI through FluidSynth (js-synthesizer) with the bundled General MIDI
// soundfont. The replies, and their timing, come from the sound model as in every build
// (core/SoundPlayback.h), so a web run's sound log and trace equal the desktop's; the page learns
// a file's length only after the model needs it, so it tells none. Browsers keep audio silent until
// the user's first key or click; sound.js resumes it then. Without sound.js on the page every call
// does nothing.
#pragma once
#include <string>

#include "core/SoundPlayback.h"

namespace lf::platform {

class WebSound : public core::SoundPlayer {
public:
    WebSound() = default;
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    // The player's volume, 0 to core::VolumeMax, for every alias and the music.
    void SetVolume(int level);

    LoadResult Load(const std::string& alias, const core::SoundFile& file) override;
    // sound.js has a method of each action's name.
    void Act(core::SoundAction action, const std::string& alias) override;
};

}  // namespace lf::platform
