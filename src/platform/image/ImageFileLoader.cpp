#include "platform/image/ImageFileLoader.h"

#include <utility>

#include "core/Surface.h"
#include "platform/NativeServices.h"
#include "platform/image/BmpDecoder.h"
#include "platform/image/GifDecoder.h"
#include "platform/image/ImageHeader.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngDecoder.h"

namespace lf::platform {

bool ImageFileLoader::Load(const std::string& path, core::Surface& out) {
    std::optional<MeasuredImage> measured = ReadMeasuredImage(*files_, path);
    if (!measured) return false;
    const std::string& bytes = measured->bytes;
    // Only the decoder of the format whose header was read runs, so no other one (nor a guess from
    // the file's name) meets a picture that was not measured.
    switch (measured->header.format) {
        case ImageFormat::Bmp:
            return DecodeBmp(bytes, out);
        case ImageFormat::Png:
            return DecodePng(bytes, out);
        case ImageFormat::Gif: {
            std::optional<core::Surface> picture = DecodeGif(bytes);
            if (!picture) return false;
            out = std::move(*picture);
            return true;
        }
        case ImageFormat::Jpeg:
            return DecodeJpeg(bytes, out);
    }
    return false;
}

}  // namespace lf::platform
