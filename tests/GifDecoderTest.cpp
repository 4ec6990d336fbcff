// The GIF decoder against SDL_image's decoding of the same valid files (what games showed before),
// and against damaged files, which must fail or decode without reading or writing out of range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SoundFixtures.h"
#include "core/Surface.h"
#include "platform/image/GifDecoder.h"
#include "support/NativePlatform.h"
#include "support/SdlImageDecoding.h"
#include "support/TempDir.h"

namespace lf::platform {
namespace {

using lf::testing::Le;
using lf::testing::SdlDecoding;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ImageMagick's picture of `arguments` as GIF bytes.
std::string MagickGif(const lf::testing::TempDir& dir, const std::string& arguments) {
    const auto path = dir / "made.gif";
    const std::string command = "convert " + arguments + " \"" + path.string() + "\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(path);
}

// Offset of the first image descriptor, past the global colour table and any extensions.
size_t FrameOffset(const std::string& gif) {
    size_t at = 13;
    if (static_cast<uint8_t>(gif[10]) & 0x80) at += 3u << ((gif[10] & 7) + 1);
    while (gif.at(at) == 0x21) {
        at += 2;
        while (gif.at(at) != 0) at += 1 + static_cast<uint8_t>(gif[at]);
        ++at;
    }
    return at;
}

// The same picture with its global colour table moved to the first frame, and a global table of
// other colours in its place, so only a decoder that takes the local table gets the colours right.
std::string WithLocalTable(const std::string& gif) {
    const auto flags = static_cast<uint8_t>(gif[10]);
    const size_t tableSize = 3u << ((flags & 7) + 1);
    std::string table = gif.substr(13, tableSize);
    std::string decoy = table;
    for (char& c : decoy) c = static_cast<char>(~c);
    std::string out = gif.substr(0, 13) + decoy + gif.substr(13 + tableSize);
    const size_t frame = FrameOffset(out);
    out[frame + 9] = static_cast<char>(static_cast<uint8_t>(out[frame + 9]) | 0x80 | (flags & 7));
    return out.insert(frame + 10, table);
}

// A GIF whose LZW data is every index as its own code and never a clear code: the decoder's table
// fills to 4096 entries and decoding goes on with it full. An interlaced one stores the rows of
// `indices` in the four passes' order.
std::string LiteralGif(int width, int height, std::vector<uint8_t> indices, bool interlaced = false) {
    if (interlaced) {
        std::vector<uint8_t> passes;
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < height; y += step)
                passes.insert(passes.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
        indices = passes;
    }
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7)};
    std::string data;
    uint32_t buffer = 0;
    int bits = 0, width9 = 9;
    uint32_t next = 258;
    auto emit = [&](uint32_t code, int size) {
        buffer |= code << bits;
        bits += size;
        while (bits >= 8) {
            data += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            bits -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        emit(indices[i], width9);
        // The decoder adds an entry for every code after the first; its code width grows with it.
        if (i > 0 && next < 4096 && ++next == (1u << width9) && width9 < 12) ++width9;
    }
    emit(257, width9);
    if (bits > 0) data += static_cast<char>(buffer);
    std::string blocks;
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        blocks += static_cast<char>(block.size()) + block;
    }
    return "GIF89a" + Le(width, 2) + Le(height, 2) + "\xF7" + std::string(2, '\0') + palette + "\x2C" + Le(0, 4) +
           Le(width, 2) + Le(height, 2) + std::string(1, interlaced ? '\x40' : '\0') + "\x08" + blocks +
           std::string(1, '\0') + ";";
}

std::vector<uint8_t> Noise(size_t count) {
    std::vector<uint8_t> out(count);
    uint32_t state = 12345;
    for (auto& index : out) index = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
    return out;
}

