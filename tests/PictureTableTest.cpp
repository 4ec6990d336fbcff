// The pixel table: every tileset format and layout, committed under fixtures/pictures-table/ (made
// by its make-pictures.py), loads to the pixels whose checksum pictures.txt holds, or fails where
// the table says so. The same table holds on Linux and under Wine; the page shows each picture as the
// desktop does (tests/webbuild/picture_table.mjs, ctest web.picture_table), so a file gives the same
// pixels in every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/Surface.h"
#include "support/NativePlatform.h"

namespace lf::platform {
namespace {

namespace fs = std::filesystem;

const fs::path Table = fs::path(LEAPFORGE_FIXTURES) / "pictures-table";

// FNV-1a (32 bits) over each pixel's red, green and blue bytes, row by row.
uint32_t PixelChecksum(const core::Surface& picture) {
    uint32_t hash = 2166136261u;
    for (uint32_t pixel : picture.Pixels())
        for (int shift : {0, 8, 16}) hash = (hash ^ (pixel >> shift & 0xFF)) * 16777619u;
    return hash;
}

// What the table says of a picture: "WIDTH HEIGHT CHECKSUM", or "refused".
std::string Outcome(NativeImageLoader& images, const fs::path& file) {
    core::Surface picture;
    if (!images.Load(file.string(), picture)) return "refused";
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08x", PixelChecksum(picture));
    return std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) + " " + checksum;
}

std::map<std::string, std::string> ReadTable() {
    std::map<std::string, std::string> out;
    std::ifstream in(Table / "pictures.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, rest, word;
        fields >> name;
        while (fields >> word) rest += (rest.empty() ? "" : " ") + word;
        out[name] = rest;
    }
    return out;
}

TEST(PictureTable, EveryPictureLoadsToItsChecksumOrIsRefused) {
    const std::map<std::string, std::string> table = ReadTable();
    ASSERT_GE(table.size(), 20u) << "no table at " << (Table / "pictures.txt").string();
    NativeImageLoader images;
    for (const auto& [name, expected] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Outcome(images, Table / name), expected)
            << "the table's line would be: " << name << "  " << Outcome(images, Table / name);
    }
}

TEST(PictureTable, NamesEveryPictureOfItsFolder) {
    const std::map<std::string, std::string> table = ReadTable();
    for (const fs::directory_entry& entry : fs::directory_iterator(Table)) {
        const std::string name = entry.path().filename().string();
        if (name == "pictures.txt" || name == "make-pictures.py") continue;
        EXPECT_TRUE(table.count(name)) << name << " is not in pictures.txt";
    }
}

}  // namespace
}  // namespace lf::platform
