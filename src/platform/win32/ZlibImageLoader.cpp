/*
 * Turns image file bytes into surfaces and a surface into PNG bytes. Load reads the file, checks
 * its header against the size bound, and only then hands the bytes to the decoder for the format
 * found. The decoders here work on the byte string alone and share no state, and they answer
 * nothing as soon as a check fails. EncodePng goes the other way, building its chunks with the
 * big-endian helpers.
 */
#include "platform/win32/ZlibImageLoader.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "core/Surface.h"
#include "platform/image/GifDecoder.h"
#include "platform/image/ImageHeader.h"
#include "platform/win32/Win32Files.h"

namespace lf::platform {

namespace {

// Starts at the highest byte and shifts down to the lowest. The caller must have checked that the
// range lies inside b; the unsigned cast keeps bytes from 0x80 up from being sign-extended.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

uint32_t Be32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Our colour values hold red in the lowest byte.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

void AppendBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift & 0xFF));
}

// The type must have four characters. The CRC covers type and data but not the length, which is
// why both are joined in body first.
void AppendChunk(std::string& out, const char* type, const std::string& data) {
    AppendBe32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    AppendBe32(out, static_cast<uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The caller must know the exact output size. A stream that yields less gives nothing; output
// beyond expected is dropped, since a full buffer is what counts.
std::optional<std::string> Inflate(const std::string& compressed, size_t expected) {
    std::string out(expected, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    const bool whole = (rc == Z_STREAM_END || rc == Z_BUF_ERROR || rc == Z_OK) && stream.avail_out == 0;
    // Runs before either return, so zlib's state is released on failure too.
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return out;
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a=10, b=20, c=12 the
// estimate is 18, the distances are 8, 2 and 6, and b wins.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::optional<core::Surface> DecodeBmp(const std::string& bytes) {
    // 54 bytes are the 14-byte file header and the smallest info header accepted, so the fixed
    // offsets read below exist.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return std::nullopt;
    const uint32_t offset = Le(bytes, 10, 4), headerSize = Le(bytes, 14, 4);
    if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > bytes.size()) return std::nullopt;
    const int32_t width = static_cast<int32_t>(Le(bytes, 18, 4)), rawHeight = static_cast<int32_t>(Le(bytes, 22, 4));
    const uint32_t bits = Le(bytes, 28, 2), compression = Le(bytes, 30, 4);
    // A negative height marks rows stored top down. INT32_MIN is refused because it can't be
    // negated in 32 bits.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return std::nullopt;
    if (compression != 0 && !(compression == 3 && bits == 32)) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    // The offset is tested first so that the subtraction can't wrap; dividing by the stride avoids
    // a product with the height that could overflow.
    if (offset > bytes.size() || (bytes.size() - offset) / stride < static_cast<size_t>(height)) return std::nullopt;
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        uint32_t colors = Le(bytes, 46, 4);
        // Zero stands for a full palette, and a larger count is cut to what an index of this depth
        // can reach.
        if (colors == 0 || colors > (1u << bits)) colors = 1u << bits;
        const size_t at = 14 + headerSize;
        // The palette must end before the pixels start. As offset is already known to lie within
        // the file, this also bounds the entry reads below.
        if (at + colors * 4 > offset) return std::nullopt;
        for (uint32_t i = 0; i < colors; ++i) {
            const size_t p = at + i * 4;
            palette.push_back(Rgb(static_cast<unsigned char>(bytes[p + 2]), static_cast<unsigned char>(bytes[p + 1]),
                                  static_cast<unsigned char>(bytes[p])));
        }
    }
    core::Surface out;
    out.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                const unsigned byte = static_cast<unsigned char>(bytes[row + bit / 8]);
                // The leftmost pixel sits in the highest bits. At 4 bits, x=3 starts at bit 12, so
                // byte 1 is shifted by 0 and its low half is the index.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette becomes black here, whereas DecodePng refuses the
                // picture.
                out.At(x, y) = index < palette.size() ? palette[index] : 0;
            } else {
                const size_t p = row + static_cast<size_t>(x) * (bits / 8);
                out.At(x, y) = Rgb(static_cast<unsigned char>(bytes[p + 2]), static_cast<unsigned char>(bytes[p + 1]),
                                   static_cast<unsigned char>(bytes[p]));
            }
        }
    }
    return out;
}

