// Tileset images in the page, behind the desktop's ImageFileLoader interface: PNG and GIF through
// the desktop's decoders (PngDecoder.h, GifDecoder.h), Windows bitmaps and JPEG through the
// browser's decoder (createImageBitmap, awaited; not available under node).
#include <emscripten.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/Surface.h"
#include "platform/image/GifDecoder.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/image/ImageHeader.h"
#include "platform/image/PngDecoder.h"
#include "platform/posix/PosixFiles.h"

namespace lf::platform {

// Nothing to set up or tear down by hand here: Load makes its own file reader on each call, and
// EncodePng frees its libpng structures before it returns.
ImageFileLoader::ImageFileLoader() = default;
ImageFileLoader::~ImageFileLoader() = default;

namespace {

// The browser decodes the bytes without colour management or premultiplication; the RGBA pixels
// come back malloc'd as [width, height, pixels...] in 32-bit words, or null when it cannot.
// clang-format off
EM_ASYNC_JS(uint32_t*, lf_web_decode_image, (const uint8_t* bytes, int size), {
    if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas !== 'function') return 0;
    try {
        // slice copies exactly `size` bytes out of the program's memory, so the blob does not
        // depend on that memory during the await.
        const blob = new Blob([HEAPU8.slice(bytes, bytes + size)]);
        const bitmap = await createImageBitmap(blob, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        // The first 8 bytes are the two size words. pixels.length counts bytes, four a pixel, so a
        // 32 by 32 picture takes 8 + 4096 = 4104. The C++ caller owns the block.
        const out = _malloc(8 + pixels.length);
        // `out` is a byte address but HEAPU32 counts words: for address 4096 the width goes to
        // word 1024, the height to word 1025 and the pixels start at byte 4104.
        HEAPU32[out >> 2] = bitmap.width;
        HEAPU32[(out >> 2) + 1] = bitmap.height;
        HEAPU8.set(pixels, out + 8);
        bitmap.close();
        return out;
    } catch (error) {
        // A rejected decode ends here as null, so the awaiting C++ call sees an ordinary failure
        // and no JavaScript exception.
        return 0;
    }
});
// clang-format on

bool DecodeInBrowser(const std::string& bytes, core::Surface& out) {
    uint32_t* decoded =
        lf_web_decode_image(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    // On failure `out` keeps what it held, as it is resized only below.
    if (!decoded) return false;
    const int width = static_cast<int>(decoded[0]), height = static_cast<int>(decoded[1]);
    out.Resize(width, height);
    // Steps over the two size words. The mask then clears alpha: bytes 10 20 30 FF read as
    // 0xFF302010 and are stored as 0x00302010.
    const uint32_t* in = decoded + 2;
    // RGBA bytes read as a little-endian word hold red lowest, as our colours do.
    for (uint32_t& pixel : out.Pixels()) pixel = *in++ & 0x00FFFFFFu;
    // Pairs with the _malloc in the script, on the same heap.
    std::free(decoded);
    return true;
}

struct PngOutput {
    std::string bytes;
};

// libpng calls this for each piece of output, in file order, so appending builds the whole file.
// The I/O pointer is the one given to png_set_write_fn.
void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

// The bytes are already in the string, so there is nothing to flush.
void FlushPng(png_structp) {}

}  // namespace

// The measured header picks the decoder. False means the file could not be measured or its decoder
// refused it; a GIF replaces `out` only once it has decoded.
bool ImageFileLoader::Load(const std::string& path, core::Surface& out) {
    PosixFiles files;
    std::optional<MeasuredImage> measured = ReadMeasuredImage(files, path);
    if (!measured) return false;
    const ImageHeader& header = measured->header;
    const std::string& bytes = measured->bytes;
    switch (header.format) {
        case ImageFormat::Gif: {
            std::optional<core::Surface> picture = DecodeGif(bytes);
            if (!picture) return false;
            out = std::move(*picture);
            return true;
        }
        case ImageFormat::Png:
            return DecodePng(bytes, out);
        case ImageFormat::Bmp:
        case ImageFormat::Jpeg:
            return DecodeInBrowser(bytes, out);
    }
    return false;
}

// Writes 8-bit RGB without alpha, one row at a time, into memory. Any libpng error gives nullopt.
std::optional<std::string> ImageFileLoader::EncodePng(const core::Surface& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngOutput output;
    // `output` and `row` are built before setjmp on purpose: an error jumps back to that point,
    // and objects constructed after it would be skipped without their destructors.
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 3);
    // setjmp returns 0 at first; a later libpng error returns here with a nonzero value, and this
    // branch frees what was made. Without an info struct setjmp is not reached.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::nullopt;
    }
    png_set_write_fn(png, &output, WritePngBytes, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()), static_cast<png_uint_32>(picture.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const uint32_t pixel = picture.At(x, y);
            // Red is the lowest byte, so 0x00302010 is written as 10 20 30.
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(pixel);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A member of a local is not moved implicitly, so without std::move the whole file would be
    // copied.
    return std::move(output.bytes);
}

}  // namespace lf::platform
