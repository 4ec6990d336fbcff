// The desktop's own PNG and JPEG decoders and its straight bitmap conversion against SDL_image's
// decoding of the same files (what games showed before): every pixel the same, and the same files
// refused. The pictures are made here by cjpeg, ImageMagick and PIL from one picture of gradients
// and noise, beside the repository's own tilesets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixtures.h"
#include "core/Surface.h"
#include "platform/image/BmpDecoder.h"
#include "platform/image/ImageFileLoader.h"
#include "support/SdlImageDecoding.h"
#include "support/TempDir.h"

namespace lf::platform {
namespace {

namespace fs = std::filesystem;

// With 16-pixel MCUs the width is 3 * 16 + 13 and the height 2 * 16 + 15; with 8-pixel ones 7 * 8
// + 5 and 5 * 8 + 7.
constexpr int Width = 61, Height = 47;  // not a whole number of MCUs either way

// Gradients in each channel with a hashed noise over them, so every sampling and DCT path shows.
std::string SourcePpm() {
    std::string out = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // Unsigned arithmetic, so the products wrap at 32 bits with a defined result and the
            // picture is the same on each run.
            const uint32_t noise = (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) >> 7;
            // The XOR applies after the division: the last column gives 60 * 255 / 61 = 250, and
            // noise of up to 31 changes its low five bits, so red stays within a byte.
            out += static_cast<char>(x * 255 / Width ^ (noise & 0x1F));
            out += static_cast<char>(y * 255 / Height);
            // Blue can pass 255: the far corner gives (60 + 46) * 2 = 212 plus up to 63. The cast
            // keeps the low eight bits, so 275 becomes 19, a sharp edge inside a smooth gradient.
            out += static_cast<char>((x + y) * 2 + (noise >> 8 & 0x3F));
        }
    return out;
}

// True when the shell reports status 0, so a missing tool and a failing one both give false. The
// quotes keep a folder name with spaces in one piece, and the tool's error output is dropped.
bool RunIn(const fs::path& dir, const std::string& command) {
    return std::system(("cd '" + dir.string() + "' && " + command + " 2>/dev/null").c_str()) == 0;
}

// The python that has PIL (Debian's python3-pil), or nothing.
std::optional<std::string> PythonWithPil() {
    // The python3 found on the PATH may be one without PIL while the system's own has it, so both
    // are tried by importing the module.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import PIL' 2>/dev/null").c_str()) == 0) return python;
    return std::nullopt;
}

// A Windows bitmap written field by field, so each layout and each damaged file can be made exactly.
struct BitmapFile {
    // Also chooses the layout in Bytes: 12 writes the short core header, other values write the
    // 40-byte fields, then the masks, then zeros up to this size.
    uint32_t infoSize = 40;
    int32_t width = 13, height = 7;  // odd, so every row has padding
    uint16_t depth = 24;
    // As the header stores it: 0 for plain rows, 1 for RLE8, 2 for RLE4, 3 for bit fields given by
    // `masks`.
    uint32_t compression = 0;
    // Zero stands for the full palette of the depth, for example 256 entries at 8 bits.
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> masks;    // red, green, blue (and alpha) after the 40-byte fields
    std::vector<uint32_t> palette;  // 0x00RRGGBB entries
    std::string pixels;             // empty: noise for every stored row
    // Taken off after the header is written, so the header still states the full size and the file
    // ends early.
    size_t cut = 0;                 // bytes left off the end

