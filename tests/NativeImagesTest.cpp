// The picture loader of this build (SDL2_image on Linux, WIC on Windows) against pictures whose
// pixels are known: both builds give the same pixels for the same files, keep the colour of
// transparent pixels, refuse what they cannot or must not decode, and read back what they write.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "core/Surface.h"
#include "platform/image/ImageHeader.h"
#include "support/NativePlatform.h"
#include "support/PictureBombs.h"
#include "support/TempDir.h"

namespace lf::platform {
namespace {

using lf::testing::Be;
using lf::testing::Le;

// The CRC-32 that PNG puts after each chunk, worked out bit by bit from the low end. The register
// starts as all ones and is inverted at the end; a decoder that checks the sum would refuse the
// chunk if either step were dropped. For the four bytes "IEND" the result is 0xAE426082.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers the type and the data. An empty IEND is
// therefore 12 bytes: 4 of length, 4 of type, 4 of CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
    return Be(static_cast<uint32_t>(data.size()), 4) + type + data + Be(Crc32(type + data), 4);
}

// A zlib stream of one stored (uncompressed) deflate block.
std::string StoredZlib(const std::string& data) {
    // The two running sums of Adler-32, taken over the uncompressed bytes: a starts at 1, b at 0.
    // A single zero byte leaves a = 1 and b = 1, so the trailer is 0x00010001.
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so the data may be at most 65535 bytes here.
    const auto length = static_cast<uint16_t>(data.size());
    // 0x78 0x01 is a valid zlib header because 0x7801 = 30721 is a multiple of 31; the next 0x01
    // marks a final, stored block. The length and its complement are little-endian, the Adler-32
    // big-endian.
    return std::string("\x78\x01\x01", 3) + Le(length, 2) + Le(static_cast<uint16_t>(~length), 2) + data +
           Be(b << 16 | a, 4);
}

// A PNG of 8-bit samples; `rows` are the raw rows, each given its filter byte (none) here.
std::string Png(uint32_t width, uint32_t height, int colorType, const std::vector<std::string>& rows,
                const std::string& extraChunks = "") {
    // The number of rows is not compared with the height, so a test can declare a tall picture and
    // supply a single row.
    std::string raw;
    for (const std::string& row : rows) raw += '\0' + row;
    const std::string ihdr = Be(width, 4) + Be(height, 4) + std::string(1, '\x08') +
                             std::string(1, static_cast<char>(colorType)) + std::string(3, '\0');
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr) + extraChunks + PngChunk("IDAT", StoredZlib(raw)) +
           PngChunk("IEND", "");
}

// A negative height goes into the header in two's complement (-2 as 0xFFFFFFFE), which marks the
// rows as stored from the top. The caller pads each row to four bytes; nothing is padded here.
std::string Bitmap(int32_t width, int32_t height, int bits, const std::string& palette, const std::string& pixels) {
    // The pixels start after the 14-byte file header, the 40-byte info header and the palette: a
    // palette of two entries is 8 bytes, so the offset is 62.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    const std::string info = Le(40, 4) + Le(static_cast<uint32_t>(width), 4) + Le(static_cast<uint32_t>(height), 4) +
                             Le(1, 2) + Le(bits, 2) + Le(0, 4) + Le(static_cast<uint32_t>(pixels.size()), 4) +
                             Le(2835, 4) + Le(2835, 4) + Le(static_cast<uint32_t>(palette.size() / 4), 4) + Le(0, 4);
    return "BM" + Le(offset + static_cast<uint32_t>(pixels.size()), 4) + Le(0, 4) + Le(offset, 4) + info + palette +
           pixels;
}

// Takes ints because 255 in a braced list of char would be a narrowing error.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Red is in the low byte and the top byte stays 0, so comparing with it also demands that no alpha
// is left in the loaded pixels: Rgb(40, 50, 60) is 0x003C3228, even for a source alpha of 128.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

struct NativeImagesTest : ::testing::Test {
    lf::testing::TempDir dir;
    NativeImageLoader images;
    // Each call writes the same file name, whose extension names no format, so the kind of picture
    // has to be told from the bytes.
    bool Load(const std::string& bytes, core::Surface& out) {
        lf::testing::WriteFile(dir / "picture.img", bytes);
        return images.Load((dir / "picture.img").string(), out);
    }
};

