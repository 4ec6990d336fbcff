// What a picture's header says before any pixel is decoded: its format and its size. Every build's
// loader refuses a picture too large for any game, or too large for the file that holds it, before
// its decoder allocates the pixels.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace lf::platform {

// The longest side a tileset may have; a larger one fails to load without being decoded.
inline constexpr uint32_t MaxImageSide = 8192;

// A picture of up to this many pixels may come from a file of any size.
inline constexpr uint64_t FreeImagePixels = 4096 * 4096;
// Above FreeImagePixels, the file must hold one byte for this many pixels. Flat 8192 x 8192 pictures,
// the most any file packs, measure 8.2 KB as a 1-bit PNG (deflate's ceiling, 8150 pixels a byte),
// 51 KB as GIF, 66 KB as 8-bit palette PNG, 216 KB as RGB PNG, 390 KB as progressive JPEG and 557 KB
// as RLE8 bitmap; a GIF or RLE bitmap that declares its screen and stops holds hundreds of times less.
inline constexpr uint64_t PixelsPerFileByte = 16384;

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

// True when neither side of the picture is over MaxImageSide.
bool WithinImageBound(const ImageHeader& header);
// True when the picture is within the sides' bound and the decoding budget: up to FreeImagePixels,
// or a file of a byte for every PixelsPerFileByte pixels.
bool WithinDecodingBudget(const ImageHeader& header, uint64_t fileBytes);

struct MeasuredImage {
    ImageHeader header;
    std::string bytes;  // the whole file
};

// A tileset whose header was read and found within bounds before the whole file was: nothing for a
// file that cannot be read, one over MaxTilesetBytes or INT32_MAX bytes, or a header that is
// missing or claims too large a picture (for MaxImageSide or for the decoding budget). The header is looked for in the
// file's first ImageHeaderBytes, and in the whole file only where it reaches further.
std::optional<MeasuredImage> ReadMeasuredImage(FileSystem& files, const std::string& path);

}  // namespace lf::platform
