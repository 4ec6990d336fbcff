// The window's exit: from the end of the frame loop to the end of the process, as the program
// takes it (the backend's exit preparation, every service torn down, the process ending), with the
// audio device open and a sound playing. SDL runs on its dummy video and audio drivers, so the
// figure needs no display; the dummy audio device has a thread and buffers like a real one. Each
// exit is a child process that notes the moment it starts to leave; the parent stops the clock
// when the child is gone. The same exit closing the audio device shows what leaving it open saves.
// Usage: bench_exit [--exits N]  (exits of each kind, default 15)
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "core/Surface.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

using namespace lf;

// One second of a 440 Hz tone, 16-bit mono PCM at 22,050 Hz.
void WriteTone(const fs::path& file) {
    const uint32_t rate = 22050, samples = rate;
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>((i * 440 * 2 / rate) % 2 ? 8000 : -8000);
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    const uint32_t bytes = samples * 2;
    out.write("RIFF", 4);
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The child: the window and the sound as the program has them at the end of its frame loop, then
// its way out. Exit status 3 when no audio device opened, as the figure would then mean nothing.
[[noreturn]] void RunAndLeave(int out, const fs::path& tone, bool leaveDeviceOpen) {
    auto backend = platform::MakeSdlBackend(platform::BackendOptions{});
    platform::Services io = backend->GetServices();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) std::_Exit(3);
    io.window->Show();
    io.window->Present(core::Surface(224, 224, 0x336699));
    io.sound->Send("open \"" + tone.string() + "\" alias SFX_Jump");
    io.sound->Send("play SFX_Jump from 0");
    SDL_Delay(60);  // the device's thread is well into the sound
    const int64_t leaving = NowNs();
    if (write(out, &leaving, sizeof leaving) != sizeof leaving) std::_Exit(4);
    if (leaveDeviceOpen) backend->PrepareProgramExit();
    backend.reset();
    std::exit(0);  // as returning from main: static objects, then the process ends
}

// Milliseconds from the child's start of leaving to its end, for each of `exits` runs.
std::vector<double> TimeExits(int exits, const fs::path& tone, bool leaveDeviceOpen) {
    std::vector<double> ms;
    for (int i = 0; i < exits; ++i) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return {};
        std::fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            RunAndLeave(pipeEnds[1], tone, leaveDeviceOpen);
        }
        close(pipeEnds[1]);
        int64_t leaving = 0;
        bool noted = read(pipeEnds[0], &leaving, sizeof leaving) == sizeof leaving;
        int status = 0;
        waitpid(child, &status, 0);
        const int64_t gone = NowNs();
        close(pipeEnds[0]);
        if (!noted || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "an exit failed (status %d)%s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                         WIFEXITED(status) && WEXITSTATUS(status) == 3 ? ": no audio device" : "");
            return {};
        }
        ms.push_back(static_cast<double>(gone - leaving) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

int ExitsOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--exits") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return 15;
}

}  // namespace

int main(int argc, char** argv) {
    const int exits = ExitsOption(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = fs::temp_directory_path() / ("leapforge-bench-exit-" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteTone(dir / "tone.wav");
    const std::vector<double> open = TimeExits(exits, dir / "tone.wav", true);
    const std::vector<double> closed = TimeExits(exits, dir / "tone.wav", false);
    fs::remove_all(dir);
    if (open.empty() || closed.empty()) return 1;
    auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    bench::Figure("window exit, median", median(open), "ms");
    bench::Figure("window exit, slowest", open.back(), "ms");
    bench::Figure("window exit closing the audio device, median", median(closed), "ms");
    return 0;
}
