// The nine sound aliases and the command texts sent for them.
#pragma once
#include <string>

#include "state/Engine.h"

namespace lf::engine {

inline constexpr const char* AliasOrder[] = {"SFX_Jump",
                                             "SFX_Enemy",
                                             "SFX_Clear",
                                             "SFX_GameOver",
                                             "BGM_Game",
                                             "SFX_Select",
                                             "SFX_Accept",
                                             "SFX_SystemMenuSelect",
                                             "SFX_SystemMenuAccept"};

// Sends a raw command text; the reply (if any) is returned and otherwise ignored.
std::string SendSoundCommand(state::Engine& e, const std::string& command);
void SoundOpen(state::Engine& e, const std::string& file, const std::string& alias);
void SoundClose(state::Engine& e, const std::string& alias);
void SoundCloseAll(state::Engine& e);
void SoundPlay(state::Engine& e, const std::string& alias);
void SoundStop(state::Engine& e, const std::string& alias);
void PlayMenuSound(state::Engine& e, const std::string& name);

}  // namespace lf::engine
