/*
 * Checks the arithmetic that brings the picture to a window: where it is placed and how far
 * enlarged, the limits of the start scale, and the conversion of its pixels for a DIB. It needs no
 * window, since sizes and small surfaces go in and plain numbers come out.
 */
#include <gtest/gtest.h>

#include "platform/win32/WindowPicture.h"

namespace lf::platform {
namespace {

TEST(WindowPicture, TheLargestWholeFactorThatFitsCentredOnBlack) {
    struct Case {
        const char* name;
        int areaWidth, areaHeight;
        int x, y, factor;
    };
    // For 1920 x 1080 the height decides: 1080 / 224 gives 4, the picture is 896 wide, and x is
    // (1920 - 896) / 2 = 512. The factor never drops below 1, so a small area gives negative
    // offsets, (100 - 224) / 2 = -62.
    const Case cases[] = {
        {"scale 1 exactly", 224, 224, 0, 0, 1},          {"scale 3 exactly", 672, 672, 0, 0, 3},
        {"a pixel short of 3", 671, 700, 111, 126, 2},   {"full screen 1920 x 1080", 1920, 1080, 512, 92, 4},
        {"portrait full screen", 768, 1024, 48, 176, 3}, {"smaller than the picture", 100, 300, -62, 38, 1},
        {"minimised (no area)", 0, 0, -112, -112, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePlacement at = FitPicture(c.areaWidth, c.areaHeight, 224, 224);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        EXPECT_EQ(at.factor, c.factor);
    }
}

TEST(WindowPicture, TheStartScaleStaysWithinOneToEight) {
    EXPECT_EQ(ClampScale(0), 1);
    EXPECT_EQ(ClampScale(2), 2);
    EXPECT_EQ(ClampScale(8), 8);
    EXPECT_EQ(ClampScale(40), 8);
}

TEST(WindowPicture, TheDibHoldsBlueInTheLowByteRowsInOrder) {
    core::Surface picture(2, 2);
    picture.At(0, 0) = 0x000000FF;  // red
    picture.At(1, 0) = 0x0000FF00;  // green
    picture.At(0, 1) = 0x00FF0000;  // blue
    picture.At(1, 1) = 0x00123456;
    std::vector<uint32_t> dib;
    FillDib(picture, dib);
    const std::vector<uint32_t> expected = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00563412};
    EXPECT_EQ(dib, expected);
}

}  // namespace
}  // namespace lf::platform
