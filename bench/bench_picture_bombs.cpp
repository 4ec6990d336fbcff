// Time and peak memory of loading tilesets that declare 8192 x 8192 pixels from a few bytes (a GIF
// screen and frame with no pixel data, an RLE8 bitmap that ends at once, a progressive JPEG that
// repeats one scan thousands of times) and of an honest flat 8192 x 8192 PNG. Every file is written
// and every load runs in a child process of its own, so each peak (VmHWM) is that load's alone.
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

namespace fs = std::filesystem;

namespace {

constexpr int Side = 8192;

std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string Be(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A screen and a first frame of Side x Side, no colour table, one LZW code of data.
std::string GifBomb() {
    return "GIF89a" + Le(Side, 2) + Le(Side, 2) + std::string(3, '\0') + "\x2C" + Le(0, 4) + Le(Side, 2) + Le(Side, 2) +
           std::string("\x00\x02\x01\x44\x00\x3B", 6);
}

// An RLE8 bitmap of Side x Side whose pixel data skips two deltas and ends.
std::string RleBitmapBomb() {
    std::string palette;
    for (uint32_t i = 0; i < 256; ++i) palette += Le(i * 0x010101u, 4);
    const std::string pixels = std::string("\x00\x02\xFF\xFF\x00\x02\xFF\xFF\x00\x01", 10);
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    const std::string info = Le(40, 4) + Le(Side, 4) + Le(Side, 4) + Le(1, 2) + Le(8, 2) + Le(1, 4) +
                             Le(static_cast<uint32_t>(pixels.size()), 4) + Le(2835, 4) + Le(2835, 4) + Le(256, 4) +
                             Le(0, 4);
    return "BM" + Le(offset + static_cast<uint32_t>(pixels.size()), 4) + Le(0, 4) + Le(offset, 4) + info + palette +
           pixels;
}

// A greyscale progressive JPEG of Side x Side: one-code Huffman tables, so no scan needs entropy
// data, a DC scan and `acScans` copies of the same AC scan (about 110 KB for 11000 of them).
std::string JpegScanBomb(int acScans) {
    const std::string dqt = "\xFF\xDB" + Be(67, 2) + std::string(1, '\0') + std::string(64, '\x01');
    const std::string sof2 =
        "\xFF\xC2" + Be(11, 2) + "\x08" + Be(Side, 2) + Be(Side, 2) + "\x01\x01\x11" + std::string(1, '\0');
    const std::string counts = std::string(1, '\x01') + std::string(15, '\0');
    const std::string dht = "\xFF\xC4" + Be(20, 2) + std::string(1, '\0') + counts + std::string(1, '\0') + "\xFF\xC4" +
                            Be(20, 2) + "\x10" + counts + std::string(1, '\0');
    const std::string dcScan = "\xFF\xDA" + Be(8, 2) + "\x01\x01" + std::string(4, '\0');
    const std::string acScan =
        "\xFF\xDA" + Be(8, 2) + "\x01\x01" + std::string(1, '\0') + "\x01\x3F" + std::string(1, '\0');
    std::string out = "\xFF\xD8" + dqt + sof2 + dht + dcScan;
    for (int i = 0; i < acScans; ++i) out += acScan;
    return out + "\xFF\xD9";
}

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
        {"GIF bomb", "bomb.gif", [](const fs::path& path) { Write(path, GifBomb()); }},
        {"RLE8 bitmap bomb", "bomb.bmp", [](const fs::path& path) { Write(path, RleBitmapBomb()); }},
        {"progressive JPEG scan bomb", "bomb.jpg", [](const fs::path& path) { Write(path, JpegScanBomb(11000)); }},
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
