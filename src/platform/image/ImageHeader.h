// What a picture's header says before any pixel is decoded: its format and its size. The loader
// refuses a picture too large for any game before SDL_image allocates its pixels.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace lf::platform {

// The longest side a tileset may have; a larger one fails to load without being decoded.
inline constexpr uint32_t MaxImageSide = 8192;

enum class ImageFormat { Bmp, Png, Gif, Jpeg };

struct ImageHeader {
    ImageFormat format;
    // The largest width and height the decoder would allocate for (the magnitude of a bottom-up or
    // top-down bitmap's height; a GIF's screen or first frame, whichever is larger).
    uint32_t width;
    uint32_t height;
};

// The format a file's first bytes name, if any.
std::optional<ImageFormat> ImageFormatOf(std::string_view bytes);
// The header of a Windows bitmap, PNG, GIF or JPEG; nothing for another format or a header cut
// short before its size.
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes);

// True when a picture of this header may be decoded.
bool WithinImageBound(const ImageHeader& header);

struct MeasuredImage {
    ImageHeader header;
    std::string bytes;  // the whole file
};

// A tileset whose header was read and found within bounds before the whole file was: nothing for a
// file that cannot be read, one over MaxTilesetBytes or INT32_MAX bytes, or a header that is
// missing or claims too large a picture. The header is looked for in the file's first
// ImageHeaderBytes, and in the whole file only where it reaches further.
std::optional<MeasuredImage> ReadMeasuredImage(FileSystem& files, const std::string& path);

}  // namespace lf::platform
