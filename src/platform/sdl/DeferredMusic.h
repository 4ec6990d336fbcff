// MIDI music loads through FluidSynth, whose soundfont takes longer to load than the whole start-up
// before the window's first picture. The SDL player notes the MIDI files opened before that picture
// here; once the picture is up, one thread of its own loads them (Start), and the first action on
// such an alias takes its music, waiting for the load if it is still under way. The replies are
// the sound model's, so they do not wait for any of it.
#pragma once
#include <string>
#include <thread>
#include <vector>

typedef struct _Mix_Music Mix_Music;

namespace lf::platform {

class DeferredMusic {
public:
    DeferredMusic() = default;
    DeferredMusic(const DeferredMusic&) = delete;
    DeferredMusic& operator=(const DeferredMusic&) = delete;
    ~DeferredMusic() { Clear(); }

    // Notes the file for the alias; false once the loads have started (the caller then loads it).
    bool Defer(const std::string& alias, const std::string& path);
    // The alias's music, or nullptr when its file did not load; loaded now when the loads have not
    // started. The alias is no longer held.
    Mix_Music* Take(const std::string& alias);
    // Starts loading every file noted; later files are no longer deferred.
    void Start();
    // Waits until the loads started are done: SDL_mixer must not load on two threads at once.
    void WaitForLoads();
    // Waits for the loads and frees every music nobody took (before SDL_mixer closes).
    void Clear();

private:
    struct Noted {
        std::string alias, path;
        Mix_Music* music = nullptr;
    };

    std::vector<Noted> noted_;
    std::thread loader_;
    bool started_ = false;
};

}  // namespace lf::platform
