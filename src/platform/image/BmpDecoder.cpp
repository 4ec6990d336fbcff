#include "platform/image/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace lf::platform {

namespace {

constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;

// Reads little-endian fields; a field past the end holds the bytes there are and zeros after
// them, and a position past the end stays at the end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    size_t Position() const { return position_; }
    void Seek(uint64_t position) { position_ = static_cast<size_t>(std::min<uint64_t>(position, bytes_.size())); }
    // False when no byte is left.
    bool Byte(uint8_t& out) {
        if (position_ >= bytes_.size()) return false;
        out = static_cast<uint8_t>(bytes_[position_++]);
        return true;
    }
    uint32_t Le(int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            uint8_t byte = 0;
            Byte(byte);
            value |= static_cast<uint32_t>(byte) << (8 * i);
        }
        return value;
    }
    // Copies up to `count` bytes; true when all of them were there.
    bool Bytes(uint8_t* out, size_t count) {
        const size_t available = std::min(count, bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, available, out);
        position_ += available;
        return available == count;
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

// How a pixel of a given depth holds its colour: a palette index, or red, green and blue masks.
struct Layout {
    int bytesPerPixel;
    bool indexed;
    uint32_t red, green, blue;
    // 5-6-5 green widened from its top 3 and its low 3 bits apart and added, as the loader's
    // table for this layout did: a byte lower than the whole 6 bits give for some values.
    bool greenInHalves = false;
};

struct KnownMasks {
    int depth;
    uint32_t red, green, blue, alpha;
    Layout layout;
};

constexpr Layout Rgb555{2, false, 0x7C00, 0x03E0, 0x001F};
constexpr Layout Rgb565{2, false, 0xF800, 0x07E0, 0x001F, true};
constexpr Layout Rgb444{2, false, 0x0F00, 0x00F0, 0x000F};

// The bit fields the loader accepted; any other set is refused. A depth of 15 accepts the 16-bit
// sets too, and the 6-5-5 set is read as 5-6-5.
constexpr KnownMasks KnownBitfields[] = {
    {8, 0xE0, 0x1C, 0x03, 0, {1, false, 0xE0, 0x1C, 0x03}},
    {12, 0x0F00, 0x00F0, 0x000F, 0, Rgb444},
    {12, 0x000F, 0x00F0, 0x0F00, 0, {2, false, 0x000F, 0x00F0, 0x0F00}},
    {16, 0x7C00, 0x03E0, 0x001F, 0, Rgb555},
    {16, 0x001F, 0x03E0, 0x7C00, 0, {2, false, 0x001F, 0x03E0, 0x7C00}},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, Rgb444},
    {16, 0xF000, 0x0F00, 0x00F0, 0x000F, {2, false, 0xF000, 0x0F00, 0x00F0}},
    {16, 0x000F, 0x00F0, 0x0F00, 0xF000, {2, false, 0x000F, 0x00F0, 0x0F00}},
    {16, 0x00F0, 0x0F00, 0xF000, 0x000F, {2, false, 0x00F0, 0x0F00, 0xF000}},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, Rgb555},
    {16, 0xF800, 0x07C0, 0x003E, 0x0001, {2, false, 0xF800, 0x07C0, 0x003E}},
    {16, 0x001F, 0x03E0, 0x7C00, 0x8000, {2, false, 0x001F, 0x03E0, 0x7C00}},
    {16, 0x003E, 0x07C0, 0xF800, 0x0001, {2, false, 0x003E, 0x07C0, 0xF800}},
    {16, 0xF800, 0x07E0, 0x001F, 0, Rgb565},
    {16, 0x001F, 0x07E0, 0xF800, 0, {2, false, 0x001F, 0x07E0, 0xF800}},
    {16, 0x003F, 0x07C0, 0xF800, 0, Rgb565},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, {4, false, 0x00FF0000, 0x0000FF00, 0x000000FF}},
    {32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0, {4, false, 0xFF000000, 0x00FF0000, 0x0000FF00}},
    {32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, {4, false, 0x000000FF, 0x0000FF00, 0x00FF0000}},
    {32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0, {4, false, 0x0000FF00, 0x00FF0000, 0xFF000000}},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, {4, false, 0x00FF0000, 0x0000FF00, 0x000000FF}},
    {32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, {4, false, 0xFF000000, 0x00FF0000, 0x0000FF00}},
    {32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, {4, false, 0x000000FF, 0x0000FF00, 0x00FF0000}},
    {32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, {4, false, 0x0000FF00, 0x00FF0000, 0xFF000000}},
    {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, {4, false, 0x3FF00000, 0x000FFC00, 0x000003FF}},
};