TEST_F(NativeImagesTest, EachFormatGivesItsPixelsWithoutAlpha) {
    // Entries 0 to 2 are red, (10, 20, 30) and blue. The two tRNS bytes used below make entry 1
    // transparent; entry 2 has no byte there and so is opaque.
    const std::string plte = PngChunk("PLTE", Bytes({255, 0, 0, 10, 20, 30, 0, 0, 255}));
    const std::string rows24 = Bytes({255, 0, 0, 0, 0, 0, 255, 0});  // blue, then red, each padded
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
        std::vector<uint32_t> pixels;  // row by row from the top
    };
    // Bitmap palettes are blue, green, red, 0: entry 0 below is red and entry 1 green, so the
    // indices 1, 0 give green, then red, and two zeros pad the row. The same rows24 come out in
    // opposite orders for heights 2 and -2.
    const Case cases[] = {
        {"rgb png",
         Png(2, 2, 2, {Bytes({255, 0, 0, 0, 255, 0}), Bytes({0, 0, 255, 1, 2, 3})}),
         2,
         2,
         {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(1, 2, 3)}},
        {"rgba png: a transparent pixel keeps its colour",
         Png(2, 1, 6, {Bytes({10, 20, 30, 0, 40, 50, 60, 128})}),
         2,
         1,
         {Rgb(10, 20, 30), Rgb(40, 50, 60)}},
        {"palette png with a transparent entry",
         Png(3, 1, 3, {Bytes({0, 1, 2})}, plte + PngChunk("tRNS", Bytes({255, 0}))),
         3,
         1,
         {Rgb(255, 0, 0), Rgb(10, 20, 30), Rgb(0, 0, 255)}},
        {"grey png", Png(2, 1, 0, {Bytes({0, 200})}), 2, 1, {Rgb(0, 0, 0), Rgb(200, 200, 200)}},
        {"24-bit bitmap, bottom-up", Bitmap(1, 2, 24, "", rows24), 1, 2, {Rgb(255, 0, 0), Rgb(0, 0, 255)}},
        {"24-bit bitmap, top-down", Bitmap(1, -2, 24, "", rows24), 1, 2, {Rgb(0, 0, 255), Rgb(255, 0, 0)}},
        {"8-bit palette bitmap",
         Bitmap(2, 1, 8, Bytes({0, 0, 255, 0, 0, 255, 0, 0}), Bytes({1, 0, 0, 0})),
         2,
         1,
         {Rgb(0, 255, 0), Rgb(255, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Surface out;
        ASSERT_TRUE(Load(c.bytes, out));
        // The size is compared first, since the flat pixel list of a 2 x 1 picture could equal
        // that of a 1 x 2 one.
        ASSERT_EQ(out.Width(), c.width);
        ASSERT_EQ(out.Height(), c.height);
        EXPECT_EQ(out.Pixels(), c.pixels);
    }
}

// FNV-1a over the size and the pixels, as the Linux loader decodes them.
uint64_t Digest(const core::Surface& s) {
    uint64_t hash = 1469598103934665603ull;
    // Feeds a value in low byte first by shifting, so the digest does not depend on the byte order
    // of the machine.
    auto add = [&hash](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    add(static_cast<uint32_t>(s.Width()));
    add(static_cast<uint32_t>(s.Height()));
    for (uint32_t pixel : s.Pixels()) add(pixel);
    return hash;
}

TEST_F(NativeImagesTest, TheBundledPicturesDecodeAsOnLinux) {
    struct Case {
        const char* file;
        uint64_t digest;
    };
    // In the tileset folder, tiles.png and tiles.gif share a digest: both must decode to the same
    // size and pixels.
    const Case cases[] = {
        {"games/1-meadow/tiles.png", 0xabf425a7ed859b12ull},
        {"games/2-caverns/tiles.png", 0x1428b8363e074197ull},
        {"games/3-tower/tiles.png", 0x9b24262fde102536ull},
        {"tests/fixtures/play/tiles.bmp", 0xf16b4250812075e3ull},
        {"tests/fixtures/check/tiles.png", 0xfc528588647816a8ull},
        {"fuzz/corpus/tileset/tiles.png", 0x28c0deb449c3f5e3ull},
        {"fuzz/corpus/tileset/tiles.bmp", 0x19f04d30019d880dull},
        {"fuzz/corpus/tileset/rle8.bmp", 0x919e21300e42c42eull},
        {"fuzz/corpus/tileset/tiles.gif", 0x28c0deb449c3f5e3ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        core::Surface out;
        ASSERT_TRUE(images.Load((std::filesystem::path(LEAPFORGE_SOURCE_DIR) / c.file).string(), out));
        // The digest is printed in hex on a mismatch, to be compared with the table as written.
        EXPECT_EQ(Digest(out), c.digest) << std::hex << Digest(out);
    }
}

// JPEG decoders may round differently: the picture's size and its mean colour are compared.
TEST_F(NativeImagesTest, AJpegDecodesToTheSameSizeAndColours) {
    core::Surface out;
    ASSERT_TRUE(
        images.Load((std::filesystem::path(LEAPFORGE_SOURCE_DIR) / "fuzz/corpus/tileset/tiles.jpg").string(), out));
    ASSERT_EQ(out.Width(), 64);
    ASSERT_EQ(out.Height(), 64);
    // Indexed by byte of the pixel: 0 is red, 1 green, 2 blue.
    double sum[3] = {};
    for (uint32_t pixel : out.Pixels())
        for (int channel = 0; channel < 3; ++channel) sum[channel] += (pixel >> (8 * channel)) & 0xFF;
    const double expected[3] = {150, 150, 150};
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(sum[channel] / out.Pixels().size(), expected[channel], 1.0)
            << std::setprecision(9) << sum[channel] / out.Pixels().size();
}

TEST_F(NativeImagesTest, RefusalsLeaveTheEarlierPicture) {
    // Its last 20 bytes are the 12-byte IEND, the CRC of IDAT and the Adler-32, so the cut below
    // leaves IDAT shorter than its declared length.
    const std::string png = Png(2, 1, 2, {Bytes({1, 2, 3, 4, 5, 6})});
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Offset 41 is where the IDAT data starts: 8 bytes of signature, 25 of IHDR, then 8 of length
    // and type; "zz" thus overwrites the zlib header. The targa's first bytes need an explicit
    // length, or the string would end at its first zero.
    const Case cases[] = {
        {"a png one pixel higher than the bound", Png(1, MaxImageSide + 1, 2, {Bytes({1, 2, 3})})},
        {"a bitmap wider than the bound", Bitmap(static_cast<int32_t>(MaxImageSide) + 1, 1, 24, "", "")},
        {"a 28-byte gif declaring 8192 x 8192 (over the decoding budget)", lf::testing::bombs::Gif(8192, 8192)},
        {"a 1 KB RLE8 bitmap declaring 8192 x 8192", lf::testing::bombs::RleBitmap(8192)},
        {"a png cut in its pixels", png.substr(0, png.size() - 20)},
        {"a png whose pixel data is no zlib stream", Png(1, 1, 2, {}).replace(41, 2, "zz")},
        {"a targa", std::string("\x00\x00\x02", 3) + std::string(15, '\0')},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known picture goes in, so a refused load that resized or partly filled it would show.
        core::Surface out(2, 2, 7);
        EXPECT_FALSE(Load(c.bytes, out));
        EXPECT_TRUE(out == core::Surface(2, 2, 7));
    }
    core::Surface out;
    EXPECT_FALSE(images.Load((dir / "missing.png").string(), out));
    EXPECT_FALSE(images.Load(dir.path().string(), out)) << "a folder is no picture";
}

TEST_F(NativeImagesTest, EncodedPngReadsBackToTheSamePixels) {
    // The largest values are 36 * 7 = 252, 4 * 50 = 200 and 255, so no channel spills into the
    // next. A row of 37 pixels takes 111 bytes at three bytes each, no multiple of four, so a
    // mistake in row padding would shift the colours.
    core::Surface picture(37, 5);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.At(x, y) =
                Rgb(static_cast<uint32_t>(x * 7), static_cast<uint32_t>(y * 50), static_cast<uint32_t>(255 - x));
    const std::optional<std::string> png = images.EncodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
    core::Surface back;
    ASSERT_TRUE(Load(*png, back));
    EXPECT_TRUE(back == picture);
}

}  // namespace
}  // namespace lf::platform
