// Measuring and fitting ANSI text as a text renderer draws it.
#pragma once
#include <string>
#include <vector>

#include "platform/Services.h"

namespace lf::core {

// Width in pixels of the drawn text (its rightmost glyph pixel + 1), 0 for nothing drawn.
int TextWidth(platform::TextRenderer& text, const std::string& ansi, int pointSize);
// Splits ANSI text into lines of at most maxWidth pixels at `pointSize` (at line ends, and between
// any two characters when a line is too long; a double-byte character is never split).
std::vector<std::string> WrapText(platform::TextRenderer& text, const std::string& ansi, int pointSize, int maxWidth);
// The last characters of a text that fit `width` pixels, with "..." in front when cut; the text
// itself without a renderer.
// A text placed on a line: the pen's start and the characters it draws.
struct PlacedText {
    int x = 0;
    std::string ansi;
    bool operator==(const PlacedText&) const = default;
};
// The characters of `placed` whose glyphs can reach the columns [0, width) at `pointSize`, with the
// pen's start moved past the ones left out, so drawing it colours the very pixels the whole text
// does there. The whole text when the renderer cannot tell each character's advance.
PlacedText VisiblePart(platform::TextRenderer& text, const PlacedText& placed, int pointSize, int width);
std::string FitFromEnd(platform::TextRenderer* text, const std::string& ansi, int pointSize, int width);

}  // namespace lf::core
