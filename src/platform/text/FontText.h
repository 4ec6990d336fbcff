// The program's text output: FreeType with the font the platform chooses (fontconfig on the
// desktop, the page's own font file on the web).
#pragma once
#include <memory>

#include "platform/Services.h"
#include "platform/text/FreeTypeText.h"

namespace lf::platform {

// "IPAPGothic", else "IPAGothic", else any font covering Japanese, else any font at all.
// Empty file when nothing is found.
FontChoice ChooseFont();

std::unique_ptr<TextRenderer> MakeFontText();

}  // namespace lf::platform
