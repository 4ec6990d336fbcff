#include "platform/image/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
//
#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <utility>

namespace lf::platform {

namespace {

// Rows are written as bytes into 32-bit words that hold red lowest.
static_assert(std::endian::native == std::endian::little);

struct Decoding {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf failed;
};

Decoding& DecodingOf(j_common_ptr info) { return *reinterpret_cast<Decoding*>(info->client_data); }

[[noreturn]] void Fail(j_common_ptr info) { std::longjmp(DecodingOf(info).failed, 1); }

// Warnings (data cut short, a bogus progression) go unsaid; decoding goes on as SDL_image let it.
void Unsaid(j_common_ptr) {}

// Called at every row of MCUs while the scans are read, so a file of endless scans stops early.
void StopPastScanLimit(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxJpegScans) Fail(info);
}

// SDL_image's CMYK surface was BGRA32: C, M, Y as blue, green and red (K as the dropped alpha).
void CmykRowToColours(uint32_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const uint32_t bytes = row[x];
        row[x] = (bytes >> 16 & 0xFF) | (bytes & 0xFF00) | (bytes & 0xFF) << 16;
    }
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, core::Surface& out) {
    // Declared before the jump point: libjpeg's errors come back here with them alive.
    Decoding decoding{};
    jpeg_decompress_struct info{};
    core::Surface picture;
    info.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = Fail;
    decoding.errors.output_message = Unsaid;
    decoding.progress.progress_monitor = StopPastScanLimit;
    info.client_data = &decoding;
    if (setjmp(decoding.failed)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &decoding.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.num_components == 4;
    // RGBX is RGB's conversion with a filler byte, so each row lands in the picture's own words.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    info.quantize_colors = FALSE;
    // A progressive file's scans are all read here, before the picture takes any memory.
    jpeg_start_decompress(&info);
    picture.Resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        uint32_t* row = picture.Pixels().data() + static_cast<size_t>(info.output_scanline) * info.output_width;
        JSAMPROW rows[] = {reinterpret_cast<JSAMPROW>(row)};
        jpeg_read_scanlines(&info, rows, 1);
        if (cmyk)
            CmykRowToColours(row, picture.Width());
        else
            for (int x = 0; x < picture.Width(); ++x) row[x] &= 0x00FFFFFFu;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out = std::move(picture);
    return true;
}

}  // namespace lf::platform
