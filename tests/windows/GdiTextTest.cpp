// Text through GDI: glyph pixels only, in exactly the given colour, inside the cell whose top left
// is the given point, sized in points at 96 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>
#include <string>

#include "core/CodePage.h"
#include "core/Surface.h"
#include "platform/win32/GdiText.h"
#include "state/Engine.h"

namespace lf::platform {
namespace {

using state::RGB;

// None of the inks drawn here equals this colour, black, white and (1, 2, 3) included, so a pixel
// that is neither ink nor paper must have come from blending.
constexpr uint32_t Paper = RGB(10, 20, 30);
constexpr uint32_t Ink = RGB(250, 240, 5);

// Pixels of `ink` and their bounds; whether every other pixel is still paper.
struct Extent {
    int count = 0;
    // The bounds start inside out, so the first ink pixel sets all four. With no ink at all they
    // stay at these extremes, and right - left would then overflow an int; check count before
    // subtracting.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool onlyTwoColors = true;
};

Extent Measure(const core::Surface& s, uint32_t ink) {
    Extent r;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const uint32_t c = s.At(x, y);
            if (c != ink) {
                if (c != Paper) r.onlyTwoColors = false;
                continue;
            }
            ++r.count;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x);
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y);
        }
    return r;
}

// Point size to pixels at 96 dpi. It multiplies before dividing to lose as little as possible, and
// the rest is cut off: 16 points give 1536 / 72 = 21 pixels, 18 give 24 and 40 give 53.
int Em(int points) { return points * 96 / 72; }

struct GdiTextTest : ::testing::Test {
    std::unique_ptr<TextRenderer> font = MakeGdiText();
    // Each call paints on a fresh sheet of paper, so whatever differs from paper afterwards was
    // drawn by that one call, and two results can be compared whole.
    core::Surface Draw(int x, int y, int size, const std::string& text, uint32_t ink = Ink) {
        core::Surface s(224, 224, Paper);
        font->DrawText(s, x, y, size, ink, text);
        return s;
    }
};

TEST_F(GdiTextTest, AJapaneseGothicFaceIsChosen) {
    const std::string face = ChooseGdiFace();
    RecordProperty("face", face);
    std::cout << "GDI face: " << face << "\n";
    EXPECT_FALSE(face.empty()) << "no face lists SHIFTJIS_CHARSET";
}

TEST_F(GdiTextTest, TextIsDrawnMonochromeInsideItsCell) {
    struct Case {
        int size;
        std::string text;
    } cases[] = {{16, "Time:1234"}, {14, "ReStart"}, {18, "Wg|"}, {40, "Clear"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Extent r = Measure(Draw(20, 30, c.size, c.text), Ink);
        const int em = Em(c.size);
        EXPECT_GT(r.count, 20);
        EXPECT_TRUE(r.onlyTwoColors) << "a glyph pixel is on or off, in the given colour";
        EXPECT_GE(r.top, 30) << "the cell's top is at y";
        // The limits scale with the em, because the face and so the exact glyph shapes differ
        // between machines. For 16 points the em is 21: the first ink row must lie in 30 to 40,
        // the last at 56 or above, and the first ink column in 20 to 27.
        EXPECT_LE(r.top, 30 + em / 2);
        EXPECT_LT(r.bottom, 30 + em * 5 / 4 + 1);
        EXPECT_GE(r.left, 20);
        EXPECT_LE(r.left, 20 + em / 3);
    }
    // Every glyph pixel is exactly the colour given, black and white included.
    for (uint32_t ink : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(1, 2, 3)}) {
        Extent r = Measure(Draw(0, 0, 16, "Time:1234", ink), ink);
        EXPECT_GT(r.count, 20) << ink;
        EXPECT_TRUE(r.onlyTwoColors) << ink;
    }
}

