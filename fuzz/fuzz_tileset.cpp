// Any bytes as a tileset file, read the way a game load reads one: through the image loader (its
// header check, our GIF decoder, SDL2_image's BMP, PNG and JPEG decoders), from a file. A load either fails or gives a
// whole picture of opaque colours. A picture whose header promises more than memory allows (a decompression bomb) ends
// the run at -rss_limit_mb.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Surface.h"
#include "platform/image/ImageFileLoader.h"

namespace {

// The loader knows formats by their first bytes; only Targa has none, and SDL2_image takes a file
// for Targa when its name says so. A ".tga" name therefore lets every decoder see the bytes.
std::string TilesetPath() {
    auto dir = std::filesystem::temp_directory_path() / ("lf-fuzz-tileset-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "tiles.tga").string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lf::platform::ImageFileLoader loader;
    static const std::string path = TilesetPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    lf::core::Surface picture;
    if (!loader.Load(path, picture)) return 0;
    if (picture.Width() < 0 || picture.Height() < 0) std::abort();
    // Every pixel is there, and none holds alpha.
    const auto& pixels = picture.Pixels();
    if (pixels.size() != static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height())) std::abort();
    for (uint32_t pixel : pixels)
        if (pixel & 0xFF000000u) std::abort();
    return 0;
}
