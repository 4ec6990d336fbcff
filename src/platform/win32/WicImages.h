// Tileset images through the Windows Imaging Component: Windows bitmaps, PNG and JPEG decoded by
// WIC and converted to 32-bit BGRA, GIF through our own DecodeGif (GifDecoder.h), as the Linux
// loader does. Only a regular file is read; the header check of ImageHeader.h runs first, and only
// the decoder of the format it found meets the file, so a picture whose header claims more than
// MaxImageSide on a side fails without being decoded. Alpha is dropped: a transparent pixel keeps
// the colour stored for it. Pictures are written through WIC's PNG encoder.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class WicImages : public ImageLoader {
public:
    bool Load(const std::string& path, core::Surface& out) override;
    std::optional<std::string> EncodePng(const core::Surface& picture) override;
};

}  // namespace lf::platform
