/*
 * Works out a picture's format from its signature and its size from the header fields, by offset
 * for BMP and PNG and by walking blocks or segments for GIF and JPEG. ReadMeasuredImage parses the
 * start of the file first, so an oversized picture is turned away before the whole file is read.
 * The decoding budget is judged last, because it needs the file's full length. The functions keep
 * no state between calls, and the parsers rely on ImageFormatOf having matched the signature
 * before them.
 */
#include "platform/image/ImageHeader.h"

#include <algorithm>
#include <cstdint>

#include "core/FileBounds.h"

namespace lf::platform {

namespace {

// Does no bounds check, nor do the readers built on it: callers compare b.size() with the last
// offset first. The unsigned cast keeps bytes from 0x80 up from sign-extending.
uint32_t Byte(std::string_view b, size_t at) { return static_cast<unsigned char>(b[at]); }
uint32_t Le16(std::string_view b, size_t at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
uint32_t Be16(std::string_view b, size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
uint32_t Be32(std::string_view b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }
bool Starts(std::string_view b, size_t at, std::string_view text) {
    return b.size() >= at + text.size() && b.substr(at, text.size()) == text;
}

// Subtracting as unsigned keeps the most negative value defined: 0x80000000 gives 2147483648,
// which the side bound then refuses. A stored 0xFFFFFFF0 (-16) gives 16.
uint32_t Magnitude(uint32_t stored) {
    auto value = static_cast<int32_t>(stored);
    return value < 0 ? 0u - stored : stored;
}

std::optional<ImageHeader> Bmp(std::string_view b) {
    if (b.size() < 18) return std::nullopt;
    const uint32_t infoSize = Le32(b, 14);
    if (infoSize == 12) {  // the OS/2 core header keeps 16-bit sizes
        if (b.size() < 22) return std::nullopt;
        return ImageHeader{ImageFormat::Bmp, Le16(b, 18), Le16(b, 20)};
    }
    if (b.size() < 26) return std::nullopt;
    // Widths and heights are signed; a negative height is a top-down bitmap of that many rows.
    return ImageHeader{ImageFormat::Bmp, Magnitude(Le32(b, 18)), Magnitude(Le32(b, 22))};
}

std::optional<ImageHeader> Png(std::string_view b) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return ImageHeader{ImageFormat::Png, Be32(b, 16), Be32(b, 20)};
}

// Skips a GIF's data sub-blocks from `at`; the position after the terminator, or nothing.
std::optional<size_t> SkipSubBlocks(std::string_view b, size_t at) {
    while (at < b.size()) {
        const uint32_t size = Byte(b, at);
        // A size byte may carry `at` past the end; the loop condition then stops the walk with
        // nothing.
        at += 1 + size;
        if (size == 0) return at;
    }
    return std::nullopt;
}

std::optional<ImageHeader> Gif(std::string_view b) {
    if (b.size() < 13) return std::nullopt;
    uint32_t width = Le16(b, 6);
    uint32_t height = Le16(b, 8);
    const uint32_t flags = Byte(b, 10);
    size_t at = 13;
    // The table holds 2 to 256 three-byte colours: flags 0x87 give 3 << 8 = 768 bytes, so blocks
    // start at 781.
    if (flags & 0x80) at += 3u << ((flags & 7) + 1);
    // The first frame is the one decoded; extensions before it are passed by.
    while (at < b.size()) {
        const uint32_t introducer = Byte(b, at);
        if (introducer == 0x2C) {
            if (b.size() < at + 10) return std::nullopt;
            // DecodeGif allocates the frame's size and DecodeGifFrames the screen's as well, so
            // the larger of the two on each side bounds both.
            width = std::max(width, Le16(b, at + 5));
            height = std::max(height, Le16(b, at + 7));
            return ImageHeader{ImageFormat::Gif, width, height};
        }
        if (introducer != 0x21 || at + 2 > b.size()) return std::nullopt;
        // Two bytes on, past the introducer and label, the extension's own fields are laid out as
        // a sub-block too, so one walk skips them all.
        std::optional<size_t> next = SkipSubBlocks(b, at + 2);
        if (!next) return std::nullopt;
        at = *next;
    }
    return std::nullopt;
}

// C4, C8 and CC lie in the range but mark Huffman tables, a reserved extension and arithmetic
// conditioning, not frames.
bool IsStartOfFrame(uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> Jpeg(std::string_view b) {
    size_t at = 2;
    for (;;) {
        if (at >= b.size() || Byte(b, at) != 0xFF) return std::nullopt;
        while (at < b.size() && Byte(b, at) == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return std::nullopt;
        const uint32_t marker = Byte(b, at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // image data before any frame
        if (at + 2 > b.size()) return std::nullopt;
        const uint32_t length = Be16(b, at);
        if (length < 2) return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // The length's two bytes and one of precision come before the height at 3 and the
            // width at 5, so seven bytes must be there.
            if (length < 7 || at + 7 > b.size()) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, Be16(b, at + 5), Be16(b, at + 3)};
        }
        // The length counts its own two bytes, so this lands on the next marker.
        at += length;
    }
}

}  // namespace

std::optional<ImageFormat> ImageFormatOf(std::string_view bytes) {
    if (Starts(bytes, 0, "BM")) return ImageFormat::Bmp;
    if (Starts(bytes, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
    if (Starts(bytes, 0, "GIF87a") || Starts(bytes, 0, "GIF89a")) return ImageFormat::Gif;
    if (Starts(bytes, 0, "\xFF\xD8")) return ImageFormat::Jpeg;
    return std::nullopt;
}

std::optional<ImageHeader> ReadImageHeader(std::string_view bytes) {
    const std::optional<ImageFormat> format = ImageFormatOf(bytes);
    if (!format) return std::nullopt;
    switch (*format) {
        case ImageFormat::Bmp:
            return Bmp(bytes);
        case ImageFormat::Png:
            return Png(bytes);
        case ImageFormat::Gif:
            return Gif(bytes);
        case ImageFormat::Jpeg:
            return Jpeg(bytes);
    }
    return std::nullopt;
}

bool WithinImageBound(const ImageHeader& header) {
    return header.width <= MaxImageSide && header.height <= MaxImageSide;
}

bool WithinDecodingBudget(const ImageHeader& header, uint64_t fileBytes) {
    if (!WithinImageBound(header)) return false;
    const uint64_t pixels = uint64_t{header.width} * header.height;
    // Rounds up: 4097 x 4096 is 16781312 pixels, just over the free amount, and needs 1025 bytes.
    // The largest allowed picture, 8192 x 8192, needs 4096.
    return pixels <= FreeImagePixels || fileBytes >= (pixels + PixelsPerFileByte - 1) / PixelsPerFileByte;
}

std::optional<MeasuredImage> ReadMeasuredImage(FileSystem& files, const std::string& path) {
    constexpr uint64_t maxBytes = std::min<uint64_t>(core::MaxTilesetBytes, INT32_MAX);
    // The extra byte tells a file that ends within ImageHeaderBytes from one that goes on.
    std::optional<std::string> head = files.ReadFileRange(path, 0, core::ImageHeaderBytes + 1);
    if (!head) return std::nullopt;
    std::optional<ImageHeader> header = ReadImageHeader(*head);
    if (header && !WithinImageBound(*header)) return std::nullopt;
    const bool whole = head->size() <= core::ImageHeaderBytes;
    // A longer read can only help when the signature is known and the file continues.
    if (!header && (whole || !ImageFormatOf(*head))) return std::nullopt;
    std::optional<std::string> bytes = whole ? std::move(head) : files.ReadFileUpTo(path, maxBytes);
    if (!bytes) return std::nullopt;
    // Reached when the size lies beyond the head, as in a JPEG with long metadata segments before
    // its frame. The budget check below repeats the side bound, which this header has not yet met.
    if (!header) header = ReadImageHeader(*bytes);
    if (!header || !WithinDecodingBudget(*header, bytes->size())) return std::nullopt;
    return MeasuredImage{*header, std::move(*bytes)};
}

}  // namespace lf::platform