// The layout for a depth (after 1, 2 and 4 bits are widened to 8) and its masks; without masks,
// each depth's default.
std::optional<Layout> LayoutOf(int depth, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    if (red == 0) {
        switch (depth) {
            case 8:
                return Layout{1, true, 0, 0, 0};
            case 12:
                return Rgb444;
            case 15:
                return Rgb555;
            case 16:
                return Rgb565;
            case 24:
                return Layout{3, false, 0x00FF0000, 0x0000FF00, 0x000000FF};
            case 32:
                return Layout{4, false, 0x00FF0000, 0x0000FF00, 0x000000FF};
            default:
                return std::nullopt;
        }
    }
    if (depth == 24) {
        if (red == 0x00FF0000) return Layout{3, false, 0x00FF0000, 0x0000FF00, 0x000000FF};
        if (red == 0x000000FF) return Layout{3, false, 0x000000FF, 0x0000FF00, 0x00FF0000};
        return std::nullopt;
    }
    const int matched = depth == 15 ? 16 : depth;
    for (const KnownMasks& known : KnownBitfields)
        if (known.depth == matched && known.red == red && known.green == green && known.blue == blue &&
            known.alpha == alpha)
            return known.layout;
    return std::nullopt;
}

// A channel widened to 8 bits: fewer bits scaled down to the byte below (31 -> 255, 4 -> 32),
// more bits cut to their top 8.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0xFF;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return value >> (bits - 8);
    return value * 255 / ((1u << bits) - 1);
}

struct Color {
    uint8_t red = 0xFF, green = 0xFF, blue = 0xFF;
};

// The picture as the loader kept it before its colours were read: rows of `pitch` bytes from the
// top, each pixel `bytesPerPixel` bytes.
struct Pixels {
    int width, height;
    size_t pitch;
    std::vector<uint8_t> bytes;
};

// Runs of RLE8 or RLE4 codes, written from the bottom row up; codes that leave the picture write
// nothing. False when the codes end before the end-of-bitmap code.
bool ReadRuns(ByteReader& in, Pixels& pixels, bool rle8) {
    const int64_t pitch = static_cast<int64_t>(pixels.pitch);
    const int64_t end = static_cast<int64_t>(pixels.bytes.size());
    int64_t row = end - pitch, column = 0;
    auto put = [&](uint8_t value) {
        const int64_t spot = row + column++;
        if (spot >= 0 && spot < end) pixels.bytes[static_cast<size_t>(spot)] = value;
    };
    for (;;) {
        uint8_t count = 0, code = 0;
        if (!in.Byte(count)) return false;
        if (count != 0) {
            if (!in.Byte(code)) return false;
            for (int i = 0; i < count; ++i)
                put(rle8 ? code : static_cast<uint8_t>(i % 2 == 0 ? code >> 4 : code & 0x0F));
            continue;
        }
        if (!in.Byte(code)) return false;
        if (code == 0) {  // end of line
            column = 0;
            row -= pitch;
        } else if (code == 1) {  // end of bitmap
            return true;
        } else if (code == 2) {  // delta
            uint8_t right = 0, up = 0;
            if (!in.Byte(right)) return false;
            column += right;
            if (!in.Byte(up)) return false;
            row -= up * pitch;
        } else {  // `code` pixels stored as they are, padded to a whole 16-bit word
            uint8_t byte = 0;
            const int stored = rle8 ? code : (code + 1) / 2;
            for (int i = 0; i < code; ++i) {
                if (rle8 || i % 2 == 0)
                    if (!in.Byte(byte)) return false;
                put(rle8 ? byte : static_cast<uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F));
            }
            if (stored % 2 == 1 && !in.Byte(byte)) return false;
        }
    }
}

}  // namespace