    // Appends the low `size` bytes, lowest first: 0x00112233 in four bytes is 33 22 11 00. In
    // three bytes a 0x00RRGGBB palette entry becomes blue, green, red. A height of -7, cast to
    // unsigned, is written as F9 FF FF FF.
    static void Le(std::string& out, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i));
    }

    std::string Bytes() const {
        std::string info;
        Le(info, infoSize, 4);
        // The core header has 16-bit sizes and no fields for compression, colours used or masks,
        // so those members have no effect on the header here.
        if (infoSize == 12) {
            Le(info, static_cast<uint32_t>(width), 2);
            Le(info, static_cast<uint32_t>(height), 2);
            Le(info, 1, 2);
            Le(info, depth, 2);
        } else {
            Le(info, static_cast<uint32_t>(width), 4);
            Le(info, static_cast<uint32_t>(height), 4);
            Le(info, 1, 2);
            Le(info, depth, 2);
            Le(info, compression, 4);
            Le(info, 0, 4);
            Le(info, 2835, 4);
            Le(info, 2835, 4);
            Le(info, coloursUsed, 4);
            Le(info, 0, 4);
            // With a 40-byte header the masks lie behind it: three of them make `info` 52 bytes
            // long. With 56 the four masks fill the header exactly, and with 108 another 52 zero
            // bytes follow. The padding only adds, so an infoSize of 20 still gets all 40 bytes.
            for (uint32_t mask : masks) Le(info, mask, 4);
            while (info.size() < infoSize) info += '\0';
        }
        for (uint32_t colour : palette) Le(info, colour, infoSize == 12 ? 3 : 4);
        std::string data = pixels;
        if (data.empty()) {
            // Rows are rounded up to whole 32-bit words: 13 pixels of 24 bits are 312 bits, (312 +
            // 31) / 32 = 10 words, so 40 bytes of which 39 hold pixels.
            const size_t rowBytes = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
            const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
            // The noise fills the padding bytes too, so a decoder that took padding for pixels
            // would show a difference.
            for (size_t i = 0; i < rowBytes * rows; ++i) data += static_cast<char>((i * 2654435761u) >> 13 ^ i * 7);
        }
        std::string out = "BM";
        // The 14 bytes are the file header itself. The default bitmap comes to 14 + 40 + 7 * 40 =
        // 334 bytes.
        Le(out, static_cast<uint32_t>(14 + info.size() + data.size()), 4);
        Le(out, 0, 4);
        // The offset of the pixels counts masks and palette because both are in `info`; a 40-byte
        // header with three masks and no palette gives 66.
        Le(out, static_cast<uint32_t>(14 + info.size()), 4);
        out += info + data;
        return out.substr(0, out.size() - cut);
    }
};

// RLE8: a run, a delta, stored pixels with their pad byte, a run off the right edge, rows left
// unwritten (index 0), and the end-of-bitmap code.
std::string Rle8Codes() {
    return std::string("\x04\x05\x00\x02\x03\x01\x00\x03\x07\x08\x09\x00\x00\x00", 14) +
           std::string("\x20\x02\x00\x00\x00\x04\x01\x02\x03\x04\x00\x01", 12);
}

// RLE4: runs of two alternating pixels, stored pixels, an end of line and a delta.
std::string Rle4Codes() {
    return std::string("\x05\x12\x00\x00\x00\x05\x34\x56\x70\x00\x00\x00\x00\x02\x02\x01", 16) +
           std::string("\x03\xAB\x00\x01", 4);
}

// A bitmap of the default fields with those `change` sets.
BitmapFile Bitmap(void (*change)(BitmapFile&)) {
    // The parameter is a plain function pointer, which a lambda converts to as long as it captures
    // nothing. That lets a whole table of cases be one initializer.
    BitmapFile file;
    change(file);
    return file;
}

// A palette of `count` distinct colours.
std::vector<uint32_t> Palette(int count) {
    std::vector<uint32_t> out;
    // Entry 0 is 0x402010 and entry 1 is 0x0A3B5F ^ 0x402010 = 0x4A1B4F. From entry 26 the product
    // passes 24 bits, so larger palettes also put values in the unused fourth byte of their file
    // entries.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint32_t>(i) * 0x0A3B5Fu ^ 0x00402010u);
    return out;
}

// The name labels a failure and the bytes are what gets decoded; a name such as "rgb.png cut in
// half" need not exist as a file.
struct Made {
    std::string name;
    std::string bytes;
};

