// PNG files written through libpng: RGB, 8 bits a channel, unfiltered choice left to libpng. The
// Windows build and the page write their pictures so.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Surface.h"
#include "platform/NativeServices.h"
#include "platform/image/ImageFileLoader.h"

namespace lf::platform {

ImageFileLoader::ImageFileLoader() : files_(MakeNativeFiles()) {}
ImageFileLoader::~ImageFileLoader() = default;

namespace {

// What png_set_write_fn hands back through the io pointer: the whole encoded file, gathered in
// memory.
struct PngOutput {
    std::string bytes;
};

// libpng delivers the file in pieces of its own choosing, so each is appended after the last.
void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

// Memory has nothing to flush, but a null here would make libpng fall back to its own flush, which
// treats the io pointer as a FILE.
void FlushPng(png_structp) {}

}  // namespace

std::optional<std::string> ImageFileLoader::EncodePng(const core::Surface& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    // Both buffers are made before the jump point, so a jump back finds them alive and the return
    // frees them.
    PngOutput output;
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 3);
    // With no error handler given, libpng's own one jumps here; a picture without width or height
    // ends here too, as png_set_IHDR refuses it.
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
            // Red is the lowest byte: 0x00332211 gives 0x11, 0x22, 0x33, and the top byte is
            // dropped.
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(pixel);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::move(output.bytes);
}

}  // namespace lf::platform
