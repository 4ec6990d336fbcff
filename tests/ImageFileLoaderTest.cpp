// The tileset loader against hostile pictures: headers that claim more pixels than any game can use,
// or than their file's decoding budget allows, fail before any decoder allocates anything; a JPEG
// of endless scans stops at the scan limit; honest pictures of the same sizes load; and only
// regular files are read.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "NonRegularFiles.h"
#include "SoundFixtures.h"
#include "core/Surface.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/image/ImageHeader.h"
#include "platform/image/JpegDecoder.h"
#include "platform/posix/PosixFiles.h"
#include "support/PictureBombs.h"

namespace lf::platform {
namespace {

using lf::testing::Be;
using lf::testing::Le;

// A Windows bitmap with a BITMAPINFOHEADER; `height` below 0 is a top-down one.
std::string Bitmap(int32_t width, int32_t height, int bits, int compression, const std::string& palette,
                   const std::string& pixels) {
    // Pixels start after the 14-byte file header, the 40-byte info header and the palette: at byte
    // 54 without a palette, at byte 1078 with 256 entries of four bytes.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    // A negative height goes out as its two's complement, so -7 becomes the bytes F9 FF FF FF and
    // marks the rows as top-down. The palette count is in entries of four bytes, not in bytes.
    std::string info = Le(40, 4) + Le(static_cast<uint32_t>(width), 4) + Le(static_cast<uint32_t>(height), 4) +
                       Le(1, 2) + Le(bits, 2) + Le(compression, 4) + Le(pixels.size(), 4) + Le(2835, 4) + Le(2835, 4) +
                       Le(static_cast<uint32_t>(palette.size() / 4), 4) + Le(0, 4);
    return "BM" + Le(offset + pixels.size(), 4) + Le(0, 4) + Le(offset, 4) + info + palette + pixels;
}

// 24-bit rows, bottom-up, each padded to four bytes; every pixel grey but the top-left, red.
std::string GreyBitmap(int width, int height) {
    // Rounds the row up to a multiple of four: width 3 gives 9 bytes and a row of 12, width 1
    // gives 3 bytes and a row of 4.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::string pixels(row * static_cast<size_t>(height), '\x80');
    // The last stored row is the top one, and a pixel's bytes run blue, green, red. The count of 3
    // is needed because the literal starts with a zero byte, where a plain C string would end.
    pixels.replace(row * static_cast<size_t>(height - 1), 3, "\x00\x00\xFF", 3);
    return Bitmap(width, height, 24, 0, "", pixels);
}

// The bitwise CRC-32 that PNG uses: it starts at all ones, takes each byte in lowest bit first and
// returns the complement.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}
// The length counts the data alone, while the checksum covers type and data. An empty chunk
// therefore still takes 12 bytes.
std::string PngChunk(const std::string& type, const std::string& data) {
    return Be(data.size(), 4) + type + data + Be(Crc32(type + data), 4);
}
// A PNG of the given size: a well-formed IHDR (with its CRC), one empty IDAT, IEND.
std::string Png(uint32_t width, uint32_t height) {
    const std::string ihdr = Be(width, 4) + Be(height, 4) + std::string("\x08\x02\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr) + PngChunk("IDAT", "") + PngChunk("IEND", "");
}

// Screen and frame sizes are separate so that they can disagree. A comment block stands before the
// frame, so a reader has to step over an extension to reach the frame descriptor at byte 26, whose
// width and height lie in bytes 31 to 34.
std::string Gif(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth, uint16_t frameHeight) {
    const std::string comment = "\x21\xFE\x03" + std::string("odd") + std::string(1, '\0');
    return "GIF89a" + Le(screenWidth, 2) + Le(screenHeight, 2) + std::string("\x80\x00\x00", 3) + std::string(6, '\0') +
           comment + "\x2C" + Le(0, 2) + Le(0, 2) + Le(frameWidth, 2) + Le(frameHeight, 2) +
           std::string("\x00\x02\x02\x44\x01\x00\x3B", 7);
}

// A JPEG of headers alone: start, APP0, a frame header with one component, and end, with no scan.
// Segment lengths count their own two bytes, so APP0 says 16 for 14 bytes of content. The frame
// header stores height before width.
std::string Jpeg(uint16_t width, uint16_t height) {
    const std::string app0 = "\xFF\xE0" + Be(16, 2) + std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14);
    const std::string sof0 =
        "\xFF\xC0" + Be(11, 2) + "\x08" + Be(height, 2) + Be(width, 2) + std::string("\x01\x01\x11\x00", 4);
    return "\xFF\xD8" + app0 + sof0 + "\xFF\xD9";
}

// On Linux ru_maxrss is in kilobytes and is the highest value since the process began. It never
// falls, so two readings show growth beyond the earlier peak.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ImageHeader, ReadsTheSizeEachFormatDeclares) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<ImageFormat> format;  // nothing: no header read
        uint32_t width, height;
    };
    // An OS/2 bitmap has a 12-byte info header with 16-bit sides, so its pixels would start at 14
    // + 12 = 26. The string stops right after the height: the size has to be readable without the
    // fields that follow.
    const std::string core = "BM" + Le(0, 4) + Le(0, 4) + Le(26, 4) + Le(12, 4) + Le(300, 2) + Le(200, 2);
    // A GIF's size is the larger of screen and frame on each axis: 10 x 10 with a frame of 500 x 9
    // gives 500 x 10. The magnitude of INT32_MIN does not fit an int32_t, so 0x80000000 is
    // expected as unsigned. The cut bitmap ends after 24 bytes, halfway through the height in
    // bytes 22 to 25; the cut GIF ends inside its frame descriptor, before the frame's size.
    const Case cases[] = {
        {"bitmap", GreyBitmap(3, 2), ImageFormat::Bmp, 3, 2},
        {"top-down bitmap", Bitmap(5, -7, 24, 0, "", ""), ImageFormat::Bmp, 5, 7},
        {"bitmap of the lowest height", Bitmap(1, INT32_MIN, 24, 0, "", ""), ImageFormat::Bmp, 1, 0x80000000u},
        {"OS/2 bitmap", core, ImageFormat::Bmp, 300, 200},
        {"png", Png(640, 480), ImageFormat::Png, 640, 480},
        {"gif", Gif(30, 20, 10, 10), ImageFormat::Gif, 30, 20},
        {"gif frame beyond its screen", Gif(10, 10, 500, 9), ImageFormat::Gif, 500, 10},
        {"jpeg after its APP0", Jpeg(320, 240), ImageFormat::Jpeg, 320, 240},
        {"bitmap cut in its header", GreyBitmap(3, 2).substr(0, 24), std::nullopt, 0, 0},
        {"png without IHDR", "\x89PNG\r\n\x1a\n" + PngChunk("IEND", ""), std::nullopt, 0, 0},
        {"gif without a frame", Gif(30, 20, 10, 10).substr(0, 30), std::nullopt, 0, 0},
        {"jpeg without a frame", "\xFF\xD8\xFF\xDA" + Be(8, 2), std::nullopt, 0, 0},
        {"targa", std::string("\x00\x00\x02", 3) + std::string(15, '\0'), std::nullopt, 0, 0},
        {"text", "not a picture", std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ImageHeader> header = ReadImageHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.format.has_value());
        if (!header) continue;
        EXPECT_EQ(header->format, *c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

struct ImageFileLoaderTest : ::testing::Test {
    lf::testing::TempDir dir;
    ImageFileLoader images;
    bool Load(const std::string& name, const std::string& bytes, core::Surface& out) {
        lf::testing::WriteFile(dir / name, bytes);
        return images.Load((dir / name).string(), out);
    }
};

TEST_F(ImageFileLoaderTest, PicturesUpToTheBoundLoad) {
    core::Surface out;
    ASSERT_TRUE(Load("small.bmp", GreyBitmap(3, 2), out));
    EXPECT_EQ(out.Width(), 3);
    EXPECT_EQ(out.Height(), 2);
    // Red sits in the low byte of a surface pixel. This pixel shows both that the bottom-up rows
    // were turned over and that red and blue kept their places; a grey one would look the same
    // either way.
    EXPECT_EQ(out.At(0, 0), 0x0000FFu);
    EXPECT_EQ(out.At(2, 1), 0x808080u);
    // The bound is inclusive: MaxImageSide itself loads, and one pixel more fails in the next
    // test.
    ASSERT_TRUE(Load("wide.bmp", GreyBitmap(static_cast<int>(MaxImageSide), 1), out));
    EXPECT_EQ(out.Width(), static_cast<int>(MaxImageSide));

    core::Surface picture;
    picture.Resize(4, 3);
    picture.At(3, 2) = 0x123456u;
    const std::optional<std::string> png = images.EncodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(Load("named-as-a-bitmap.bmp", *png, out));  // the bytes decide, not the name
    EXPECT_EQ(out.Width(), 4);
    EXPECT_EQ(out.At(3, 2), 0x123456u);
}

TEST_F(ImageFileLoaderTest, PicturesLargerThanTheBoundFailWithoutTheirPixels) {
    const uint32_t over = MaxImageSide + 1;
    std::string rlePalette;
    for (int i = 0; i < 256; ++i) rlePalette += Le(static_cast<uint32_t>(i * 0x010101), 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The bitmaps one pixel too wide and too high carry all their pixels (a row of one pixel is
    // padded to four bytes), so missing data cannot be why they fail. The RLE streams consist of
    // the code 00 01, end of bitmap, which is a complete stream that sets no pixel.
    const Case cases[] = {
        {"54-byte bitmap of 60000 x 60000", Bitmap(60000, 60000, 24, 0, "", "")},
        {"top-down bitmap of 60000 rows", Bitmap(60000, -60000, 24, 0, "", "")},
        {"bitmap one pixel too wide", GreyBitmap(static_cast<int>(over), 1)},
        {"bitmap one pixel too high", Bitmap(1, static_cast<int32_t>(over), 24, 0, "", std::string(4 * over, '\0'))},
        {"RLE8 bitmap of 16000 x 16000", Bitmap(16000, 16000, 8, 1, rlePalette, std::string("\x00\x01", 2))},
        {"RLE4 bitmap of 16000 x 16000",
         Bitmap(16000, 16000, 4, 2, rlePalette.substr(0, 64), std::string("\x00\x01", 2))},
        {"OS/2 bitmap of 60000 x 60000",
         "BM" + Le(26, 4) + Le(0, 4) + Le(26, 4) + Le(12, 4) + Le(60000, 2) + Le(60000, 2) + Le(1, 2) + Le(24, 2)},
        {"png of 16000 x 16000", Png(16000, 16000)},
        {"png one pixel too high", Png(1, over)},
        {"gif of 16000 x 16000", Gif(16000, 16000, 16000, 16000)},
        {"gif frame of 16000 x 16000 on a small screen", Gif(10, 10, 16000, 16000)},
        {"jpeg of 16000 x 16000", Jpeg(16000, 16000)},
        {"a format whose size is not read", std::string("\x00\x00\x02", 3) + std::string(15, '\0')},
    };
    // Read after the cases are built, so that their own bytes do not count as memory taken by the
    // loader.
    const long peakBefore = PeakResidentKb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Surface out;
        out.Resize(2, 2);
        EXPECT_FALSE(Load("hostile.bmp", c.bytes, out));
        EXPECT_EQ(out.Width(), 2);  // the failed load leaves the earlier picture
        EXPECT_EQ(out.Height(), 2);
    }
    // Any one of them decoded would have touched a quarter of a gigabyte or more.
    EXPECT_LT(PeakResidentKb() - peakBefore, 128L * 1024);
}

TEST_F(ImageFileLoaderTest, OnlyRegularFilesAreRead) {
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(dir)) {
        SCOPED_TRACE(odd.kind);
        core::Surface out;
        EXPECT_FALSE(images.Load(odd.path.string(), out));
    }
    lf::testing::WriteFile(dir / "tiles.bmp", GreyBitmap(2, 2));
    // What a link leads to decides: a symbolic link to a regular file still loads.
    std::filesystem::create_symlink(dir / "tiles.bmp", dir / "linked.bmp");
    core::Surface out;
    EXPECT_TRUE(images.Load((dir / "linked.bmp").string(), out));
}

// Up to the area of 4096 x 4096 a single byte of file is enough; above it the file needs a byte
// for each 16384 pixels, rounded up. The limit on a side holds whatever the file's size.
TEST(ImageHeader, TheDecodingBudgetGrowsWithTheFile) {
    struct Case {
        const char* name;
        uint32_t width, height;
        uint64_t fileBytes;
        bool within;
    };
    // 4096 x 4097 is 16781312 pixels, or 1024.25 times 16384, so 1025 bytes pass and 1024 do not.
    // 8192 x 8192 is exactly 4096 times 16384, so 4096 bytes are just enough.
    const Case cases[] = {
        {"4096 x 4096 from one byte", 4096, 4096, 1, true},
        {"a row more from one byte", 4096, 4097, 1, false},
        {"a row more from a byte per 16384 pixels, rounded up", 4096, 4097, 1025, true},
        {"a row more from a byte less", 4096, 4097, 1024, false},
        {"8192 x 8192 from 4 KiB", 8192, 8192, 4096, true},
        {"8192 x 8192 from a byte less", 8192, 8192, 4095, false},
        {"8192 x 1 from one byte", 8192, 1, 1, true},
        {"8193 x 1 from any file", 8193, 1, 1u << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithinDecodingBudget({ImageFormat::Png, c.width, c.height}, c.fileBytes), c.within);
    }
}

TEST_F(ImageFileLoaderTest, PictureBombsFailWhereTheirHonestSizesLoad) {
    namespace bombs = lf::testing::bombs;
    struct Case {
        const char* name;
        std::string bytes;
        int loadedSide;  // 0: the load fails
    };
    // 8192 x 8192 needs 4096 bytes of file, so 28 bytes or 1 KB fall short, while 4096 x 4096
    // passes from a single byte. The GIF with a 1 x 1 frame fails as well, because its screen
    // counts. Going by the labels, a JPEG here has one scan more than the second argument, so
    // MaxJpegScans - 1 lands exactly on the limit.
    const Case cases[] = {
        {"28-byte GIF declaring 8192 x 8192", bombs::Gif(8192, 8192), 0},
        {"GIF screen of 8192 x 8192 around a 1 x 1 frame", bombs::Gif(8192, 1), 0},
        {"28-byte GIF of 4096 x 4096", bombs::Gif(4096, 4096), 4096},
        {"1 KB RLE8 bitmap of 8192 x 8192 that skips and ends", bombs::RleBitmap(8192), 0},
        {"1 KB RLE8 bitmap of 4096 x 4096 that skips and ends", bombs::RleBitmap(4096), 4096},
        {"progressive JPEG of a scan over the limit", bombs::JpegScans(64, MaxJpegScans), 0},
        {"progressive JPEG of as many scans as the limit", bombs::JpegScans(64, MaxJpegScans - 1), 64},
        {"PNG whose pixel data claims 2 GiB and ends at once", bombs::PngChunkPastTheEnd(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Surface out;
        out.Resize(2, 2);
        EXPECT_EQ(Load("bomb", c.bytes, out), c.loadedSide > 0);
        EXPECT_EQ(out.Width(), c.loadedSide > 0 ? c.loadedSide : 2);
        EXPECT_EQ(out.Height(), c.loadedSide > 0 ? c.loadedSide : 2);
    }
}

// The python that has PIL (Debian's python3-pil), or nothing.
std::optional<std::string> PythonWithPil() {
    // The python3 on the path comes first, then the system's own, which may have PIL when the
    // first lacks it. A status of 0 means that the import succeeded.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import PIL' 2>/dev/null").c_str()) == 0) return python;
    return std::nullopt;
}

// Flat pictures pack the most pixels into a byte that any file can; made by PIL (and an RLE8
// encoder of runs of 255), none of them may be refused for its size.
TEST_F(ImageFileLoaderTest, FlatPicturesOf8192SquareAreWithinTheBudget) {
    const std::optional<std::string> python = PythonWithPil();
    if (!python) GTEST_SKIP() << "no python3 with PIL (python3-pil)";
    // The RLE8 picture is packed by hand. 8192 is 32 runs of 255 and one of 32, so a row takes 33
    // pairs and an end-of-line pair, 68 bytes; all rows and the end-of-bitmap pair make 557058
    // bytes, far above the 4096 that the budget asks for.
    const std::string script = R"(
import struct, sys
from PIL import Image
side = 8192
rgb = Image.new('RGB', (side, side), (48, 112, 160))
Image.new('1', (side, side), 1).save('bilevel.png', optimize=True)
rgb.quantize(colors=2).save('two-colours.png', optimize=True)
rgb.quantize(colors=256).save('palette.png')
rgb.quantize(colors=256).save('flat.gif')
Image.new('L', (side, side), 90).save('grey.png', optimize=True)
rgb.save('rgb.png', optimize=True)
rgb.save('progressive.jpg', quality=75, progressive=True)
row = b'\xff\x00' * (side // 255) + bytes([side % 255, 0]) + b'\x00\x00'
pixels = row * side + b'\x00\x01'
palette = b'\xa0\x70\x30\x00' * 256
info = struct.pack('<IiiHHIIiiII', 40, side, side, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
offset = 14 + len(info) + len(palette)
open('rle8.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + palette + pixels)
)";
    lf::testing::WriteFile(dir / "flat.py", script);
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && " + *python + " flat.py").c_str()), 0);
    PosixFiles files;
    for (const char* name : {"bilevel.png", "two-colours.png", "palette.png", "flat.gif", "grey.png", "rgb.png",
                             "progressive.jpg", "rle8.bmp"}) {
        // The byte count goes into the trace because the budget is measured against it: a failure
        // then shows how the file stands to the 4096 bytes it needs.
        SCOPED_TRACE(std::string(name) + " of " + std::to_string(std::filesystem::file_size(dir / name)) + " bytes");
        const std::optional<MeasuredImage> measured = ReadMeasuredImage(files, (dir / name).string());
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->header.width, 8192u);
    }
    // The two that pack the most load whole.
    for (const char* name : {"bilevel.png", "flat.gif"}) {
        SCOPED_TRACE(name);
        core::Surface out;
        ASSERT_TRUE(images.Load((dir / name).string(), out));
        EXPECT_EQ(out.Width(), 8192);
        EXPECT_EQ(out.Height(), 8192);
    }
}

}  // namespace
}  // namespace lf::platform
