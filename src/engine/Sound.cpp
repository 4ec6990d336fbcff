/*
 * Turns sound requests into command texts addressed by alias, all sent through SendSoundCommand to
 * the engine's sound device.
 */
#include "engine/Sound.h"

namespace lf::engine {

std::string SendSoundCommand(state::Engine& e, const std::string& command) {
    // Without a sound device the command is dropped and the reply is empty.
    if (!e.io.sound) return {};
    return e.io.sound->Send(command);
}

void SoundOpen(state::Engine& e, const std::string& file, const std::string& alias) {
    SendSoundCommand(e, "open \"" + file + "\" alias " + alias);
}

void SoundClose(state::Engine& e, const std::string& alias) { SendSoundCommand(e, "close " + alias); }

void SoundCloseAll(state::Engine& e) {
    for (const char* alias : AliasOrder) SoundClose(e, alias);
}

void SoundPlay(state::Engine& e, const std::string& alias) {
    // Only playing obeys the sound setting; opening, stopping and closing are sent regardless.
    if (e.Settings.SoundOn) SendSoundCommand(e, "play " + alias + " from 0");
}

void SoundStop(state::Engine& e, const std::string& alias) { SendSoundCommand(e, "stop " + alias + " notify"); }

void PlayMenuSound(state::Engine& e, const std::string& name) {
    // Until a game is loaded, a name other than the two below plays nothing.
    if (e.GameLoaded) {
        SoundPlay(e, name);
    } else if (name == "SFX_Accept") {
        SoundPlay(e, "SFX_SystemMenuAccept");
    } else if (name == "SFX_Select") {
        SoundPlay(e, "SFX_SystemMenuSelect");
    }
}

}  // namespace lf::engine