bool DecodeBmp(std::string_view bytes, core::Surface& out) {
    ByteReader in(bytes);
    if (bytes.size() < 2 || bytes.substr(0, 2) != "BM") return false;
    in.Seek(10);
    const uint32_t pixelOffset = in.Le(4);
    const uint32_t infoSize = in.Le(4);
    int32_t width = 0, height = 0;
    int depth = 0;
    uint32_t compression = BiRgb, coloursUsed = 0;
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    if (infoSize == 12) {  // the old core header: unsigned 16-bit sides
        width = static_cast<int32_t>(in.Le(2));
        height = static_cast<int32_t>(in.Le(2));
        in.Le(2);
        depth = static_cast<int>(in.Le(2));
    } else if (infoSize >= 40) {
        width = static_cast<int32_t>(in.Le(4));
        height = static_cast<int32_t>(in.Le(4));
        in.Le(2);
        depth = static_cast<int>(in.Le(2));
        compression = in.Le(4);
        in.Le(4);
        in.Le(4);
        in.Le(4);
        coloursUsed = in.Le(4);
        in.Le(4);
        // 64 bytes is OS/2's second header, whose fields past these are not read. Bit fields follow
        // the 40-byte header or lie within a longer one at the same place.
        if (infoSize != 64 && compression == BiBitfields) {
            red = in.Le(4);
            green = in.Le(4);
            blue = in.Le(4);
            if (infoSize >= 56) alpha = in.Le(4);
        }
        if (in.Position() < 14 + static_cast<uint64_t>(infoSize)) in.Seek(14 + static_cast<uint64_t>(infoSize));
    }
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    const bool topDown = height < 0;
    height = topDown ? -height : height;

    int narrowBits = 0;  // 1, 2 or 4 bits a pixel, widened to a byte
    if (depth == 1 || depth == 2 || depth == 4) {
        narrowBits = depth;
        depth = 8;
    }
    if (compression == BiRgb) {  // the default fields of uncompressed 16, 24 and 32-bit pixels
        if (depth == 15 || depth == 16) std::tie(red, green, blue) = std::tuple{0x7C00u, 0x03E0u, 0x001Fu};
        if (depth == 24 || depth == 32) std::tie(red, green, blue) = std::tuple{0x00FF0000u, 0x0000FF00u, 0x000000FFu};
        if (depth == 32) alpha = 0xFF000000;
    }
    const std::optional<Layout> layout = LayoutOf(depth, red, green, blue, alpha);
    if (!layout) return false;

    // As large a picture as the loader could hold in one allocation of an int's size.
    const uint64_t pitch = (static_cast<uint64_t>(width) * layout->bytesPerPixel + 3) & ~uint64_t{3};
    if (pitch * static_cast<uint64_t>(height) > INT32_MAX) return false;
    Pixels pixels{width, height, (static_cast<size_t>(width) * layout->bytesPerPixel + 3) & ~size_t{3}, {}};
    pixels.bytes.assign(pixels.pitch * static_cast<size_t>(height), 0);

    std::array<Color, 256> palette{};
    // Narrow pixels must index within it; without a palette, within the colours the header counts.
    uint32_t paletteSize = coloursUsed;
    if (layout->indexed) {
        in.Seek(14 + static_cast<uint64_t>(infoSize));
        paletteSize = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
        const int entryBytes = infoSize == 12 ? 3 : 4;
        for (uint32_t i = 0; i < paletteSize; ++i) {
            in.Byte(palette[i].blue);
            in.Byte(palette[i].green);
            in.Byte(palette[i].red);
            uint8_t reserved = 0;
            if (entryBytes == 4) in.Byte(reserved);
        }
    }

    in.Seek(pixelOffset);
    if (compression == BiRle4 || compression == BiRle8) {
        if (!ReadRuns(in, pixels, compression == BiRle8)) return false;
    } else {
        size_t pad = 0;
        if (narrowBits != 0) {
            const size_t stored = (static_cast<size_t>(width) * narrowBits + 7) / 8;
            pad = (4 - stored % 4) % 4;
        }
        for (int i = 0; i < height; ++i) {
            uint8_t* row = pixels.bytes.data() + pixels.pitch * static_cast<size_t>(topDown ? i : height - 1 - i);
            if (narrowBits != 0) {
                uint8_t byte = 0;
                const int perByte = 8 / narrowBits;
                for (int x = 0; x < width; ++x) {
                    if (x % perByte == 0 && !in.Byte(byte)) return false;
                    row[x] = static_cast<uint8_t>(byte >> (8 - narrowBits));
                    if (row[x] >= paletteSize) return false;
                    byte = static_cast<uint8_t>(byte << narrowBits);
                }
                uint8_t skipped = 0;
                for (size_t p = 0; p < pad; ++p) in.Byte(skipped);
            } else {
                if (!in.Bytes(row, pixels.pitch)) return false;
                if (layout->indexed && paletteSize < 256)
                    for (int x = 0; x < width; ++x)
                        if (row[x] >= paletteSize) return false;
            }
        }
    }

    core::Surface picture(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.bytes.data() + pixels.pitch * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* at = row + static_cast<size_t>(x) * layout->bytesPerPixel;
            if (layout->indexed) {
                const Color& colour = palette[*at];
                picture.At(x, y) = colour.red | colour.green << 8 | static_cast<uint32_t>(colour.blue) << 16;
                continue;
            }
            uint32_t value = 0;
            for (int i = 0; i < layout->bytesPerPixel; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
            const uint32_t green = layout->greenInHalves
                                       ? ((value & 0x0700) >> 5) * 255 / 63 + ((value & 0x00E0) >> 5) * 255 / 63
                                       : Channel(value, layout->green);
            picture.At(x, y) = Channel(value, layout->red) | green << 8 | Channel(value, layout->blue) << 16;
        }
    }
    out = std::move(picture);
    return true;
}

}  // namespace lf::platform