TEST_F(GdiTextTest, NothingIsDrawnForEmptyTextOrNoSize) {
    EXPECT_TRUE(Draw(10, 10, 16, "") == core::Surface(224, 224, Paper));
    EXPECT_TRUE(Draw(10, 10, 0, "Pause") == core::Surface(224, 224, Paper));
    EXPECT_TRUE(Draw(10, 10, -5, "Pause") == core::Surface(224, 224, Paper));
    // The start lies right of the 224 pixel wide surface, so clipping must leave nothing. The next
    // case uses the extreme int values, where adding even a small cell height to y would no longer
    // fit in an int.
    EXPECT_TRUE(Draw(300, 10, 16, "Pause") == core::Surface(224, 224, Paper));
    EXPECT_TRUE(Draw(INT_MIN, INT_MAX, 16, "Pause") == core::Surface(224, 224, Paper));
}

TEST_F(GdiTextTest, SamePictureWhereverItIsPlacedAndClippedAtTheEdges) {
    core::Surface at00 = Draw(0, 0, 16, "Time:99");
    core::Surface shifted = Draw(-5, -7, 16, "Time:99");
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 224; ++x) {
            // Moving the text by (-5, -7) puts the pixel of (x + 5, y + 7) at (x, y). The last
            // five columns and seven rows have no counterpart in the unshifted picture, so they
            // are expected to be paper.
            const bool inside = x + 5 < 224 && y + 7 < 224;
            ASSERT_EQ(shifted.At(x, y), inside ? at00.At(x + 5, y + 7) : Paper) << x << "," << y;
        }
    core::Surface corner = Draw(200, 210, 16, "Time:99");
    // Only the 24 x 14 pixels between the start point and the surface's corner can show the text;
    // they must match the top left piece of the unshifted picture.
    for (int y = 210; y < 224; ++y)
        for (int x = 200; x < 224; ++x) ASSERT_EQ(corner.At(x, y), at00.At(x - 200, y - 210)) << x << "," << y;
    // A second renderer draws the same pixels.
    core::Surface again(224, 224, Paper);
    MakeGdiText()->DrawText(again, 0, 0, 16, Ink, "Time:99");
    EXPECT_TRUE(again == at00);
}

TEST_F(GdiTextTest, LargerSizesDrawLargerText) {
    int previousHeight = 0, previousWidth = 0;
    for (int size : {9, 12, 16, 24, 34}) {
        SCOPED_TRACE(size);
        Extent r = Measure(Draw(0, 0, size, "Pause"), Ink);
        // This has to be an ASSERT: without ink the bounds keep their start values and the
        // subtractions below would overflow.
        ASSERT_GT(r.count, 0);
        // The ems here are 12, 16, 21, 32 and 45 pixels, far enough apart for each step to grow
        // strictly in both directions.
        EXPECT_GT(r.bottom - r.top, previousHeight);
        EXPECT_GT(r.right - r.left, previousWidth);
        previousHeight = r.bottom - r.top;
        previousWidth = r.right - r.left;
    }
}

TEST_F(GdiTextTest, DoubleByteTextIsDrawnWhole) {
    // The code page is shared state outside the fixture, so it is put back at the end. The checks
    // in between are all EXPECT, which lets a failing one still reach that last call.
    const std::string previous = core::CodePageName();
    core::SetCodePage("CP932");
    // "あいう" and "あ" in CP932.
    const std::string three = "\x82\xa0\x82\xa2\x82\xa4", one = "\x82\xa0";
    Extent r3 = Measure(Draw(0, 0, 16, three), Ink);
    Extent r1 = Measure(Draw(0, 0, 16, one), Ink);
    const int em = Em(16);
    EXPECT_TRUE(r3.onlyTwoColors);
    EXPECT_GT(r1.count, 20);
    // With an em of 21 pixels the span must be above 42 and below 65, which two full-width
    // characters could not reach and four would exceed.
    EXPECT_GT(r3.right - r3.left, 2 * em) << "all three characters, each about an em wide";
    EXPECT_LT(r3.right - r3.left, 3 * em + 2);
    // The lead and trail bytes are one character, not two Latin ones.
    EXPECT_FALSE(Draw(0, 0, 16, one) == Draw(0, 0, 16, "\x82"));
    core::SetCodePage(previous);
}

}  // namespace
}  // namespace lf::platform