TEST(GifDecoder, DecodesValidFilesAsSdlImageDid) {
    lf::testing::TempDir dir;
    struct Case {
        const char* name;
        std::string gif;
        int width, height;
    };
    const std::string noise = MagickGif(dir, "-size 96x80 xc: +noise Random -colors 256");
    const Case cases[] = {
        {"1x1", MagickGif(dir, "-size 1x1 xc:#123456"), 1, 1},
        {"2x2 tileset",
         MagickGif(dir, "-size 1x1 \\( xc:red xc:lime +append \\) \\( xc:blue xc:white +append \\) -append"), 2, 2},
        {"320x64", MagickGif(dir, "-size 320x64 gradient:red-blue -colors 16"), 320, 64},
        {"interlaced", MagickGif(dir, "-size 37x29 -seed 4 plasma:fractal -colors 64 -interlace GIF"), 37, 29},
        {"local colour table", WithLocalTable(MagickGif(dir, "-size 24x17 -seed 2 plasma:fractal -colors 32")), 24, 17},
        {"frame offset inside a larger screen", MagickGif(dir, "-size 5x3 -seed 3 plasma: -colors 8 -repage 20x10+4+6"),
         5, 3},
        {"256 colours of noise", noise, 96, 80},
        {"full table, no clear", LiteralGif(70, 90, Noise(70 * 90)), 70, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<core::Surface> ours = DecodeGif(c.gif);
        const std::optional<core::Surface> sdl = SdlDecoding(c.gif);
        ASSERT_TRUE(ours && sdl);
        EXPECT_EQ(ours->Width(), c.width);
        EXPECT_EQ(ours->Height(), c.height);
        EXPECT_TRUE(*ours == *sdl);
    }
    // The cases exercise what their names say.
    EXPECT_TRUE(cases[3].gif[FrameOffset(cases[3].gif) + 9] & 0x40);
    EXPECT_TRUE(cases[4].gif[FrameOffset(cases[4].gif) + 9] & 0x80);
    EXPECT_EQ(Le(20, 2) + Le(10, 2), cases[5].gif.substr(6, 4));
    EXPECT_EQ(noise[FrameOffset(noise) + 10], 8);
    EXPECT_EQ(noise[10] & 7, 7);
}

// SDL_image stops an interlaced frame of four rows or fewer after its first pass (and ImageMagick
// writes such frames' rows out of order); every row is decoded here, the same as stored row by row.
TEST(GifDecoder, InterlacedFramesOfFewRowsDecodeEveryRow) {
    for (int height : {1, 2, 3, 4, 5, 9, 17}) {
        SCOPED_TRACE(height);
        const std::vector<uint8_t> indices = Noise(static_cast<size_t>(6 * height));
        const std::optional<core::Surface> rows = DecodeGif(LiteralGif(6, height, indices));
        const std::optional<core::Surface> interlaced = DecodeGif(LiteralGif(6, height, indices, true));
        ASSERT_TRUE(rows && interlaced);
        EXPECT_TRUE(*interlaced == *rows);
    }
}

TEST(GifDecoder, TheFullTableIsDecodedWithoutAClear) {
    const std::vector<uint8_t> indices = Noise(64 * 100);
    const std::optional<core::Surface> picture = DecodeGif(LiteralGif(64, 100, indices));
    ASSERT_TRUE(picture);
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint32_t i8 = indices[i];
        ASSERT_EQ(picture->Pixels()[i], i8 | (255 - i8) << 8 | (i8 * 7 & 0xFF) << 16) << "pixel " << i;
    }
}

// base64 of a 238-byte GIF on which SDL_image 2.6 frees a wild pointer.
std::string HeapCorruptingGif() {
    const std::string text =
        "R0lGODlhQABAAPECAAAAAFpaAQD//wAAACH5BAAAAAAALAAAAABAAEAAAAKkhI+pi+H+////////fxF7y4XaR2biWZUqysnJycnJ"
        "ycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJ"
        "ycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJycnJyQbq2p5vGcvzVws3nnOS0XQ+FVHJlFpNXQ9Z7RbQfVtre4ub"
        "q7vL2+v7CxwsWgAAOw==";
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        buffer = buffer << 6 | static_cast<uint32_t>(alphabet.find(c));
        if ((bits += 6) >= 8) out += static_cast<char>(buffer >> (bits -= 8) & 0xFF);
    }
    return out;
}

