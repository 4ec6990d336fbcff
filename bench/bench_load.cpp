// Load time and peak memory of LoadGame on large maps (100 x 100, 1023 x 100 and 1023 x 2000 cells),
// on files of empty lines declared 1023 cells wide (half a million and a million of them, 1 and 2 MB,
// and 32 million bare LF lines in a file converted from UTF-8)
// and on a file that claims two billion rows of 1023 cells over half a million empty lines, which
// must fail. Each peak is set against what a game file may cost: 4 x its size + 32 MiB. Each load
// runs in a child process of its own, so every peak resident size (getrusage) is that load's alone;
// the child's address space is capped, so a load that would need far more fails in its memory box
// instead of pressing on the machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchMap.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;

namespace {

void WriteTileset(const fs::path& path) {
    const int w = 512, h = 64, stride = w * 3;
    std::vector<unsigned char> data(54 + static_cast<size_t>(stride) * h, 0x80);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    data[0] = 'B', data[1] = 'M';
    put32(2, static_cast<uint32_t>(data.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    data[26] = 1, data[27] = 0, data[28] = 24, data[29] = 0;
    for (size_t i = 30; i < 54; ++i) data[i] = 0;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// `lines` empty lines under a header that claims `rows` rows of 1023 cells; `start` opens the file.
std::string EmptyLinesText(long long rows, int lines, const std::string& lineEnd = "\r\n",
                           const std::string& start = "") {
    std::string text =
        start + "\"Bench\",note,tiles.bmp,4000,4," + std::to_string(rows) + ",1023,j.wav,e.wav,c.wav,g.wav,m.mid\r\n";
    for (int r = 0; r < lines; ++r) text += lineEnd;
    return text;
}

constexpr rlim_t ChildAddressSpace = 4ULL << 30;

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Map {
    std::string name;
    std::string (*text)();
    bool loads;
};

// What a game file may cost at its peak.
double BudgetMib(uintmax_t fileBytes) { return 4.0 * static_cast<double>(fileBytes) / (1024 * 1024) + 32; }

// Runs in the child: loads the file and prints its line; the exit status tells whether the outcome
// was the expected one.
int Measure(const fs::path& file, const Map& map, lf::platform::HeadlessBackend& backend) {
    const rlimit cap{ChildAddressSpace, ChildAddressSpace};
    setrlimit(RLIMIT_AS, &cap);
    lf::state::Engine e;
    e.io = backend.GetServices();
    auto start = std::chrono::steady_clock::now();
    auto outcome = lf::game::LoadGameOutcome(e, file.string());
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bool loaded = outcome.result == lf::game::LoadOutcome::Loaded;
    if (loaded != map.loads) {
        std::fprintf(stderr, "%s: %s\n", map.name.c_str(), loaded ? "loaded" : outcome.boxText.c_str());
        return 1;
    }
    const uintmax_t bytes = fs::file_size(file);
    std::printf("%-26s %12ju %10s %10.1f %14.1f %12.1f\n", map.name.c_str(), bytes,
                loaded ? "loaded" : ("box " + std::to_string(outcome.number)).c_str(), ms, PeakKb() / 1024.0,
                BudgetMib(bytes));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("leapforge-bench-load-" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteTileset(dir / "tiles.bmp");
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});

    const Map maps[] = {
        {"100x100", [] { return bench::MapText(100, 100); }, true},
        {"1023x100", [] { return bench::MapText(1023, 100); }, true},
        {"1023x2000", [] { return bench::MapText(1023, 2000); }, true},
        {"500000 empty, 1023 wide", [] { return EmptyLinesText(500000, 500000); }, true},
        {"1000000 empty, 1023 wide", [] { return EmptyLinesText(1000000, 1000000); }, true},
        // The costliest bytes: one a row, the file read whole to be converted from UTF-8.
        {"32000000 LF, UTF-8 mark", [] { return EmptyLinesText(32000000, 32000000, "\n", "\xEF\xBB\xBF"); }, true},
        {"2e9 rows, 500000 empty", [] { return EmptyLinesText(2000000000, 500000); }, false}};
    std::printf("%-26s %12s %10s %10s %14s %12s\n", "map", "file bytes", "outcome", "load ms", "peak RSS MiB",
                "budget MiB");
    std::fflush(stdout);
    int status = 0;
    for (size_t i = 0; i < std::size(maps); ++i) {
        fs::path file = dir / ("map" + std::to_string(i) + ".lfa");
        // Written and let go before the child starts, so the child's peak holds none of it.
        std::ofstream(file, std::ios::binary) << maps[i].text();
        pid_t child = fork();
        if (child == 0) _exit(Measure(file, maps[i], backend));
        int childStatus = 1;
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0)
            status = 1;
    }
    fs::remove_all(dir);
    return status;
}
