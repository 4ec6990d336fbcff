// Small game folders written on the fly for the game-file and loading tests: a tileset bitmap
// with one flat colour per tile, and .lfa texts from a header and grid lines.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace lf::testing {

// Colour of tile t in the generated tilesets (row y=0); masks (y=32) are white.
inline uint32_t TileColor(int t) { return static_cast<uint32_t>(0x010203 * (t + 1)) & 0xFFFFFF; }

// A 24-bit Windows bitmap of `tiles` tiles by two rows.
inline void WriteTileset(const std::filesystem::path& path, int tiles = 16) {
    const int w = 32 * tiles, h = 64, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> data(54 + static_cast<size_t>(stride) * h);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, static_cast<uint32_t>(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    data[26] = 1;
    data[28] = 24;
    for (int y = 0; y < h; ++y) {
        size_t row = 54 + static_cast<size_t>(stride) * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            uint32_t c = y < 32 ? TileColor(x / 32) : 0xFFFFFF;
            data[row + 3 * x] = static_cast<unsigned char>(c >> 16);     // blue
            data[row + 3 * x + 1] = static_cast<unsigned char>(c >> 8);  // green
            data[row + 3 * x + 2] = static_cast<unsigned char>(c);       // red
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file; empty when it is missing.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header line of a game with the given size; texts as a game author writes them.
inline std::string Header(long long rows, long long columns, const std::string& title = "Test",
                          const std::string& tiles = "tiles.bmp", const std::string& bgm = "bgm.mid") {
    return "\"" + title + "\",note," + tiles + ",1000,3," + std::to_string(rows) + "," + std::to_string(columns) +
           ",jump.wav,enemy.wav,clear.wav,over.wav," + bgm + "\r\n";
}

// Header plus grid lines, each ended by CR LF.
inline std::string Game(const std::vector<std::string>& grid, const std::string& title = "Test",
                        const std::string& tail = "") {
    std::string text = Header(static_cast<long long>(grid.size()), grid.empty() ? 1 : grid[0].size() / 2, title);
    for (const auto& line : grid) text += line + "\r\n";
    return text + tail;
}

}  // namespace lf::testing