TEST(GifDecoder, DamagedFilesFailOrGiveAWholePicture) {
    lf::testing::TempDir dir;
    const std::string noise = MagickGif(dir, "-size 40x30 xc: +noise Random -colors 256");
    const size_t frame = FrameOffset(noise);
    struct Case {
        std::string name;
        std::string gif;
        bool decodes;
    };
    std::vector<Case> cases = {{"reproducer", HeapCorruptingGif(), true}};
    ASSERT_EQ(cases[0].gif.size(), 238u);
    for (size_t cut : {size_t{0}, size_t{5}, size_t{12}, size_t{100}, frame, frame + 5, frame + 10})
        cases.push_back({"cut at " + std::to_string(cut), noise.substr(0, cut), false});
    for (size_t cut : {frame + 11, frame + 300, frame + 600, noise.size() - 2})
        cases.push_back({"cut in the pixels at " + std::to_string(cut), noise.substr(0, cut), true});
    for (char bits : {'\0', '\x0C', '\x09'}) {
        std::string gif = noise;
        gif[frame + 10] = bits;
        cases.push_back({"code size " + std::to_string(bits), gif, false});
    }
    // After the clear code (256), a code far past the table.
    std::string beyond = noise;
    beyond.replace(frame + 11, 4, "\x03\x00\xFE\x01", 4);
    cases.push_back({"code beyond the table", beyond, true});
    std::string empty = noise;
    empty.replace(frame + 5, 2, Le(0, 2));
    cases.push_back({"frame of width 0", empty, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<core::Surface> picture = DecodeGif(c.gif);
        ASSERT_EQ(picture.has_value(), c.decodes);
        if (picture) {
            EXPECT_EQ(picture->Pixels().size(), static_cast<size_t>(picture->Width()) * picture->Height());
        }
    }
}

// A file cut inside its pixel data keeps what was decoded, as SDL_image does: every whole data
// block's pixels, the rest in colour index 0. SDL_image reads one more code than the data holds from
// stale buffer bytes, so its picture may differ within the last string.
TEST(GifDecoder, ACutFileKeepsThePixelsOfItsWholeBlocks) {
    lf::testing::TempDir dir;
    const std::string noise = MagickGif(dir, "-size 64x64 xc: +noise Random -colors 256");
    const std::optional<core::Surface> whole = DecodeGif(noise);
    ASSERT_TRUE(whole);
    for (size_t cut : {size_t{1500}, size_t{3000}, size_t{4500}}) {
        SCOPED_TRACE(cut);
        const std::optional<core::Surface> ours = DecodeGif(noise.substr(0, cut));
        const std::optional<core::Surface> sdl = SdlDecoding(noise.substr(0, cut));
        ASSERT_TRUE(ours && sdl);
        size_t decoded = 0;
        while (decoded < ours->Pixels().size() && ours->Pixels()[decoded] == whole->Pixels()[decoded]) ++decoded;
        EXPECT_GT(decoded, 0u);
        EXPECT_LT(decoded, whole->Pixels().size());
        size_t sameAsSdl = 0;
        while (sameAsSdl < decoded && ours->Pixels()[sameAsSdl] == sdl->Pixels()[sameAsSdl]) ++sameAsSdl;
        EXPECT_EQ(sameAsSdl, decoded);
        for (size_t i = decoded + 16; i < ours->Pixels().size(); ++i) {
            ASSERT_EQ(ours->Pixels()[i], ours->Pixels()[decoded + 16]) << "pixel " << i;
            ASSERT_EQ(sdl->Pixels()[i], ours->Pixels()[i]) << "pixel " << i;
        }
    }
}

TEST(GifDecoder, TheLoaderDecodesGifsWithIt) {
    lf::testing::TempDir dir;
    const std::string gif = MagickGif(dir, "-size 9x7 -seed 5 plasma: -colors 12");
    std::ofstream(dir / "tiles.gif", std::ios::binary) << gif;
    std::ofstream(dir / "bad.gif", std::ios::binary) << HeapCorruptingGif();
    NativeImageLoader loader;
    core::Surface picture;
    ASSERT_TRUE(loader.Load((dir / "tiles.gif").string(), picture));
    EXPECT_TRUE(picture == *DecodeGif(gif));
    EXPECT_TRUE(loader.Load((dir / "bad.gif").string(), picture));
    EXPECT_EQ(picture.Width(), 64);
}

}  // namespace
}  // namespace lf::platform
