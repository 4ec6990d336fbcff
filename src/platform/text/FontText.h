// Text output with FreeType through fontconfig: monochrome glyphs, sizes in points at 96 dpi.
#pragma once
#include <memory>

#include "platform/Services.h"

namespace lf::platform {

std::unique_ptr<TextRenderer> MakeFontText();

}  // namespace lf::platform