struct PictureDecodersTest : ::testing::Test {
    lf::testing::TempDir dir;
    ImageFileLoader images;

    void SetUp() override { lf::testing::WriteFile(dir / "source.ppm", SourcePpm()); }

    // The file `command` writes as `name` in the folder, or a failure when it cannot.
    std::optional<Made> Make(const std::string& name, const std::string& command) {
        if (!RunIn(dir.path(), command)) {
            // A failure that does not end the test, so the pictures that could be made are still
            // compared.
            ADD_FAILURE() << "could not make " << name << " with: " << command;
            return std::nullopt;
        }
        return Made{name, lf::testing::ReadFile(dir / name)};
    }

    // Decodes each picture with SDL_image from memory and with the loader from a file. The file is
    // called "loaded", without an extension, so the name gives no hint of the format.
    void ExpectSdlImagePixels(const std::vector<Made>& pictures) {
        for (const Made& picture : pictures) {
            SCOPED_TRACE(picture.name);
            const std::optional<core::Surface> reference = lf::testing::SdlDecoding(picture.bytes);
            lf::testing::WriteFile(dir / "loaded", picture.bytes);
            core::Surface loaded;
            // Both must accept or both refuse. A mismatch leaves this function, so the pictures
            // after it in the list are not compared.
            ASSERT_EQ(images.Load((dir / "loaded").string(), loaded), reference.has_value());
            if (!reference) continue;
            // The sizes are checked apart from the pixels so that a failure shows whether the
            // shape or the contents differ.
            EXPECT_EQ(loaded.Width(), reference->Width());
            EXPECT_EQ(loaded.Height(), reference->Height());
            EXPECT_TRUE(loaded == *reference) << "the pixels differ";
        }
    }
};

TEST_F(PictureDecodersTest, JpegPixelsAreSdlImages) {
    // Skips the whole test, including the pictures that need no cjpeg.
    if (!RunIn(dir.path(), "command -v cjpeg >/dev/null")) GTEST_SKIP() << "no cjpeg (libjpeg-turbo-progs)";
    std::vector<Made> pictures;
    const std::pair<const char*, const char*> cjpeg[] = {
        {"baseline-420.jpg", "-sample 2x2"},
        {"baseline-422.jpg", "-sample 2x1"},
        {"baseline-444.jpg", "-sample 1x1 -quality 95"},
        {"progressive-420.jpg", "-progressive -sample 2x2"},
        {"progressive-444.jpg", "-progressive -sample 1x1"},
        {"greyscale.jpg", "-grayscale"},
        {"progressive-greyscale.jpg", "-grayscale -progressive"},
        {"optimized-restarts.jpg", "-optimize -restart 1"},
        {"arithmetic.jpg", "-arithmetic"},
        {"low-quality.jpg", "-quality 5"},
    };
    for (const auto& [name, options] : cjpeg)
        if (auto made = Make(name, std::string("cjpeg ") + options + " -outfile " + name + " source.ppm"))
            pictures.push_back(*made);
    // Adobe's inverted CMYK, which SDL_image read as BGRA bytes.
    if (auto made = Make("cmyk.jpg", "convert source.ppm -colorspace CMYK -quality 90 cmyk.jpg"))
        pictures.push_back(*made);
    // Cut short: what was decoded before the end is kept, the rest grey as libjpeg fills it.
    for (const char* name : {"baseline-420.jpg", "progressive-444.jpg"}) {
        // Reads back files that the cjpeg loop above left in the folder, so this has to come after
        // it, and the names must match entries of that table.
        const std::string whole = lf::testing::ReadFile(dir / name);
        pictures.push_back({std::string(name) + " cut in half", whole.substr(0, whole.size() / 2)});
    }
    pictures.push_back({"tileset of the fuzz corpus",
                        lf::testing::ReadFile(fs::path(LEAPFORGE_SOURCE_DIR) / "fuzz/corpus/tileset/tiles.jpg")});
    ExpectSdlImagePixels(pictures);
}

