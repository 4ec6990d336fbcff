/*
 * Checks how text reaches the picture: the outline around glyphs, the conversion of point sizes,
 * the real font's pixels, the cutting of long titles and the wrapping of lines. A stub font that
 * draws plain rows of pixels pins the outline rule exactly, and the RealFont fixture then repeats
 * the check with real glyphs. Most of the real-font tests draw on a surface filled with Paper and
 * judge the result by the box and colours that Measure finds, or by comparing whole surfaces.
 * Double-byte texts depend on the code page in use, so it is set before such a string is converted
 * or drawn.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Surface.h"
#include "core/TextLayout.h"
#include "engine/Screen.h"
#include "platform/text/FontText.h"
#include "state/Engine.h"

namespace lf::platform {
namespace {

using state::RGB;

// The three colours differ from one another, so a single pixel tells whether it is background,
// glyph or outline.
constexpr uint32_t Paper = RGB(10, 20, 30);
constexpr uint32_t Ink = RGB(250, 240, 5);
constexpr uint32_t Edge = RGB(1, 2, 3);

// A font whose every text is a row of `width` pixels at its top left.
struct PixelFont : TextRenderer {
    int width = 1;
    void DrawText(core::Surface& target, int x, int y, int, uint32_t color, const std::string& text) override {
        // Keeps to the rule that an empty text leaves no pixels; without it an empty string would
        // still draw a row.
        if (text.empty()) return;
        for (int i = 0; i < width; ++i) target.Set(x + i, y, color);
    }
};

TEST(OutlinedText, IsolatedGlyphPixelGetsOutlineOnItsFourSidesOnly) {
    state::Engine e;
    PixelFont font;
    e.io.text = &font;
    e.Display.ScreenBuffer = core::Surface(224, 224, Paper);
    engine::DrawOutlinedText(e, 50, 60, 16, Edge, Ink, "x");
    // Offsets from the glyph pixel at (50, 60). The diagonals must stay Paper: the outline is the
    // glyph moved one pixel to each of four sides, not a 3 by 3 box around it.
    struct Probe {
        int dx, dy;
        uint32_t color;
    } probes[] = {{0, 0, Ink},     {0, -1, Edge},  {-1, 0, Edge},  {0, 1, Edge},  {1, 0, Edge},
                  {-1, -1, Paper}, {1, -1, Paper}, {-1, 1, Paper}, {1, 1, Paper}, {2, 0, Paper},
                  {0, 2, Paper},   {-2, 0, Paper}, {0, -2, Paper}};
    for (const Probe& p : probes)
        EXPECT_EQ(e.Display.ScreenBuffer.At(50 + p.dx, 60 + p.dy), p.color) << p.dx << "," << p.dy;
}

TEST(OutlinedText, TextIsDrawnOverItsOwnOutline) {
    state::Engine e;
    PixelFont font;
    font.width = 3;
    e.io.text = &font;
    e.Display.ScreenBuffer = core::Surface(224, 224, Paper);
    // The row covers x 0 to 2. Its outline copy moved right covers 1 to 3, so pixels 1 and 2 stay
    // Ink only if the text is drawn last. That copy leaves Edge at (3, 0), the copy moved down
    // leaves it at (2, 1), and neither reaches (3, 1). The copies moved left and up start outside
    // the surface.
    engine::DrawOutlinedText(e, 0, 0, 16, Edge, Ink, "x");
    for (int x = 0; x < 3; ++x) EXPECT_EQ(e.Display.ScreenBuffer.At(x, 0), Ink) << x;
    EXPECT_EQ(e.Display.ScreenBuffer.At(3, 0), Edge);
    EXPECT_EQ(e.Display.ScreenBuffer.At(2, 1), Edge);
    EXPECT_EQ(e.Display.ScreenBuffer.At(3, 1), Paper);
}

TEST(FontText, PointSizesBecomePixelsAt96DpiRoundedDown) {
    // Pixels are points * 96 / 72 with the fraction dropped: 14 pt is 18.67 and gives 18, 16 pt is
    // 21.33 and gives 21.
    const int cases[][2] = {{0, 0}, {1, 1}, {9, 12}, {12, 16}, {14, 18}, {16, 21}, {18, 24}, {34, 45}, {255, 340}};
    for (const auto& c : cases) EXPECT_EQ(PointsToPixels(c[0]), c[1]) << c[0] << " pt";
}

// Depends on the machine: one of these two families has to be installed where the test runs.
TEST(FontText, ChoosesTheJapaneseGothicFont) {
    FontChoice choice = ChooseFont();
    ASSERT_FALSE(choice.file.empty());
    EXPECT_TRUE(choice.family == "IPAPGothic" || choice.family == "IPAGothic") << choice.family;
}

// The bounds are inclusive pixel positions. With count 0 they keep their starting extremes, and
// right - left would overflow, so look at count before calculating with them.
struct Extent {
    int count = 0, left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool onlyTwoColors = true;
};

// Drawn pixels of a text on Paper; also whether every pixel is still Paper or exactly the ink.
Extent Measure(const core::Surface& s, uint32_t ink) {
    Extent r;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            uint32_t v = s.At(x, y);
            if (v == Paper) continue;
            // A pixel of a foreign colour clears the flag but still counts and widens the box, so
            // a blended edge shows in the extent too.
            if (v != ink) r.onlyTwoColors = false;
            ++r.count;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x);
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y);
        }
    return r;
}

struct RealFont : ::testing::Test {
    // The framework builds a new fixture object for each test, so each test starts with its own
    // renderer.
    std::unique_ptr<TextRenderer> font = MakeFontText();
    // Gives back a new surface of the picture's size, so results can be compared whole without
    // traces of an earlier text.
    core::Surface Draw(int x, int y, int size, const std::string& text, uint32_t ink = Ink) {
        core::Surface s(224, 224, Paper);
        font->DrawText(s, x, y, size, ink, text);
        return s;
    }
};

TEST_F(RealFont, TextIsDrawnMonochromeInsideItsCell) {
    struct Case {
        int size;
        std::string text;
    } cases[] = {{16, "Time:1234"}, {14, "ReStart"}, {18, "Wg|"}};
    for (const Case& c : cases) {
        Extent r = Measure(Draw(20, 30, c.size, c.text), Ink);
        // The limits below follow from the em. For 16 pt it is 21 pixels: the top row lies in 30
        // to 40, the bottom row is at most 56 and the left column lies in 20 to 27.
        int em = PointsToPixels(c.size);
        EXPECT_GT(r.count, 20) << c.text;
        EXPECT_TRUE(r.onlyTwoColors) << c.text << ": a glyph pixel is on or off";
        EXPECT_GE(r.top, 30) << c.text << ": the cell's top is at y";
        EXPECT_LE(r.top, 30 + em / 2) << c.text;
        EXPECT_LT(r.bottom, 30 + em * 5 / 4 + 1) << c.text;
        EXPECT_GE(r.left, 20) << c.text;
        EXPECT_LE(r.left, 20 + em / 3) << c.text;
    }
    // Every glyph pixel is exactly the colour given, whatever it is.
    Extent black = Measure(Draw(0, 0, 16, "Time:1234", RGB(0, 0, 0)), RGB(0, 0, 0));
    EXPECT_GT(black.count, 20);
    EXPECT_TRUE(black.onlyTwoColors);
}

// The screens' fixed texts at their places and sizes, outline included, end inside the picture.
TEST_F(RealFont, EveryFixedTextOfTheScreensFitsThePicture) {
    struct Case {
        int x, y, size;
        std::string text;
    } cases[] = {
        {90, 5, 16, "Pause"},
        {20, 150, 14, "PauseKey : Resume"},
        {20, 170, 14, "JumpKey  : Return Main"},
        {80, 190, 14, "Return Main"},
        {80, 110, 18, "Option"},
        {150, 180, 14, "OFF"},
        {50, 50, 40, "Clear"},
        {5, 70, 34, "Time Over"},
        {50, 50, 40, "Miss !"},
        {60, 5, 16, "Time:2400"},
        {160, 200, 16, "Save..."},
        {100, 190, 14, "Option"},
    };
    for (const Case& c : cases) {
        // Larger than the picture on purpose. On a 224 pixel surface a text that is too long would
        // be clipped at the edge and seem to fit.
        core::Surface wide(400, 300, Paper);
        font->DrawText(wide, c.x, c.y, c.size, Ink, c.text);
        Extent r = Measure(wide, Ink);
        // Must stop here when nothing was drawn: right and bottom would still be INT_MIN and pass
        // both limits below.
        ASSERT_GT(r.count, 0) << c.text;
        // The 1 added is the outline's pixel, and 223 is the last column of the picture, so the
        // glyphs themselves may reach column 222.
        EXPECT_LE(r.right + 1, 223) << c.text << " at " << c.size << " pt runs past the right edge";
        EXPECT_LE(r.bottom + 1, 223) << c.text << " at " << c.size << " pt runs past the bottom";
    }
}

TEST_F(RealFont, EmptyTextDrawsNothing) { EXPECT_TRUE(Draw(10, 10, 16, "") == core::Surface(224, 224, Paper)); }

TEST_F(RealFont, SamePictureWhereverItIsPlacedAndClippedAtTheEdges) {
    core::Surface at00 = Draw(0, 0, 16, "Time:99");
    core::Surface shifted = Draw(-5, -7, 16, "Time:99");
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 224; ++x) {
            // Pixel (x, y) of the moved drawing is pixel (x + 5, y + 7) of the one at the origin.
            // The last 5 columns and 7 rows have no counterpart there and must be Paper, which
            // holds because the text is far smaller than the picture.
            bool inside = x + 5 < 224 && y + 7 < 224;
            ASSERT_EQ(shifted.At(x, y), inside ? at00.At(x + 5, y + 7) : Paper) << x << "," << y;
        }
    // A second renderer draws the same pixels.
    core::Surface again(224, 224, Paper);
    MakeFontText()->DrawText(again, 0, 0, 16, Ink, "Time:99");
    EXPECT_TRUE(again == at00);
}

TEST_F(RealFont, LargerSizesDrawLargerText) {
    Extent small = Measure(Draw(0, 0, 9, "Pause"), Ink);
    Extent large = Measure(Draw(0, 0, 18, "Pause"), Ink);
    // 9 pt is 12 pixels and 18 pt is 24, so the text should about double. Asking for more than one
    // and a half times leaves room for glyph shapes that are fitted to whole pixels.
    EXPECT_GT(large.right - large.left, (small.right - small.left) * 3 / 2);
    EXPECT_GT(large.bottom - large.top, (small.bottom - small.top) * 3 / 2);
}

TEST_F(RealFont, DoubleByteTextIsDrawnWhole) {
    // The byte strings below mean Japanese characters under this code page, so it has to be in
    // force before the first Draw.
    core::SetCodePage("CP932");
    // "あいう" and "あ" in CP932.
    const std::string three = "\x82\xa0\x82\xa2\x82\xa4", one = "\x82\xa0";
    Extent r3 = Measure(Draw(0, 0, 16, three), Ink);
    Extent r1 = Measure(Draw(0, 0, 16, one), Ink);
    int em = PointsToPixels(16);
    EXPECT_TRUE(r3.onlyTwoColors);
    EXPECT_GT(r1.count, 20);
    // With an em of 21 pixels the span must lie between 43 and 64. One character lost or split
    // into two narrow ones would change it.
    EXPECT_GT(r3.right - r3.left, 2 * em) << "all three characters, each about an em wide";
    EXPECT_LT(r3.right - r3.left, 3 * em + 2);
    // The lead and trail bytes are one character, not two Latin ones.
    core::Surface latin = Draw(0, 0, 16, "\x82");
    EXPECT_FALSE(Draw(0, 0, 16, one) == latin);
}

TEST_F(RealFont, OutlineRuleHoldsForRealGlyphs) {
    // Every text pixel's four neighbours are text or outline; outline pixels touch text on a side.
    state::Engine e;
    // The engine gets a plain pointer; the fixture keeps the renderer alive for the whole test.
    e.io.text = font.get();
    e.Display.ScreenBuffer = core::Surface(224, 224, Paper);
    engine::DrawOutlinedText(e, 60, 5, 16, Edge, Ink, "Time:1234");
    // The same text at the same place without outline, so that Edge pixels are checked against the
    // glyphs themselves and not against the outlined picture.
    core::Surface plain = Draw(60, 5, 16, "Time:1234");
    int ink = 0;
    // The border row and column are left out because the four neighbours of each pixel are read.
    for (int y = 1; y < 223; ++y)
        for (int x = 1; x < 223; ++x) {
            uint32_t v = e.Display.ScreenBuffer.At(x, y);
            ASSERT_TRUE(v == Paper || v == Ink || v == Edge);
            if (v == Ink) {
                ++ink;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    EXPECT_NE(e.Display.ScreenBuffer.At(x + dx, y + dy), Paper) << x << "," << y;
            }
            if (v == Edge) {
                bool touches = false;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    touches = touches || plain.At(x + dx, y + dy) == Ink;
                ASSERT_TRUE(touches) << "outline at " << x << "," << y << " has no glyph pixel beside it";
            }
        }
    // Guards against an empty pass: with no glyph pixels drawn the loops above would have nothing
    // to object to.
    EXPECT_GT(ink, 20);
}

// The part of a long text that can reach the picture colours exactly the pixels the whole text does.
TEST_F(RealFont, VisiblePartDrawsThePixelsOfTheWholeText) {
    // Has to stand before the conversion below and stay in scope while the text is cut and drawn,
    // since all of these must split the bytes into the same characters.
    core::CodePageInUse shiftJis("CP932");
    const std::string mixed = core::Utf8ToAnsi("Aあi・W ゲーム");
    std::string longMixed;
    for (int i = 0; i < 300; ++i) longMixed += mixed;
    struct Case {
        const char* name;
        int x;
        std::string text;
        bool shortened;  // characters are left out
    };
    const Case cases[] = {
        {"a short title inside", 40, "Leap", false},
        {"a title cut at the left edge", -30, mixed, false},
        {"a title cut at the right edge", 200, mixed, true},
        {"a long title centred on its characters", 120 - 12 * 3300, longMixed, true},
        {"a long title starting inside", 10, longMixed, true},
        {"a long title wholly left of the picture", -1000000, longMixed, true},
        {"a long title wholly right of the picture", 300, longMixed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 18 is the point size and 224 the width of the picture.
        const core::PlacedText part = core::VisiblePart(*font, {c.x, c.text}, 18, 224);
        EXPECT_EQ(part.ansi.size() < c.text.size(), c.shortened);
        // part.x may differ from c.x, because leaving out characters on the left moves the start
        // to the right. What must agree is the picture, pixel for pixel.
        EXPECT_TRUE(Draw(part.x, 40, 18, part.ansi) == Draw(c.x, 40, 18, c.text));
        if (c.shortened) {
            // At 18 pt an em is 24 pixels, so little more than nine full-width characters fit
            // across 224 pixels. 64 bytes is ample for them and does not grow with the title.
            EXPECT_LE(part.ansi.size(), 64u);
        }
    }
}

// Wrapping with the real font breaks where measuring the whole line at every character would,
// and a long line costs one measurement a character: a run of blanks that never reaches the
// width stays one line without being measured again and again as it grows.
TEST_F(RealFont, WrappingBreaksWhereTheWholeLineOutgrowsTheWidth) {
    core::CodePageInUse shiftJis("CP932");
    // The slow reference: it measures the whole line again for each character it adds. It shares
    // the splitting into characters and the width measurement with WrapText, so what is compared
    // is where the lines break.
    auto wrappedWhole = [&](const std::string& text, int size, int width) {
        // Begins with one empty line, so even an empty text gives one line and back() is valid
        // from the start.
        std::vector<std::string> lines(1);
        for (const std::string& c : core::AnsiCharacters(text)) {
            // A carriage return is dropped wherever it stands, so "\r\n" ends one line and not
            // two.
            if (c == "\r") continue;
            if (c == "\n") {
                lines.emplace_back();
            } else if (!lines.back().empty() && core::TextWidth(*font, lines.back() + c, size) > width) {
                // The blank that would overflow is swallowed and leaves an empty line for what
                // follows. An empty line takes its next character unmeasured, so "WWW" at width 2
                // gives three lines of one W instead of breaking for ever.
                lines.push_back(c == " " ? std::string() : c);
            } else {
                lines.back() += c;
            }
        }
        return lines;
    };
    std::string longMixed;
    for (int i = 0; i < 40; ++i) longMixed += core::Utf8ToAnsi("Wi あ・ゲーム j,");
    struct Case {
        const char* name;
        std::string text;
        int size, width;
    };
    const Case cases[] = {
        {"a load failure", core::Utf8ToAnsi("3 ： タイル画像が見つかりません：tiles/forest.png"), 9, 160},
        {"a long mixed line", longMixed, 9, 160},
        {"blanks at the breaks", std::string(30, 'i') + "   " + std::string(30, 'W') + " x", 9, 160},
        {"line ends", "first\r\nsecond\n\nthird " + std::string(60, 'm'), 9, 160},
        {"a large size", longMixed, 40, 200},
        {"a width below one character", "WWW", 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::WrapText(*font, c.text, c.size, c.width), wrappedWhole(c.text, c.size, c.width));
    }
    const std::string blanks(200000, ' ');
    // The break comes at "a", the first character that makes the blanks before it count as width.
    // The expected lines are written out because wrappedWhole would measure some 200000 growing
    // lines.
    EXPECT_EQ(core::WrapText(*font, blanks + "ab", 9, 160), (std::vector<std::string>{blanks, "ab"}));
}

// A renderer that cannot tell its advances gets the text whole.
TEST(VisiblePart, WholeTextWithoutAdvances) {
    // Overrides drawing alone, so a question about advances is answered by the base class.
    struct Plain : TextRenderer {
        void DrawText(core::Surface&, int, int, int, uint32_t, const std::string&) override {}
    } plain;
    // Starts far left of the picture and is far longer than it is wide, so a renderer with
    // advances would have it cut.
    const core::PlacedText placed{-5000, std::string(1000, 'W')};
    EXPECT_EQ(core::VisiblePart(plain, placed, 18, 224), placed);
}

}  // namespace
}  // namespace lf::platform
