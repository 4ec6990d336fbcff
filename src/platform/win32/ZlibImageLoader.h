// Tileset images from our own decoders until the Windows build reads pictures through the system:
// uncompressed Windows bitmaps, PNG through zlib, GIF through DecodeGif. JPEG is not read. Pictures
// are written as PNG through zlib. The header check of ImageHeader.h runs first, as on Linux.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class ZlibImageLoader : public ImageLoader {
public:
    bool Load(const std::string& path, core::Surface& out) override;
    std::optional<std::string> EncodePng(const core::Surface& picture) override;
};

// The decoders, over a file's bytes; nothing for a picture they do not read.
std::optional<core::Surface> DecodeBmp(const std::string& bytes);
std::optional<core::Surface> DecodePng(const std::string& bytes);

}  // namespace lf::platform
