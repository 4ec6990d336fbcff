#include "platform/sdl/DeferredMusic.h"

#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace lf::platform {

namespace {

// FluidSynth reads a soundfont's samples in an OpenMP parallel region, one worker a core, and the
// workers then spin idle for a while (about 0.3 CPU-s on 15 cores). The loading thread's regions
// get one thread unless the user chose their number; OpenMP is looked up, not linked, as only
// FluidSynth brings it.
void OneOpenMpThreadHere() {
    if (std::getenv("OMP_NUM_THREADS")) return;
    using SetNumThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetNumThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

}  // namespace

bool DeferredMusic::Defer(const std::string& alias, const std::string& path) {
    if (started_) return false;
    noted_.push_back({alias, path});
    return true;
}

Mix_Music* DeferredMusic::Take(const std::string& alias) {
    auto found = std::find_if(noted_.begin(), noted_.end(), [&](const Noted& n) { return n.alias == alias; });
    if (found == noted_.end()) return nullptr;
    WaitForLoads();
    Mix_Music* music = started_ ? found->music : Mix_LoadMUS(found->path.c_str());
    noted_.erase(found);
    return music;
}

void DeferredMusic::Start() {
    if (started_) return;
    started_ = true;
    if (noted_.empty()) return;
    // Only this thread touches the entries until WaitForLoads: every other call waits first.
    loader_ = std::thread([this] {
        OneOpenMpThreadHere();
        for (Noted& n : noted_) n.music = Mix_LoadMUS(n.path.c_str());
    });
}

void DeferredMusic::WaitForLoads() {
    if (loader_.joinable()) loader_.join();
}

void DeferredMusic::Clear() {
    WaitForLoads();
    for (Noted& n : noted_)
        if (n.music) Mix_FreeMusic(n.music);
    noted_.clear();
}

}  // namespace lf::platform
