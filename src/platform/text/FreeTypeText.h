// Text output with FreeType from one font file: monochrome glyphs, sizes in points at 96 dpi.
#pragma once
#include <memory>
#include <string>

#include "platform/Services.h"

namespace lf::platform {

// The pixel em height a 96-dpi desktop gives a font of `points` points: MulDiv(points, 96, 72).
int PointsToPixels(int points);

// The font file a renderer draws with.
struct FontChoice {
    std::string file;
    std::string family;
    int index = 0;
};

// Draws nothing when the file cannot be opened as a font.
std::unique_ptr<TextRenderer> MakeFreeTypeText(const FontChoice& font);

}  // namespace lf::platform