TEST_F(PictureDecodersTest, PngPixelsAreSdlImages) {
    std::vector<Made> pictures;
    // Each argument string ends with the output file, which must be the name beside it because
    // Make reads that name back. The prefix, such as PNG24:, fixes the kind of PNG written.
    const std::pair<const char*, const char*> magick[] = {
        {"rgb.png", "PNG24:rgb.png"},
        {"rgb-16.png", "-depth 16 PNG48:rgb-16.png"},
        {"rgba-16.png", "-alpha set -channel A -evaluate set 40% +channel -depth 16 PNG64:rgba-16.png"},
        {"interlaced.png", "-interlace PNG PNG24:interlaced.png"},
        {"palette.png", "-colors 50 PNG8:palette.png"},
        {"grey-4.png", "-colorspace Gray -depth 4 grey-4.png"},
        {"grey-alpha.png", "-colorspace Gray -alpha set -channel A -evaluate set 60% +channel PNG:grey-alpha.png"},
        {"bilevel.png", "-monochrome bilevel.png"},
    };
    for (const auto& [name, arguments] : magick)
        if (auto made = Make(name, std::string("convert source.ppm ") + arguments)) pictures.push_back(*made);
    // A palette whose first entry is transparent (SDL_image's colour key) and a cut-short file.
    if (auto made = Make("keyed.png",
                         "convert source.ppm -colors 16 -transparent-color black -transparent "
                         "\"$(convert source.ppm -colors 16 -format '%[pixel:p{0,0}]' info:)\" "
                         "PNG8:keyed.png"))
        pictures.push_back(*made);
    // Transparent colours and alpha palettes as PIL writes them (tRNS chunks).
    const std::optional<std::string> python = PythonWithPil();
    // Without PIL just this part is left out; the pictures above and below are still compared.
    if (python) {
        const std::string script = R"(
from PIL import Image
source = Image.open('source.ppm')
source.convert('L').save('grey-keyed.png', transparency=90)
source.convert('L').save('grey.png')
source.save('rgb-keyed.png', transparency=(0, 0, 0))
source.convert('L').convert('I;16').save('grey-16.png')
source.quantize(colors=3).save('palette-alpha.png', transparency=bytes([0, 128, 255]))
)";
        lf::testing::WriteFile(dir / "pil.py", script);
        ASSERT_TRUE(RunIn(dir.path(), *python + " pil.py"));
        // grey-keyed.png is missing from this list on purpose: it is held against the plain grey
        // picture below, not against SDL_image's own decoding of it.
        for (const char* name : {"grey.png", "rgb-keyed.png", "grey-16.png", "palette-alpha.png"})
            pictures.push_back({name, lf::testing::ReadFile(dir / name)});
        // SDL_image read a grey picture with a transparent grey as RGB565 words of grey and alpha,
        // colours the picture never had; it loads as its grey, as the page always loaded it.
        const std::optional<core::Surface> grey = lf::testing::SdlDecoding(lf::testing::ReadFile(dir / "grey.png"));
        core::Surface keyed;
        ASSERT_TRUE(grey);
        ASSERT_TRUE(images.Load((dir / "grey-keyed.png").string(), keyed));
        EXPECT_TRUE(keyed == *grey) << "a transparent grey changed the picture";
    }
    const std::string rgb = lf::testing::ReadFile(dir / "rgb.png");
    pictures.push_back({"rgb.png cut in half", rgb.substr(0, rgb.size() / 2)});
    // The IEND chunk holds no data, so it is 12 bytes: length, type and checksum of four bytes
    // each. All the picture data is still there, unlike in the half file.
    pictures.push_back({"rgb.png without its IEND", rgb.substr(0, rgb.size() - 12)});
    for (const char* game : {"1-meadow", "2-caverns", "3-tower"})
        pictures.push_back({std::string(game) + " tiles.png",
                            lf::testing::ReadFile(fs::path(LEAPFORGE_SOURCE_DIR) / "games" / game / "tiles.png")});
    pictures.push_back({"tileset of the fuzz corpus",
                        lf::testing::ReadFile(fs::path(LEAPFORGE_SOURCE_DIR) / "fuzz/corpus/tileset/tiles.png")});
    ExpectSdlImagePixels(pictures);
}

