/*
 * Paints a message box into a copy of the background and returns it with the button's rectangle.
 * The message is wrapped first, because the number of lines sets the height, and the height sets
 * where the box and its button lie. Painting then runs from back to front, so later fills and
 * texts cover earlier ones.
 */
#include "core/MessageBoxPicture.h"

#include <algorithm>
#include <vector>

#include "core/DialogLook.h"
#include "core/TextLayout.h"

namespace lf::core {

namespace {

using namespace dialog;

// A 24 x 24 sign: a yellow triangle with "!" for warnings, a blue disc with "i" for information.
void DrawSign(Surface& s, int x, int y, platform::BoxIcon icon) {
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 24; ++col) {
            if (icon == platform::BoxIcon::Warning) {
                // Row 1 gives half 1, so only columns 11 and 12 are set; row 22 gives half 12, all
                // 24 columns.
                int half = row / 2 + 1;  // the triangle widens downwards from the apex at col 11.5
                int dist = col < 12 ? 11 - col : col - 12;
                if (row >= 1 && row <= 22 && dist < half)
                    s.Set(x + col, y + row, dist >= half - 1 || row == 22 ? Black : Rgb(250, 200, 0));
            } else {
                // Doubled coordinates keep the centre at 11.5 in whole numbers: column 0 gives
                // -23, column 23 gives 23.
                int dx = 2 * col - 23, dy = 2 * row - 23;
                if (dx * dx + dy * dy <= 23 * 23) s.Set(x + col, y + row, Rgb(30, 90, 200));
            }
        }
    }
    uint32_t mark = icon == platform::BoxIcon::Warning ? Black : White;
    if (icon == platform::BoxIcon::Warning) {
        Fill(s, x + 11, y + 8, 2, 8, mark);
        Fill(s, x + 11, y + 18, 2, 2, mark);
    } else {
        Fill(s, x + 11, y + 5, 2, 2, mark);
        Fill(s, x + 11, y + 9, 2, 10, mark);
    }
}

}  // namespace

MessageBoxPicture DrawMessageBox(const Surface& background, platform::TextRenderer* text, const std::string& caption,
                                 const std::string& message, platform::BoxIcon icon) {
    MessageBoxPicture box{background, {}};
    Surface& s = box.picture;
    if (s.Width() == 0) s.Resize(224, 224);
    // The shift halves all channels at once; the mask drops the bit each one would pass to its
    // lower neighbour.
    for (uint32_t& pixel : s.Pixels()) pixel = (pixel >> 1) & 0x7F7F7F;  // dim what lies behind

    const int width = std::min(208, s.Width());
    // The 48 is the 40 pixels left of the text, where the sign stands, plus 8 at its right.
    std::vector<std::string> lines =
        text ? WrapText(*text, message, TextPoints, width - 48) : std::vector<std::string>{message};
    // At least the sign's 24 rows, with 8 above and 8 below.
    const int bodyHeight = std::max(24, static_cast<int>(lines.size()) * LineHeight) + 16;
    const int height = 18 + bodyHeight + 26;
    const int x = (s.Width() - width) / 2;
    const int y = std::max(0, (s.Height() - height) / 2);

    Fill(s, x, y, width, height, Face);
    Frame(s, x, y, width, height, Edge);
    Fill(s, x + 1, y + 1, width - 2, 17, TitleBar);
    Text(text, s, x + 5, y + 3, White, FitFromEnd(text, caption, TextPoints, width - 10));
    DrawSign(s, x + 8, y + 18 + 8, icon);
    for (size_t i = 0; i < lines.size(); ++i)
        Text(text, s, x + 40, y + 18 + 8 + static_cast<int>(i) * LineHeight, Black, lines[i]);

    PictureRect& ok = box.okButton;
    ok.w = 52;
    ok.h = 18;
    ok.x = x + (width - ok.w) / 2;
    ok.y = y + height - 22;
    Fill(s, ok.x, ok.y, ok.w, ok.h, White);
    Frame(s, ok.x, ok.y, ok.w, ok.h, Black);
    Frame(s, ok.x + 1, ok.y + 1, ok.w - 2, ok.h - 2, Highlight);
    int okWidth = text ? TextWidth(*text, "OK", TextPoints) : 0;
    Text(text, s, ok.x + (ok.w - okWidth) / 2, ok.y + 3, Black, "OK");
    return box;
}

}  // namespace lf::core
