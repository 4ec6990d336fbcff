/*
 * Measures text by drawing it on a scratch surface and looking for the rightmost pixel set, then
 * uses that width to break lines or to shorten a text from the front. Each measurement draws the
 * text anew, so wrapping redraws the growing line for every character added.
 */
#include "core/TextLayout.h"

#include "core/CodePage.h"
#include "core/Surface.h"

namespace lf::core {

int TextWidth(platform::TextRenderer& text, const std::string& ansi, int pointSize) {
    if (ansi.empty()) return 0;
    int height = pointSize * 3 + 8;
    // Sized from the byte count: 3 bytes at size 10 get 3 * 24 + 8 = 80 columns.
    Surface scratch(static_cast<int>(ansi.size()) * (pointSize * 2 + 4) + 8, height, 0);
    text.DrawText(scratch, 0, 0, pointSize, 1, ansi);
    int right = 0;
    // Each row is scanned leftwards only as far as the best column so far, since nothing before it
    // can widen the result.
    for (int y = 0; y < scratch.Height(); ++y)
        for (int x = scratch.Width() - 1; x >= right; --x)
            if (scratch.At(x, y) != 0) {
                right = x + 1;
                break;
            }
    return right;
}

std::vector<std::string> WrapText(platform::TextRenderer& text, const std::string& ansi, int pointSize, int maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& c : AnsiCharacters(ansi)) {
        if (c == "\r") continue;
        if (c == "\n") {
            lines.push_back(line);
            line.clear();
        } else if (!line.empty() && TextWidth(text, line + c, pointSize) > maxWidth) {
            lines.push_back(line);
            // The character that did not fit opens the next line. An empty line takes any
            // character, so one wider than maxWidth still gets placed.
            line = c == " " ? std::string() : c;  // a blank at the break is dropped
        } else {
            line += c;
        }
    }
    // Added even when empty: an empty text gives one empty line.
    lines.push_back(line);
    return lines;
}

std::string FitFromEnd(platform::TextRenderer* text, const std::string& ansi, int pointSize, int width) {
    if (!text || TextWidth(*text, ansi, pointSize) <= width) return ansi;
    std::vector<std::string> chars = AnsiCharacters(ansi);
    for (size_t skip = 1; skip < chars.size(); ++skip) {
        std::string tail = "...";
        for (size_t i = skip; i < chars.size(); ++i) tail += chars[i];
        if (TextWidth(*text, tail, pointSize) <= width) return tail;
    }
    // Returned even if the dots alone are wider than width.
    return "...";
}

}  // namespace lf::core
