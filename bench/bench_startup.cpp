// Start to the first picture: from exec to the first picture the window shows, in wall time and in
// the CPU time of the whole process (every thread), for the program opening a demo game whose music
// is a MIDI file, against a bare SDL window program (this one, run with --bare-window: SDL's video
// and audio, a window, a renderer, an audio device, one texture presented). Both show their window
// on an Xvfb server of their own (started with -displayfd, stopped by its PID) with SDL's dummy
// audio driver, with first_picture/FirstPicture.cpp preloaded to note the moment and end the
// process. The CPU time until the 40th picture (one second of turns) shows what start-up leaves
// running after the first one. Runs alternate, so both meet the same load; medians.
// Usage: bench_startup [--runs N]  (runs of each program and figure, default 11)
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTable.h"

namespace fs = std::filesystem;

namespace {

// A window as the program opens one, a picture in it every 25 ms until the preloaded library ends
// the process.
int BareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 3;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int length) { std::memset(stream, 0, static_cast<size_t>(length)); };
    if (SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0) == 0) return 3;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 448, 448, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING, 224, 224)
                 : nullptr;
    if (!texture) return 3;
    std::vector<uint32_t> pixels(224 * 224, 0x336699);
    for (;;) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 224 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Delay(25);
    }
}

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// An Xvfb server on a free display; its PID, or 0 when none started.
pid_t StartXvfb(std::string& display) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 0;
    pid_t server = fork();
    if (server == 0) {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        const int quiet = open("/dev/null", O_WRONLY);  // its notes on the displays it tried
        if (quiet >= 0) dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char number[16] = {};
    ssize_t length = read(pipeEnds[0], number, sizeof number - 1);
    close(pipeEnds[0]);
    if (length <= 0) {
        waitpid(server, nullptr, 0);
        return 0;
    }
    display = ":" + std::string(number, static_cast<size_t>(length));
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    return server;
}

struct Run {
    double wallMs = 0, cpuMs = 0;
};

// One run of `program` until its `pictures`-th picture; false when it did not get there.
bool RunUntilPicture(const std::vector<std::string>& program, int pictures, Run& run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const long long start = NowNs();
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        setenv("BENCH_PICTURE_FD", std::to_string(pipeEnds[1]).c_str(), 1);
        setenv("BENCH_PICTURES", std::to_string(pictures).c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& argument : program) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char line[96] = {};
    ssize_t length = read(pipeEnds[0], line, sizeof line - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long long shownNs = 0, cpuNs = 0;
    if (length <= 0 || std::sscanf(line, "%lld %lld", &shownNs, &cpuNs) != 2) {
        std::fprintf(stderr, "%s showed no picture (status %d)\n", program[0].c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    run.wallMs = static_cast<double>(shownNs - start) / 1e6;
    run.cpuMs = static_cast<double>(cpuNs) / 1e6;
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int RunsOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return 11;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();
    const int runs = RunsOption(argc, argv);
    std::string display;
    const pid_t xvfb = StartXvfb(display);
    if (!xvfb) {
        std::fprintf(stderr, "bench_startup needs Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LD_PRELOAD", BENCH_FIRST_PICTURE_LIBRARY, 1);
    const fs::path system = fs::temp_directory_path() / ("leapforge-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(system);
    const std::vector<std::string> bare = {fs::read_symlink("/proc/self/exe").string(), "--bare-window"};
    const std::vector<std::string> program = {LEAPFORGE_PROGRAM, "--system-dir", system.string(),
                                              LEAPFORGE_GAMES_DIR "/1-meadow/meadow.lfa"};

    std::vector<double> bareWall, bareCpu, wall, cpu, bareSecondCpu, secondCpu;
    bool ran = true;
    for (int i = 0; i < runs && ran; ++i) {
        Run a, b, c, d;
        ran = RunUntilPicture(bare, 1, a) && RunUntilPicture(program, 1, b) && RunUntilPicture(bare, 40, c) &&
              RunUntilPicture(program, 40, d);
        bareWall.push_back(a.wallMs);
        bareCpu.push_back(a.cpuMs);
        wall.push_back(b.wallMs);
        cpu.push_back(b.cpuMs);
        bareSecondCpu.push_back(c.cpuMs);
        secondCpu.push_back(d.cpuMs);
    }
    fs::remove_all(system);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    if (!ran) return 1;
    bench::Figure("first picture, bare SDL window, median", Median(bareWall), "ms");
    bench::Figure("first picture, program (MIDI music), median", Median(wall), "ms");
    bench::Figure("first picture: program / bare window", Median(wall) / Median(bareWall), "x");
    bench::Figure("first picture CPU, bare window", Median(bareCpu), "ms");
    bench::Figure("first picture CPU, program", Median(cpu), "ms");
    bench::Figure("first picture CPU: program / bare window", Median(cpu) / Median(bareCpu), "x");
    bench::Figure("40th picture CPU, bare window", Median(bareSecondCpu), "ms");
    bench::Figure("40th picture CPU, program", Median(secondCpu), "ms");
    return 0;
}