std::optional<core::Surface> DecodePng(const std::string& bytes) {
    // 33 bytes are the 8-byte signature and a complete IHDR chunk of 25.
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0;
    std::string data;
    std::vector<uint32_t> palette;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = Be32(bytes, at);
        // The 12 bytes are length, type and CRC; the loop condition keeps this subtraction from
        // wrapping. The CRC is stepped over, not compared.
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::string type = bytes.substr(at + 4, 4);
        const std::string body = bytes.substr(at + 8, length);
        at += 12 + static_cast<size_t>(length);
        if (type == "IHDR" && body.size() >= 13) {
            width = Be32(body, 0);
            height = Be32(body, 4);
            depth = static_cast<unsigned char>(body[8]);
            colorType = static_cast<unsigned char>(body[9]);
            if (body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;  // no interlace
        } else if (type == "PLTE") {
            for (size_t i = 0; i + 2 < body.size(); i += 3)
                palette.push_back(Rgb(static_cast<unsigned char>(body[i]), static_cast<unsigned char>(body[i + 1]),
                                      static_cast<unsigned char>(body[i + 2])));
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they must be joined in file order
            // before inflating.
            data += body;
        } else if (type == "IEND") {
            break;
        }
    }
    const int channels = colorType == 0   ? 1
                         : colorType == 2 ? 3
                         : colorType == 3 ? 1
                         : colorType == 4 ? 2
                         : colorType == 6 ? 4
                                          : 0;
    // Without an IHDR chunk the width is still zero and the picture ends here. The side limit also
    // has to come before the buffers are sized.
    if (channels == 0 || width == 0 || height == 0 || width > MaxImageSide || height > MaxImageSide)
        return std::nullopt;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return std::nullopt;
    if (depth < 8 && channels != 1) return std::nullopt;
    // Distance in bytes to the left neighbour for the filters: 3 for 8-bit RGB, and 1 where
    // several pixels share a byte.
    const size_t pixelBytes = std::max<size_t>(1, static_cast<size_t>(channels) * depth / 8);
    const size_t stride = (static_cast<size_t>(width) * channels * depth + 7) / 8;
    // Each row carries one filter byte ahead of its pixels, hence stride + 1.
    std::optional<std::string> raw = Inflate(data, (stride + 1) * height);
    if (!raw) return std::nullopt;
    // The first row has no row above, and the filters count that one as zeros.
    std::vector<unsigned char> previous(stride, 0), line(stride);
    core::Surface out;
    out.Resize(static_cast<int>(width), static_cast<int>(height));
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(raw->data()) + (stride + 1) * y;
        const int filter = in[0];
        for (size_t i = 0; i < stride; ++i) {
            // a is the byte to the left, b the one above and c the one above left, all already
            // unfiltered; left of the row they count as zero.
            const int a = i >= pixelBytes ? line[i - pixelBytes] : 0, b = previous[i],
                      c = i >= pixelBytes ? previous[i - pixelBytes] : 0;
            int predictor = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predictor = a;
                    break;
                case 2:
                    predictor = b;
                    break;
                case 3:
                    predictor = (a + b) / 2;
                    break;
                case 4:
                    predictor = Paeth(a, b, c);
                    break;
                default:
                    return std::nullopt;
            }
            // The sum wraps at 256, as the filters require: 250 plus a predictor of 10 gives 4.
            line[i] = static_cast<unsigned char>(in[1 + i] + predictor);
        }
        for (uint32_t x = 0; x < width; ++x) {
            auto sample = [&](int channel) -> uint32_t {
                // 16-bit samples are big-endian, so the first byte is the high one and the low one
                // is dropped.
                if (depth == 16) return line[(static_cast<size_t>(x) * channels + channel) * 2];
                if (depth == 8) return line[static_cast<size_t>(x) * channels + channel];
                const size_t bit = static_cast<size_t>(x) * depth;
                const uint32_t value = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                // Grey levels are stretched to 0 to 255, so value 2 at depth 2 becomes 2 * 255 / 3
                // = 170. Palette indices must stay as they are.
                return colorType == 3 ? value : value * 255 / ((1u << depth) - 1);
            };
            uint32_t color = 0;
            if (colorType == 3) {
                const uint32_t index = sample(0);
                if (index >= palette.size()) return std::nullopt;
                color = palette[index];
            } else if (channels <= 2) {
                // Grey fills all three colours; an alpha channel, here or in the RGB branch, is
                // not read.
                color = Rgb(sample(0), sample(0), sample(0));
            } else {
                color = Rgb(sample(0), sample(1), sample(2));
            }
            out.At(static_cast<int>(x), static_cast<int>(y)) = color;
        }
        previous = line;
    }
    return out;
}

// The surface in out is replaced only after a full decode, so a failed load leaves it as it was.
bool ZlibImageLoader::Load(const std::string& path, core::Surface& out) {
    const std::optional<std::string> bytes = Win32Files().ReadFile(path);
    if (!bytes) return false;
    const std::optional<ImageHeader> header = ReadImageHeader(*bytes);
    if (!header || !WithinImageBound(*header)) return false;
    std::optional<core::Surface> picture;
    switch (header->format) {
        case ImageFormat::Bmp:
            picture = DecodeBmp(*bytes);
            break;
        case ImageFormat::Png:
            picture = DecodePng(*bytes);
            break;
        case ImageFormat::Gif:
            picture = DecodeGif(*bytes);
            break;
        case ImageFormat::Jpeg:
            // No decoder runs, so picture stays empty and Load returns false.
            break;
    }
    if (!picture) return false;
    out = std::move(*picture);
    return true;
}

std::optional<std::string> ZlibImageLoader::EncodePng(const core::Surface& picture) {
    const int width = picture.Width(), height = picture.Height();
    if (width <= 0 || height <= 0) return std::nullopt;
    std::string raw;
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t color = picture.At(x, y);
            raw.push_back(static_cast<char>(color & 0xFF));
            raw.push_back(static_cast<char>(color >> 8 & 0xFF));
            raw.push_back(static_cast<char>(color >> 16 & 0xFF));
        }
    }
    // compress2 needs room for the worst case and then stores the real length in size, to which
    // the buffer is cut afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    compressed.resize(size);
    std::string header;
    AppendBe32(header, static_cast<uint32_t>(width));
    AppendBe32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace lf::platform