TEST_F(PictureDecodersTest, BitmapPixelsAreSdlImages) {
    std::vector<Made> pictures;
    // As with the PNGs, the output at the end of each argument string must carry the name beside
    // it. BMP3: asks for the version 3 header.
    const std::pair<const char*, const char*> magick[] = {
        {"rgb.bmp", "BMP3:rgb.bmp"},
        {"palette.bmp", "-colors 200 -type Palette BMP3:palette.bmp"},
        {"rle8.bmp", "-colors 200 -type Palette -compress RLE BMP3:rle8.bmp"},
        {"rgba.bmp", "-alpha set -channel A -evaluate set 50% +channel BMP:rgba.bmp"},
        {"bilevel.bmp", "-monochrome BMP3:bilevel.bmp"},
        {"rgb565.bmp", "-define bmp:subtype=RGB565 BMP:rgb565.bmp"},
    };
    for (const auto& [name, arguments] : magick)
        if (auto made = Make(name, std::string("convert source.ppm ") + arguments)) pictures.push_back(*made);
    for (const char* name : {"tiles.bmp", "rle8.bmp"})
        pictures.push_back({std::string(name) + " of the fuzz corpus",
                            lf::testing::ReadFile(fs::path(LEAPFORGE_SOURCE_DIR) / "fuzz/corpus/tileset" / name)});
    ExpectSdlImagePixels(pictures);
}

