/*
 * Places the picture in the window at a whole-number scale and converts its pixels to DIB words.
 */
#include "platform/win32/WindowPicture.h"

#include <algorithm>

namespace lf::platform {

PicturePlacement FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    PicturePlacement placement;
    if (pictureWidth <= 0 || pictureHeight <= 0) return placement;
    // Integer division rounds down: a 1000 by 800 area and a 320 by 240 picture give factor 3 and
    // offsets 20 and 40.
    placement.factor = std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
    placement.x = (areaWidth - pictureWidth * placement.factor) / 2;
    placement.y = (areaHeight - pictureHeight * placement.factor) / 2;
    return placement;
}

int ClampScale(int scale) { return std::clamp(scale, 1, 8); }

void FillDib(const core::Surface& picture, std::vector<uint32_t>& dib) {
    const std::vector<uint32_t>& pixels = picture.Pixels();
    dib.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), dib.begin(), [](uint32_t color) { return DibWord(color); });
}

}  // namespace lf::platform
