/*
 * Hands the sound model's loads, actions and volume to the page's player through small JavaScript
 * calls, each of which first checks that the player exists. No result comes back: Load reports
 * success at once with no length, and the destructor unloads every alias.
 */
#include "platform/web/WebSound.h"

#include <emscripten.h>

#include "core/Volume.h"

// clang-format off
// The page's sound player (web/sound.js), when the page has one.
EM_JS(void, lf_web_sound_load, (const char* alias, const char* data, size_t size, int midi), {
    if (globalThis.LeapforgeSound) LeapforgeSound.load(UTF8ToString(alias), HEAPU8.slice(data, data + size), !!midi);
});
// The action's text selects the player's method, so the two must match.
EM_JS(void, lf_web_sound_act, (const char* action, const char* alias), {
    if (globalThis.LeapforgeSound) LeapforgeSound[UTF8ToString(action)](UTF8ToString(alias));
});
EM_JS(void, lf_web_sound_volume, (double gain), {
    if (globalThis.LeapforgeSound) LeapforgeSound.setVolume(gain);
});
// clang-format on

namespace lf::platform {

WebSound::~WebSound() { lf_web_sound_act("unloadAll", ""); }

// Thousandths become a fraction: 500 gives a gain of 0.5.
void WebSound::SetVolume(int level) { lf_web_sound_volume(core::ScaledVolume(level, 1000) / 1000.0); }

core::SoundPlayer::LoadResult WebSound::Load(const std::string& alias, const core::SoundFile& file) {
    lf_web_sound_load(alias.c_str(), file.bytes.data(), file.bytes.size(), file.midi ? 1 : 0);
    return {.loaded = true, .lengthMs = std::nullopt};
}
void WebSound::Act(core::SoundAction action, const std::string& alias) {
    lf_web_sound_act(core::SoundActionName(action), alias.c_str());
}

}  // namespace lf::platform
