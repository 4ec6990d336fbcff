/*
 * Draws filled and outlined rectangles pixel by pixel and hands text to the renderer, if there is
 * one.
 */
#include "core/DialogLook.h"

namespace lf::core::dialog {

void Fill(Surface& s, int x, int y, int w, int h, uint32_t color) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) s.Set(col, row, color);
}

void Frame(Surface& s, int x, int y, int w, int h, uint32_t color) {
    Fill(s, x, y, w, 1, color);
    // The edges lie inside the rectangle: y = 48 and h = 172 put the bottom one on row 219.
    Fill(s, x, y + h - 1, w, 1, color);
    Fill(s, x, y, 1, h, color);
    Fill(s, x + w - 1, y, 1, h, color);
}

void Text(platform::TextRenderer* text, Surface& s, int x, int y, uint32_t color, const std::string& ansi) {
    if (text) text->DrawText(s, x, y, TextPoints, color, ansi);
}

}  // namespace lf::core::dialog
