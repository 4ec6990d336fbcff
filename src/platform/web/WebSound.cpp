#include "platform/web/WebSound.h"

#include <emscripten.h>

#include "core/Volume.h"

// The page's sound player (web/sound.js), when the page has one.
EM_JS(void, LeapforgeSoundLoad, (const char* alias, const char* data, size_t size, int midi), {
    if (globalThis.LeapforgeSound) LeapforgeSound.load(UTF8ToString(alias), HEAPU8.slice(data, data + size), !!midi);
});
EM_JS(void, LeapforgeSoundAct, (const char* action, const char* alias), {
    if (globalThis.LeapforgeSound) LeapforgeSound[UTF8ToString(action)](UTF8ToString(alias));
});
EM_JS(void, LeapforgeSoundVolume, (double gain), {
    if (globalThis.LeapforgeSound) LeapforgeSound.setVolume(gain);
});

namespace lf::platform {

WebSound::~WebSound() { LeapforgeSoundAct("unloadAll", ""); }

void WebSound::SetVolume(int level) { LeapforgeSoundVolume(core::ScaledVolume(level, 1000) / 1000.0); }

void WebSound::PagePlayer::Load(const std::string& alias, const std::string& bytes, bool midi) {
    LeapforgeSoundLoad(alias.c_str(), bytes.data(), bytes.size(), midi ? 1 : 0);
}
void WebSound::PagePlayer::Unload(const std::string& alias) { LeapforgeSoundAct("unload", alias.c_str()); }
void WebSound::PagePlayer::Start(const std::string& alias) { LeapforgeSoundAct("start", alias.c_str()); }
void WebSound::PagePlayer::Pause(const std::string& alias) { LeapforgeSoundAct("pause", alias.c_str()); }
void WebSound::PagePlayer::Resume(const std::string& alias) { LeapforgeSoundAct("resume", alias.c_str()); }
void WebSound::PagePlayer::Halt(const std::string& alias) { LeapforgeSoundAct("halt", alias.c_str()); }

}  // namespace lf::platform
