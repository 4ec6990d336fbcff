// Parsing speed and memory per map cell on a generated 1023 x 2000 map: ParseGameFile on the text
// alone (MB/s of the file), and LoadGame of the file (MB/s, and the peak resident size it adds,
// per cell), as the first load of a process and as a second one. Each load runs in a child process of its own, so the
// peak (getrusage) is that load's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchMap.h"
#include "BenchTable.h"
#include "game/GameFile.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;

namespace {

constexpr int Columns = 1023, Rows = 2000;

void WriteTileset(const fs::path& path) {
    const int w = 512, h = 64, stride = w * 3;
    std::vector<unsigned char> data(54 + static_cast<size_t>(stride) * h, 0x80);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    std::fill(data.begin(), data.begin() + 54, 0);
    data[0] = 'B', data[1] = 'M';
    put32(2, static_cast<uint32_t>(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    data[26] = 1, data[28] = 24;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// In the child: one load of the file, its figures printed; the exit status tells whether it loaded.
int MeasureLoad(const fs::path& file) {
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    lf::state::Engine e;
    e.io = backend.GetServices();
    const double bytes = static_cast<double>(fs::file_size(file));
    const long before = PeakKb();
    auto start = std::chrono::steady_clock::now();
    auto outcome = lf::game::LoadGameOutcome(e, file.string());
    const double seconds = Seconds(start);
    if (outcome.result != lf::game::LoadOutcome::Loaded) {
        std::fprintf(stderr, "the generated map did not load: %s\n", outcome.boxText.c_str());
        return 1;
    }
    bench::Figure("LoadGame 1023x2000", bytes / 1e6 / seconds, "MB/s");
    bench::Figure("LoadGame memory per cell", (PeakKb() - before) * 1024.0 / (double{Columns} * Rows), "B/cell");
    return 0;
}

// In the child: the same load after a first load of a two-row map, which has paid for what any
// load pays once (the image decoder's start, the first use of the code), so what remains is the
// map's own share.
int MeasureSecondLoad(const fs::path& file) {
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});
    lf::state::Engine e;
    e.io = backend.GetServices();
    const fs::path small = file.parent_path() / "small.lfa";
    std::ofstream(small, std::ios::binary) << bench::MapText(Columns, 2);
    if (lf::game::LoadGameOutcome(e, small.string()).result != lf::game::LoadOutcome::Loaded) return 1;
    lf::state::Engine second;
    second.io = backend.GetServices();
    const double bytes = static_cast<double>(fs::file_size(file));
    const long before = PeakKb();
    auto start = std::chrono::steady_clock::now();
    auto outcome = lf::game::LoadGameOutcome(second, file.string());
    const double seconds = Seconds(start);
    if (outcome.result != lf::game::LoadOutcome::Loaded) return 1;
    bench::Figure("LoadGame 1023x2000, second load", bytes / 1e6 / seconds, "MB/s");
    bench::Figure("LoadGame memory per cell, second load", (PeakKb() - before) * 1024.0 / (double{Columns} * Rows),
                  "B/cell");
    return 0;
}

// In the child: ParseGameFile on the text in memory, best of three.
int MeasureParse(const fs::path& file) {
    // Read in one piece: a growing string would leave freed memory behind that the parse reuses unseen.
    std::string bytes(static_cast<size_t>(fs::file_size(file)), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::array<lf::state::SkinRect, lf::state::SkinRectCount> skin{};
    const long before = PeakKb();
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto parsed = lf::game::ParseGameFile(bytes, skin);
        best = std::min(best, Seconds(start));
        if (parsed.game.MapData.Columns() != Columns || parsed.game.MapData.Rows() != Rows) return 1;
    }
    bench::Figure("ParseGameFile 1023x2000", static_cast<double>(bytes.size()) / 1e6 / best, "MB/s");
    bench::Figure("ParseGameFile memory per cell", (PeakKb() - before) * 1024.0 / (double{Columns} * Rows), "B/cell");
    return 0;
}

bool InChild(int (*measure)(const fs::path&), const fs::path& file) {
    pid_t child = fork();
    if (child == 0) _exit(measure(file));
    int status = 1;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("leapforge-bench-parse-" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteTileset(dir / "tiles.bmp");
    const fs::path file = dir / "large.lfa";
    std::ofstream(file, std::ios::binary) << bench::MapText(Columns, Rows);
    std::fflush(stdout);  // nothing buffered may be printed twice by the children
    bool ok = InChild(MeasureParse, file) && InChild(MeasureLoad, file) && InChild(MeasureSecondLoad, file);
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