// Every layout the desktop's bitmap loader read and every file it refused, written by hand.
TEST_F(PictureDecodersTest, HandMadeBitmapsDecodeAsSdlImages) {
    // The table states no expected results; the loop below asks SDL_image about the same bytes.
    // Unless a case sets otherwise, a bitmap is 13 by 7 pixels, 24 bits deep and filled with
    // noise.
    const std::vector<std::pair<std::string, BitmapFile>> cases = {
        {"1-bit", Bitmap([](BitmapFile& f) {
             f.depth = 1;
             f.palette = Palette(2);
         })},
        {"2-bit", Bitmap([](BitmapFile& f) {
             f.depth = 2;
             f.palette = Palette(4);
         })},
        {"4-bit", Bitmap([](BitmapFile& f) {
             f.depth = 4;
             f.palette = Palette(16);
         })},
        {"4-bit with a short palette", Bitmap([](BitmapFile& f) {
             f.depth = 4;
             f.coloursUsed = 9;
             f.palette = Palette(9);
         })},
        {"8-bit", Bitmap([](BitmapFile& f) {
             f.depth = 8;
             f.palette = Palette(256);
         })},
        {"8-bit with the palette's size counted", Bitmap([](BitmapFile& f) {
             f.depth = 8;
             // The same palette as in the case before, but its size is stated and not left at 0.
             f.coloursUsed = 256;
             f.palette = Palette(256);
         })},
        {"16-bit 5-5-5", Bitmap([](BitmapFile& f) { f.depth = 16; })},
        {"16-bit 5-6-5 bit fields", Bitmap([](BitmapFile& f) {
             f.depth = 16;
             f.compression = 3;
             // Five bits of red, six of green and five of blue, placed behind the 40-byte header.
             f.masks = {0xF800, 0x07E0, 0x001F};
         })},
        {"16-bit 4-4-4-4 bit fields with alpha", Bitmap([](BitmapFile& f) {
             f.infoSize = 56;
             f.depth = 16;
             f.compression = 3;
             // The fourth mask is the alpha; 40 + 4 * 4 bytes is why this header is 56 long.
             f.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
         })},
        {"16-bit 1-5-5-5 with alpha", Bitmap([](BitmapFile& f) {
             f.infoSize = 108;
             f.depth = 16;
             f.compression = 3;
             f.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
         })},
        {"16-bit 6-5-5 read as 5-6-5", Bitmap([](BitmapFile& f) {
             f.depth = 16;
             f.compression = 3;
             // By these masks red has the low six bits, green the next five and blue the top five.
             f.masks = {0x003F, 0x07C0, 0xF800};
         })},
        {"15-bit", Bitmap([](BitmapFile& f) { f.depth = 15; })},
        {"12-bit", Bitmap([](BitmapFile& f) { f.depth = 12; })},
        {"24-bit", Bitmap([](BitmapFile& f) { f.depth = 24; })},
        {"24-bit top-down", Bitmap([](BitmapFile& f) {
             // A negative height means the first stored row is the top one. Bytes uses its
             // absolute value to count the rows and writes the sign into the header.
             f.height = -7;
             f.depth = 24;
         })},
        {"32-bit", Bitmap([](BitmapFile& f) { f.depth = 32; })},
        {"32-bit bit fields with alpha, version 4 header", Bitmap([](BitmapFile& f) {
             f.infoSize = 108;
             f.depth = 32;
             f.compression = 3;
             f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
         })},
        {"32-bit bit fields with alpha, version 5 header, top-down", Bitmap([](BitmapFile& f) {
             f.infoSize = 124;
             f.height = -7;
             f.depth = 32;
             f.compression = 3;
             // Red and blue have changed places against the version 4 case, so a decoder that
             // ignored the masks would swap them.
             f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
         })},
        {"32-bit RGBX bit fields", Bitmap([](BitmapFile& f) {
             f.depth = 32;
             f.compression = 3;
             // The lowest byte belongs to no mask and the file has no alpha.
             f.masks = {0xFF000000, 0x00FF0000, 0x0000FF00};
         })},
        {"32-bit 2-10-10-10", Bitmap([](BitmapFile& f) {
             f.infoSize = 56;
             f.depth = 32;
             f.compression = 3;
             // Ten-bit channels, which have to be narrowed to the eight bits a surface pixel holds
             // for each colour.
             f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
         })},
        {"8-bit 3-3-2 bit fields", Bitmap([](BitmapFile& f) {
             f.depth = 8;
             f.compression = 3;
             // No palette here: the pixel byte is itself the colour, three bits of red, three of
             // green and two of blue.
             f.masks = {0xE0, 0x1C, 0x03};
         })},
        {"OS/2 core header, 8-bit", Bitmap([](BitmapFile& f) {
             f.infoSize = 12;
             f.depth = 8;
             f.palette = Palette(256);
         })},
        {"OS/2 core header, 24-bit", Bitmap([](BitmapFile& f) {
             f.infoSize = 12;
             f.depth = 24;
         })},
        {"RLE8", Bitmap([](BitmapFile& f) {
             // Five lines, one more than the codes reach, so the last one shows what unwritten
             // pixels become.
             f.height = 5;
             f.depth = 8;
             f.compression = 1;
             f.palette = Palette(256);
             f.pixels = Rle8Codes();
         })},
        {"RLE8 top-down", Bitmap([](BitmapFile& f) {
             f.height = -5;
             f.depth = 8;
             f.compression = 1;
             f.palette = Palette(256);
             f.pixels = Rle8Codes();
         })},
        {"RLE4", Bitmap([](BitmapFile& f) {
             f.height = 4;
             f.depth = 4;
             f.compression = 2;
             f.palette = Palette(16);
             f.pixels = Rle4Codes();
         })},
        // Refused.
        {"unknown bit fields", Bitmap([](BitmapFile& f) {
             f.depth = 16;
             f.compression = 3;
             f.masks = {0xF000, 0x0F00, 0x000F};
         })},
        {"24-bit unknown bit fields", Bitmap([](BitmapFile& f) {
             f.depth = 24;
             f.compression = 3;
             f.masks = {0xFF00, 0xFF, 0xFF0000};
         })},
        {"48-bit", Bitmap([](BitmapFile& f) { f.depth = 48; })},
        {"0-bit", Bitmap([](BitmapFile& f) { f.depth = 0; })},
        {"zero width", Bitmap([](BitmapFile& f) {
             // A row then takes 0 bytes, so the file ends after its header.
             f.width = 0;
             f.depth = 24;
         })},
        {"zero height", Bitmap([](BitmapFile& f) {
             f.height = 0;
             f.depth = 24;
         })},
        {"short info header", Bitmap([](BitmapFile& f) {
             f.infoSize = 20;
             f.depth = 24;
         })},
        {"24-bit cut short", Bitmap([](BitmapFile& f) {
             f.depth = 24;
             // The last row ends in one padding byte, so five bytes also take the last pixel and a
             // byte of the one before; cutting the padding alone would lose no colour.
             f.cut = 5;
         })},
        {"4-bit cut short", Bitmap([](BitmapFile& f) {
             f.depth = 4;
             f.palette = Palette(16);
             // A row is 52 bits, so 7 bytes and one of padding. Three bytes less removes the
             // padding and the last three pixels.
             f.cut = 3;
         })},
        {"8-bit index past the palette", Bitmap([](BitmapFile& f) {
             f.depth = 8;
             // The noise soon goes past the three entries: its second byte is 187 ^ 7 = 188.
             f.coloursUsed = 3;
             f.palette = Palette(3);
         })},
        {"1-bit index past a one-colour palette", Bitmap([](BitmapFile& f) {
             f.depth = 1;
             // With a single entry, a set bit already names an index that the palette lacks.
             f.coloursUsed = 1;
             f.palette = Palette(1);
         })},
        {"RLE8 without its end", Bitmap([](BitmapFile& f) {
             f.height = 5;
             f.depth = 8;
             f.compression = 1;
             f.palette = Palette(256);
             // Takes off the two bytes of the end-of-bitmap code; the codes before it stay whole.
             f.pixels = Rle8Codes().substr(0, Rle8Codes().size() - 2);
         })},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const std::string bytes = file.Bytes();
        const std::optional<core::Surface> reference = lf::testing::SdlDecoding(bytes);
        core::Surface decoded;
        // DecodeBmp gets the bytes directly, without a file or the loader. A disagreement ends the
        // test here, so neither later cases nor the short-palette check below run.
        ASSERT_EQ(DecodeBmp(bytes, decoded), reference.has_value());
        if (!reference) continue;
        EXPECT_TRUE(decoded == *reference) << "the pixels differ";
    }
    // Runs may name indices past a short palette, which SDL's loader mapped through memory past its
    // table; they are white here, as the entries of a palette that the file did not fill.
    const std::string shortPalette = Bitmap([](BitmapFile& f) {
                                         f.height = 5;
                                         f.depth = 8;
                                         f.compression = 1;
                                         // Entries 0 to 3 exist, while the codes also name 4, 5,
                                         // 7, 8 and 9.
                                         f.coloursUsed = 4;
                                         f.palette = Palette(4);
                                         f.pixels = Rle8Codes();
                                     }).Bytes();
    core::Surface decoded;
    ASSERT_TRUE(DecodeBmp(shortPalette, decoded));
    const uint32_t first = Palette(4)[0];
    // File entries are 0x00RRGGBB while a surface pixel has red in its lowest byte, so the outer
    // two bytes change places: 0x402010 becomes 0x102040.
    const uint32_t asColour = (first >> 16 & 0xFF) | (first & 0xFF00) | (first & 0xFF) << 16;
    // Rows are stored bottom up, so the first code's run of index 5 is at the bottom, y = 4, and
    // the unwritten fifth line is at the top, y = 0.
    EXPECT_EQ(decoded.At(0, 4), 0xFFFFFFu) << "index 5";
    EXPECT_EQ(decoded.At(0, 0), asColour) << "an unwritten pixel is index 0";
}

}  // namespace
}  // namespace lf::platform
