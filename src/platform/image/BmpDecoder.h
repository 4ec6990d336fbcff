// Windows bitmaps decoded by our own reader, shared by every build so a bitmap gives the same
// pixels everywhere: the pixels and the refusals the desktop had from SDL2's bitmap loader.
#pragma once
#include <string_view>

#include "core/Surface.h"

namespace lf::platform {

// Decodes 1, 2, 4, 8, 12, 15, 16, 24 and 32-bit bitmaps, RLE4 and RLE8, bottom-up and top-down,
// with the bit fields of the layouts listed in BmpDecoder.cpp, into a picture of the file's size;
// alpha is dropped. False for a file that is refused: a layout with no known bit fields, a size of
// zero, pixel rows or runs cut short, an index past an uncompressed picture's palette. `out` is
// left as it was then.
bool DecodeBmp(std::string_view bytes, core::Surface& out);

}  // namespace lf::platform
