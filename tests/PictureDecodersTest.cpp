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
#include <vector>

#include "GameFixtures.h"
#include "core/Surface.h"
#include "platform/image/ImageFileLoader.h"
#include "support/SdlImageDecoding.h"
#include "support/TempDir.h"

namespace lf::platform {
namespace {

namespace fs = std::filesystem;

constexpr int Width = 61, Height = 47;  // not a whole number of MCUs either way

// Gradients in each channel with a hashed noise over them, so every sampling and DCT path shows.
std::string SourcePpm() {
    std::string out = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const uint32_t noise = (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) >> 7;
            out += static_cast<char>(x * 255 / Width ^ (noise & 0x1F));
            out += static_cast<char>(y * 255 / Height);
            out += static_cast<char>((x + y) * 2 + (noise >> 8 & 0x3F));
        }
    return out;
}

bool RunIn(const fs::path& dir, const std::string& command) {
    return std::system(("cd '" + dir.string() + "' && " + command + " 2>/dev/null").c_str()) == 0;
}

// The python that has PIL (Debian's python3-pil), or nothing.
std::optional<std::string> PythonWithPil() {
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import PIL' 2>/dev/null").c_str()) == 0) return python;
    return std::nullopt;
}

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
            ADD_FAILURE() << "could not make " << name << " with: " << command;
            return std::nullopt;
        }
        return Made{name, lf::testing::ReadFile(dir / name)};
    }

    void ExpectSdlImagePixels(const std::vector<Made>& pictures) {
        for (const Made& picture : pictures) {
            SCOPED_TRACE(picture.name);
            const std::optional<core::Surface> reference = lf::testing::SdlDecoding(picture.bytes);
            lf::testing::WriteFile(dir / "loaded", picture.bytes);
            core::Surface loaded;
            ASSERT_EQ(images.Load((dir / "loaded").string(), loaded), reference.has_value());
            if (!reference) continue;
            EXPECT_EQ(loaded.Width(), reference->Width());
            EXPECT_EQ(loaded.Height(), reference->Height());
            EXPECT_TRUE(loaded == *reference) << "the pixels differ";
        }
    }
};

TEST_F(PictureDecodersTest, JpegPixelsAreSdlImages) {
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
        const std::string whole = lf::testing::ReadFile(dir / name);
        pictures.push_back({std::string(name) + " cut in half", whole.substr(0, whole.size() / 2)});
    }
    pictures.push_back({"tileset of the fuzz corpus",
                        lf::testing::ReadFile(fs::path(LEAPFORGE_SOURCE_DIR) / "fuzz/corpus/tileset/tiles.jpg")});
    ExpectSdlImagePixels(pictures);
}

TEST_F(PictureDecodersTest, PngPixelsAreSdlImages) {
    std::vector<Made> pictures;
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

}  // namespace
}  // namespace lf::platform
