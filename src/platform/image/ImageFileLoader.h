// Tileset images, the same in every build: Windows bitmaps through DecodeBmp (BmpDecoder.h), PNG
// through DecodePng (PngDecoder.h), JPEG through DecodeJpeg (JpegDecoder.h), GIF through DecodeGif
// (GifDecoder.h), each decoded into the picture's own pixels; no window is needed. Only a regular file is read, and a
// picture whose header claims more than MaxImageSide on a side or more than its file's decoding budget fails without
// being decoded (ImageHeader.h).
#pragma once
#include <memory>

#include "platform/Files.h"
#include "platform/Services.h"

namespace lf::platform {

class ImageFileLoader : public ImageLoader {
public:
    ImageFileLoader();
    ~ImageFileLoader() override;
    bool Load(const std::string& path, core::Surface& out) override;
    // Written through SDL2_image on Linux (SdlPngWriter.cpp), libpng on Windows and in the page
    // (LibpngWriter.cpp).
    std::optional<std::string> EncodePng(const core::Surface& picture) override;

private:
    std::unique_ptr<FileSystem> files_;  // the build's own (MakeNativeFiles)
};

}  // namespace lf::platform
