// Load time and peak memory of LoadGame on large maps: 100 x 100, 1023 x 100 and 1023 x 2000 cells.
// Prints one line per map; the peak resident size is the process's maximum so far (getrusage).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

std::string MapText(int columns, int rows) {
    std::string text = "\"Bench\",note,tiles.bmp,4000,4," + std::to_string(rows) + "," + std::to_string(columns) +
                       ",j.wav,e.wav,c.wav,g.wav,m.mid\r\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            bool edge = r >= rows - 4 || c < 3 || c >= columns - 4;
            text += edge ? "02" : (r == 5 && c == 5) ? "01" : ((r * 7 + c) % 23 == 0) ? "12" : "00";
        }
        text += "\r\n";
    }
    return text;
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("leapforge-bench-load-" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteTileset(dir / "tiles.bmp");
    lf::platform::HeadlessBackend backend(lf::platform::BackendOptions{});

    const std::pair<int, int> sizes[] = {{100, 100}, {1023, 100}, {1023, 2000}};
    std::printf("%-12s %12s %14s %16s\n", "map", "file bytes", "load ms", "peak RSS MiB");
    for (auto [columns, rows] : sizes) {
        fs::path file = dir / ("map" + std::to_string(columns) + "x" + std::to_string(rows) + ".lfa");
        std::string text = MapText(columns, rows);
        std::ofstream(file, std::ios::binary) << text;
        text.clear();
        text.shrink_to_fit();

        lf::state::Engine e;
        e.io = backend.GetServices();
        auto start = std::chrono::steady_clock::now();
        auto outcome = lf::game::LoadGameOutcome(e, file.string());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (outcome.result != lf::game::LoadOutcome::Loaded) {
            std::fprintf(stderr, "load of %dx%d failed: %s\n", columns, rows, outcome.boxText.c_str());
            return 1;
        }
        std::printf("%5dx%-6d %12ju %14.1f %16.1f\n", columns, rows, static_cast<uintmax_t>(fs::file_size(file)), ms,
                    PeakKb() / 1024.0);
    }
    fs::remove_all(dir);
    return 0;
}
