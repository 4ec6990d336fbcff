// Tileset images: Windows bitmaps through DecodeBmp (BmpDecoder.h), PNG through DecodePng (PngDecoder.h), JPEG
// through DecodeJpeg (JpegDecoder.h), GIF through DecodeGif (GifDecoder.h), each decoded into the
// picture's own pixels; no window is needed. Only a regular file is read, and a picture whose header
// claims more than MaxImageSide on a side or more than its file's decoding budget fails without
// being decoded (ImageHeader.h).
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class ImageFileLoader : public ImageLoader {
public:
    ImageFileLoader();
    ~ImageFileLoader() override;
    bool Load(const std::string& path, core::Surface& out) override;
    std::optional<std::string> EncodePng(const core::Surface& picture) override;
};

}  // namespace lf::platform
