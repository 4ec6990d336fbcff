// The look shared by the message box and the file chooser pictures: colours, text size and the
// filled and outlined rectangles they are made of.
#pragma once
#include <cstdint>
#include <string>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::core::dialog {

constexpr uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}
constexpr uint32_t Black = Rgb(0, 0, 0);
constexpr uint32_t White = Rgb(255, 255, 255);
constexpr uint32_t Face = Rgb(236, 236, 236);
constexpr uint32_t Edge = Rgb(96, 96, 96);
constexpr uint32_t TitleBar = Rgb(40, 70, 150);
constexpr uint32_t Highlight = Rgb(50, 100, 200);
constexpr int TextPoints = 9;
constexpr int LineHeight = 14;

void Fill(Surface& s, int x, int y, int w, int h, uint32_t color);
void Frame(Surface& s, int x, int y, int w, int h, uint32_t color);
// ANSI text at TextPoints; nothing without a text renderer.
void Text(platform::TextRenderer* text, Surface& s, int x, int y, uint32_t color, const std::string& ansi);

}  // namespace lf::core::dialog
