// Text output with FreeType through fontconfig: monochrome glyphs, sizes in points at 96 dpi.
#pragma once
#include <memory>
#include <string>

#include "platform/Services.h"

namespace lf::platform {

// The pixel em height a 96-dpi desktop gives a font of `points` points: MulDiv(points, 96, 72).
int PointsToPixels(int points);

// Which font file the renderer uses (for the report of a run and for tests).
struct FontChoice {
    std::string file;
    std::string family;
    int index = 0;
};

// "IPAPGothic", else "IPAGothic", else any font covering Japanese, else any font at all.
// Empty file when fontconfig finds nothing.
FontChoice ChooseFont();

std::unique_ptr<TextRenderer> MakeFontText();

}  // namespace lf::platform
