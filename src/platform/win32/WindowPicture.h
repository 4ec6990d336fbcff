// How the window lays out and hands over the picture: the largest whole factor that fits the
// client area, centred on black, and the pixel words of the DIB it draws from. Plain arithmetic,
// so it is tested without a window.
#pragma once
#include <cstdint>
#include <vector>

#include "core/Surface.h"

namespace lf::platform {

struct PicturePlacement {
    int x = 0;
    int y = 0;
    int factor = 1;
};

// Never below factor 1: a client area smaller than the picture shows its middle, at a negative offset.
PicturePlacement FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The scale of the window at start, 1 to 8.
int ClampScale(int scale);

// A colour value (red in the low byte) as a 32-bit DIB word (blue in the low byte).
constexpr uint32_t DibWord(uint32_t color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// The picture's rows top down, as a top-down 32-bit DIB holds them.
void FillDib(const core::Surface& picture, std::vector<uint32_t>& dib);

}  // namespace lf::platform
