// Time and peak memory of loading tilesets that declare 8192 x 8192 pixels from a few bytes (a GIF
// screen and frame with no pixel data, an RLE8 bitmap that ends at once, a progressive JPEG that
// repeats one scan thousands of times) and of an honest flat 8192 x 8192 PNG. Every file is written
// and every load runs in a child process of its own, so each peak (VmHWM) is that load's alone. The
// bombs are the loader tests' own (tests/support/PictureBombs.h), at full size.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "BenchTable.h"
#include "core/Surface.h"
#include "platform/image/ImageFileLoader.h"
#include "support/PictureBombs.h"

namespace fs = std::filesystem;

namespace {

constexpr int Side = 8192;

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A peak figure of /proc/self/status in MiB ("VmHWM"), or -1 when it cannot be read.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return -1;
}

// Runs `work` in a child process; false when the child fails.
bool InChild(const std::function<int()>& work) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 1;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Case {
    std::string name;
    std::string file;
    std::function<void(const fs::path&)> write;
};

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("leapforge-bench-bombs-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const Case cases[] = {
        {"GIF bomb", "bomb.gif", [](const fs::path& path) { Write(path, lf::testing::bombs::Gif(Side, Side)); }},
        {"RLE8 bitmap bomb", "bomb.bmp",
         [](const fs::path& path) { Write(path, lf::testing::bombs::RleBitmap(Side)); }},
        {"progressive JPEG scan bomb", "bomb.jpg",
         [](const fs::path& path) { Write(path, lf::testing::bombs::JpegScans(Side, 11000)); }},
        {"PNG chunk claiming 2 GiB", "chunk.png",
         [](const fs::path& path) { Write(path, lf::testing::bombs::PngChunkPastTheEnd()); }},
        {"honest flat PNG", "flat.png",
         [](const fs::path& path) {
             lf::platform::ImageFileLoader images;
             const std::optional<std::string> png = images.EncodePng(lf::core::Surface(Side, Side, 0x80A0C0u));
             if (png) Write(path, *png);
         }},
    };
    int failures = 0;
    for (const Case& c : cases) {
        const fs::path path = dir / c.file;
        // Written in a child too, so the honest picture's encoding leaves no peak behind.
        if (!InChild([&] {
                c.write(path);
                return 0;
            }))
            ++failures;
        bench::Figure(c.name + " file", static_cast<double>(fs::exists(path) ? fs::file_size(path) : 0), "bytes");
        if (!InChild([&] {
                lf::platform::ImageFileLoader images;
                lf::core::Surface picture;
                const auto start = std::chrono::steady_clock::now();
                const bool loaded = images.Load(path.string(), picture);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                bench::Figure(c.name + " load time", ms, "ms");
                bench::Figure(c.name + " peak (VmHWM)", StatusMiB("VmHWM"), "MiB");
                bench::Figure(c.name + " loaded", loaded ? 1 : 0, "yes=1");
                return 0;
            }))
            ++failures;
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
