// Preloaded into a program by bench_startup: notes the moment the program shows its n-th picture
// (a texture updated, then the renderer presented: a bare present, such as a window's first black
// one, is no picture) and the CPU time its process has used until then, writes both to the file
// descriptor BENCH_PICTURE_FD names and ends the process at once. BENCH_PICTURES is n (default 1).
// Without BENCH_PICTURE_FD it only passes the calls on.
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool pictureUpdated = false;
long presented = 0;

long long Nanoseconds(const timeval& t) { return t.tv_sec * 1000000000LL + t.tv_usec * 1000LL; }

void Report() {
    const char* fd = std::getenv("BENCH_PICTURE_FD");
    if (!fd) return;
    const char* wanted = std::getenv("BENCH_PICTURES");
    if (++presented < (wanted ? std::atol(wanted) : 1)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);  // every thread of the process
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%lld %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec,
                                     Nanoseconds(usage.ru_utime) + Nanoseconds(usage.ru_stime));
    if (write(std::atoi(fd), line, static_cast<size_t>(length)) != length) _exit(5);
    _exit(0);
}

template <typename Call>
Call Next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int SDL_UpdateTexture(void* texture, const void* rect, const void* pixels, int pitch) {
    static auto next = Next<int (*)(void*, const void*, const void*, int)>("SDL_UpdateTexture");
    pictureUpdated = true;
    return next(texture, rect, pixels, pitch);
}

void SDL_RenderPresent(void* renderer) {
    static auto next = Next<void (*)(void*)>("SDL_RenderPresent");
    next(renderer);
    if (pictureUpdated) {
        pictureUpdated = false;
        Report();
    }
}
}
