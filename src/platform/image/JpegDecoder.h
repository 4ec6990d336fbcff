// JPEG pictures through libjpeg with the settings SDL2_image used (RGB output, or CMYK bytes read
// as SDL_image's BGRA surface), decoded straight into the picture, with a bound on the scans.
#pragma once
#include <string_view>

#include "core/Surface.h"

namespace lf::platform {

// The most scans a picture may have. An encoder's progressive scripts use 6 to 10 scans, and even
// one that splits every coefficient band and bit plane stays well under 100; each scan costs a pass
// over the whole picture, so a file that repeats one (110 KB held 11000 of them, over a minute of
// decoding) is refused here. libjpeg-turbo's tools stop at 500.
inline constexpr int MaxJpegScans = 100;

// False for a file libjpeg refuses, one of more than MaxJpegScans scans, or one whose colour space
// cannot be made RGB; `out` is left as it was then. Data that ends early keeps what was decoded
// before it, as SDL_image kept it.
bool DecodeJpeg(std::string_view bytes, core::Surface& out);

}  // namespace lf::platform
