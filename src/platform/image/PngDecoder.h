// PNG pictures through libpng with the transforms SDL2_image applies, shared by the desktop and the
// page so both give the same pixels.
#pragma once
#include <string_view>

#include "core/Surface.h"

namespace lf::platform {

// Decodes the rows straight into a picture of the file's size: 16-bit channels stripped, palettes
// and small grey levels expanded, grey made RGB, alpha dropped. False for a file libpng refuses or
// that ends within its pixel data; `out` is left as it was then.
bool DecodePng(std::string_view bytes, core::Surface& out);

}  // namespace lf::platform
