#include "platform/image/PngDecoder.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace lf::platform {

namespace {

// The rows are read as R, G, B, filler bytes into 32-bit words that hold red lowest.
static_assert(std::endian::native == std::endian::little);

struct PngSource {
    std::string_view bytes;
    size_t position = 0;
};

void ReadPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->position < length) png_error(png, "truncated");
    std::memcpy(data, source->bytes.data() + source->position, length);
    source->position += length;
}

}  // namespace

bool DecodePng(std::string_view bytes, core::Surface& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Declared before the jump point: libpng's errors come back here with them alive.
    PngSource source{bytes};
    core::Surface picture;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    picture.Resize(static_cast<int>(width), static_cast<int>(height));
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture.Pixels().data() + static_cast<size_t>(y) * width);
    png_read_image(png, rows.data());
    // Nothing after the pixel data is read, as SDL_image read nothing: a file without its IEND loads.
    png_destroy_read_struct(&png, &info, nullptr);
    for (uint32_t& pixel : picture.Pixels()) pixel &= 0x00FFFFFFu;
    out = std::move(picture);
    return true;
}

}  // namespace lf::platform
