/*
 * Draws text into a surface with one FreeType face, in a single solid colour without smoothing.
 * DrawText and Advance turn points into pixels, take the cache for that size from SizeFor and each
 * character from GlyphFor, which renders it on first use and keeps it as horizontal runs. All
 * sizes share the one face, so its current pixel size is state that SetPixels must bring up to
 * date before a glyph is loaded. Without a usable face nothing is drawn and Advance has no answer.
 */
#include "platform/text/FreeTypeText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/CodePage.h"
#include "core/Surface.h"

namespace lf::platform {

int PointsToPixels(int points) {
    // At 96 dpi, rounded down: in our Gothic face the 14-point help lines of the pause screen run
    // past the 224-pixel picture at 19 pixels and fit at 18. Sizes are never negative here.
    long long scaled = static_cast<long long>(points) * 96;
    // 14 points give 1344 / 72 = 18.67, so 18; 9 points give exactly 12.
    return static_cast<int>(scaled / 72);
}

namespace {

// A horizontal run of glyph pixels, relative to the glyph's top left.
struct Span {
    int row = 0, column = 0, length = 0;
};

// One glyph as drawn at one pixel size: its pixels as runs, placed relative to the pen on the baseline.
struct Glyph {
    // As in FreeType, top counts upwards from the baseline to the glyph's first row, while rows
    // count downwards.
    int left = 0, top = 0, advance = 0;
    std::vector<Span> spans;
};

// What is known at one pixel size; ascent is the distance from the top of the text down to the
// baseline. References to entries stay valid as an unordered_map grows, so callers can hold them
// while glyphs are added.
struct SizeCache {
    int ascent = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
};

class FreeTypeText : public TextRenderer {
public:
    explicit FreeTypeText(const FontChoice& choice) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (choice.file.empty() || FT_New_Face(library_, choice.file.c_str(), choice.index, &face_) != 0)
            face_ = nullptr;
    }
    ~FreeTypeText() override {
        // The face goes first, because closing the library also destroys the faces it still holds.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FreeTypeText(const FreeTypeText&) = delete;
    FreeTypeText& operator=(const FreeTypeText&) = delete;

    void DrawText(core::Surface& target, int x, int y, int pointSize, uint32_t color,
                  const std::string& ansiText) override {
        if (!face_ || ansiText.empty()) return;
        // The clamp limits the em height to 340 pixels.
        int pixels = PointsToPixels(std::clamp(pointSize, 0, 255));
        if (pixels <= 0) return;
        SizeCache& size = SizeFor(pixels);
        const std::u32string& text = Decode(ansiText);
        int pen = x;
        int baseline = y + size.ascent;
        for (char32_t ch : text) {
            const Glyph& g = GlyphFor(size, pixels, ch);
            int left = pen + g.left, top = baseline - g.top;
            for (const Span& span : g.spans) {
                long long y = static_cast<long long>(top) + span.row;
                if (y < 0 || y >= target.Height()) continue;
                // Each run is clipped to the surface in 64-bit arithmetic, so far-off positions
                // cannot overflow. A run of 5 starting at -3 is cut to columns 0 and 1.
                long long from = std::max<long long>(0, static_cast<long long>(left) + span.column);
                long long to =
                    std::min<long long>(target.Width(), static_cast<long long>(left) + span.column + span.length);
                if (from >= to) continue;
                uint32_t* row = &target.At(0, static_cast<int>(y));
                std::fill(row + from, row + to, color);
            }
            pen += g.advance;
        }
    }

    std::optional<int> Advance(int pointSize, const std::string& ansiCharacter) override {
        if (!face_) return std::nullopt;
        int pixels = PointsToPixels(std::clamp(pointSize, 0, 255));
        if (pixels <= 0) return 0;
        const std::u32string text = core::AnsiToUtf32(ansiCharacter);
        // The text must decode to exactly one character, however many bytes it takes.
        if (text.size() != 1) return std::nullopt;
        return GlyphFor(SizeFor(pixels), pixels, text[0]).advance;
    }

private:
    bool SetPixels(int pixels) {
        if (pixels == facePixels_) return true;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
        facePixels_ = pixels;
        return true;
    }

    SizeCache& SizeFor(int pixels) {
        auto found = sizes_.find(pixels);
        if (found != sizes_.end()) return found->second;
        SizeCache& size = sizes_[pixels];
        // The cell's ascent as Windows takes it: the font's Windows ascent scaled to the em height.
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFFu && face_->units_per_EM > 0 && os2->usWinAscent > 0) {
            // Adding half an em rounds to nearest: an ascent of 880 in a 1000-unit em at 18 pixels
            // is 15.84, so 16.
            size.ascent = static_cast<int>(
                (static_cast<long long>(os2->usWinAscent) * pixels + face_->units_per_EM / 2) / face_->units_per_EM);
        } else if (SetPixels(pixels)) {
            // FreeType's metrics are in 64ths of a pixel; adding 32 before the shift rounds to
            // nearest.
            size.ascent = static_cast<int>((face_->size->metrics.ascender + 32) >> 6);
        } else {
            size.ascent = pixels;
        }
        return size;
    }

    const Glyph& GlyphFor(SizeCache& size, int pixels, char32_t ch) {
        auto found = size.glyphs.find(ch);
        if (found != size.glyphs.end()) return found->second;
        // The entry is made before loading, so a glyph that fails stays cached as empty with no
        // advance and is not tried again.
        Glyph& g = size.glyphs[ch];
        if (!SetPixels(pixels)) return g;
        // A character the font lacks gets index 0, the font's own missing-glyph shape.
        FT_UInt index = FT_Get_Char_Index(face_, ch);
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
        FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
        // The bitmap belongs to the face and is overwritten by the next load, so its pixels are
        // copied out as runs.
        for (int row = 0; row < rows; ++row) {
            const unsigned char* bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            auto on = [&](int column) {
                // Monochrome rows hold eight pixels to a byte, leftmost in the top bit: column 10
                // is byte 1, mask 0x20. Other bitmaps are read as one byte per pixel, set from 128
                // up.
                return bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (bits[column / 8] & (0x80 >> (column % 8))) != 0
                                                               : bits[column] >= 128;
            };
            // The pixels 0110111 become two runs, 2 long from column 1 and 3 long from column 4.
            for (int column = 0; column < width;) {
                if (!on(column)) {
                    ++column;
                    continue;
                }
                int start = column;
                while (column < width && on(column)) ++column;
                g.spans.push_back({row, start, column - start});
            }
        }
        return g;
    }

    // An outlined text is drawn five times running: remember the last conversion.
    const std::u32string& Decode(const std::string& ansiText) {
        // The code page is part of the key, since the same bytes can decode differently under
        // another one. The returned reference holds only until the next call.
        if (ansiText != lastAnsi_ || core::CodePageName() != lastCodePage_) {
            lastAnsi_ = ansiText;
            lastCodePage_ = core::CodePageName();
            lastText_ = core::AnsiToUtf32(ansiText);
        }
        return lastText_;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int facePixels_ = -1;
    std::unordered_map<int, SizeCache> sizes_;
    std::string lastAnsi_, lastCodePage_;
    std::u32string lastText_;
};

}  // namespace

std::unique_ptr<TextRenderer> MakeFreeTypeText(const FontChoice& font) { return std::make_unique<FreeTypeText>(font); }

}  // namespace lf::platform
