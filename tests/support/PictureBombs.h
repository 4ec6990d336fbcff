// Tilesets that declare many pixels from a few bytes, written by the loader's tests and by
// bench_picture_bombs: each is a well-formed file that a decoder without a budget would decode.
#pragma once
#include <cstdint>
#include <string>

#include "support/Bytes.h"

namespace lf::testing::bombs {

// A GIF screen and first frame of the given sizes, no colour table, one LZW code of data.
inline std::string Gif(uint16_t screenSide, uint16_t frameSide) {
    return "GIF89a" + Le(screenSide, 2) + Le(screenSide, 2) + std::string(3, '\0') + "\x2C" + Le(0, 4) +
           Le(frameSide, 2) + Le(frameSide, 2) + std::string("\x00\x02\x01\x44\x00\x3B", 6);
}

// An RLE8 bitmap of side x side whose pixel data skips two deltas and ends.
inline std::string RleBitmap(uint32_t side) {
    std::string palette;
    for (uint32_t i = 0; i < 256; ++i) palette += Le(i * 0x010101u, 4);
    const std::string pixels = std::string("\x00\x02\xFF\xFF\x00\x02\xFF\xFF\x00\x01", 10);
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    const std::string info = Le(40, 4) + Le(side, 4) + Le(side, 4) + Le(1, 2) + Le(8, 2) + Le(1, 4) +
                             Le(static_cast<uint32_t>(pixels.size()), 4) + Le(2835, 4) + Le(2835, 4) + Le(256, 4) +
                             Le(0, 4);
    return "BM" + Le(offset + static_cast<uint32_t>(pixels.size()), 4) + Le(0, 4) + Le(offset, 4) + info + palette +
           pixels;
}

// A greyscale progressive JPEG of side x side with one-code Huffman tables, so no scan needs
// entropy data: a DC scan and `acScans` copies of the same AC scan (10 bytes each).
inline std::string JpegScans(uint16_t side, int acScans) {
    const std::string dqt = "\xFF\xDB" + Be(67, 2) + std::string(1, '\0') + std::string(64, '\x01');
    const std::string sof2 =
        "\xFF\xC2" + Be(11, 2) + "\x08" + Be(side, 2) + Be(side, 2) + "\x01\x01\x11" + std::string(1, '\0');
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

// A 64 x 64 PNG whose IDAT chunk claims 2 GiB and ends after a few bytes: a reader that does not
// stop at the file's end goes on inflating what is not there (found by the tileset fuzzer).
inline std::string PngChunkPastTheEnd() {
    const std::string header = std::string("\x89PNG\r\n\x1a\n", 8) + Be(13, 4) + "IHDR" + Be(64, 4) + Be(64, 4) +
                               std::string("\x08\x02\x00\x00\x00\x25\x0b\xe6\x89", 9);
    return header + Be(0x7FFFFFF0u, 4) + "IDAT" + std::string("\x78\xda\xed\xcf\x31\x0d\x00\x00\x08\x03", 10);
}

}  // namespace lf::testing::bombs
