// Text on the page: the desktop's FreeType renderer with the IPA P Gothic font the page lays in
// its file system, so the page draws the desktop's pixels.
#include <memory>

#include "platform/text/FontText.h"

namespace lf::platform {

// Where app.js (and the replay check) puts the font before the program starts.
constexpr const char* PageFontFile = "/leapforge/fonts/ipagp.ttf";

FontChoice ChooseFont() { return FontChoice{PageFontFile, "IPAPGothic", 0}; }

std::unique_ptr<TextRenderer> MakeFontText() { return MakeFreeTypeText(ChooseFont()); }

}  // namespace lf::platform
