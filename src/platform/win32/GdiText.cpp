/*
 * Draws text with GDI into a surface that GDI knows nothing of. DrawText measures the text, clips
 * its box to the target, draws it in white on a cleared off-screen bitmap, then writes the wanted
 * colour wherever a pixel was set. The DC, the bitmap and the fonts are kept between calls, so one
 * GdiText serves one call at a time. The face is chosen once, at construction, and ChooseGdiFace
 * makes the same choice for callers that only want its name.
 */
#include "platform/win32/GdiText.h"

#include <windows.h>
// The interfaces' DrawText and ReplaceFile, not the Windows macros.
#undef DrawText
#undef ReplaceFile

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>

#include "core/CodePage.h"
#include "core/Surface.h"
#include "platform/NativeServices.h"
#include "platform/win32/WideText.h"

namespace lf::platform {

namespace {

// MulDiv would round to the nearest; our texts are laid out for sizes rounded down.
int PixelsFor(int points) { return static_cast<int>(static_cast<long long>(points) * 96 / 72); }

// The sizes must match first, because this form of std::equal reads as many characters from `b` as
// `a` has.
bool SameFace(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// An empty face passes null, which leaves the choice of font to GDI. Without antialiasing a pixel
// is either ink or background, which DrawText's copy relies on.
HFONT CreateFace(int pixels, const std::wstring& face) {
    // A negative height asks for the em height (the character height), not the cell's.
    return ::CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         face.empty() ? nullptr : face.c_str());
}

// True when GDI gives `face` itself for a font of that name, not a substitute.
bool FaceSelectable(HDC dc, const std::wstring& face) {
    // The size does not matter here; only the name is examined.
    HFONT font = CreateFace(16, face);
    if (!font) return false;
    HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t selected[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, selected);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    // GDI substitutes another font without reporting failure, so the name it really selected has
    // to be compared.
    return SameFace(selected, face);
}

// Returning 1 continues the enumeration and 0 ends it, so `found` receives the first face that is
// not vertical.
int CALLBACK TakeFirstFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    auto* face = reinterpret_cast<std::wstring*>(found);
    if (font->lfFaceName[0] == L'@') return 1;  // a vertical-writing face
    *face = font->lfFaceName;
    return 0;
}

// Tries the two named faces in order, then takes the first face offering the Shift-JIS character
// set. The result is empty when there is none.
std::wstring ChooseFace(HDC dc) {
    for (const wchar_t* face : {L"MS Gothic", L"MS UI Gothic"})
        if (FaceSelectable(dc, face)) return face;
    // The face name stays empty, which makes GDI enumerate every face with this character set.
    LOGFONTW request{};
    request.lfCharSet = SHIFTJIS_CHARSET;
    std::wstring found;
    ::EnumFontFamiliesExW(dc, &request, TakeFirstFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Owns its DC, bitmap and fonts, which is why it cannot be copied.
class GdiText : public TextRenderer {
public:
    GdiText() : dc_(::CreateCompatibleDC(nullptr)) {
        // Without a DC the face stays empty and DrawText returns at once.
        if (dc_) face_ = ChooseFace(dc_);
    }
    ~GdiText() override {
        // The DC's own bitmap and font back in, so ours are free to be deleted.
        if (dc_ && original_) ::SelectObject(dc_, original_);
        if (dc_ && originalFont_) ::SelectObject(dc_, originalFont_);
        // Deleted only after the DC has let go of them, and before the DC itself goes.
        if (bitmap_) ::DeleteObject(bitmap_);
        for (auto& [pixels, font] : fonts_)
            if (font) ::DeleteObject(font);
        if (dc_) ::DeleteDC(dc_);
    }
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;

    void DrawText(core::Surface& target, int x, int y, int pointSize, uint32_t color,
                  const std::string& ansiText) override {
        if (!dc_ || ansiText.empty()) return;
        // Clamped to 0..255, so at most 340 pixels. 9 points give 12 pixels; 11 points give 14.67,
        // cut to 14.
        const int pixels = PixelsFor(std::clamp(pointSize, 0, 255));
        // A height of 0 would make GDI pick a default size instead of drawing nothing.
        if (pixels <= 0) return;
        HFONT font = FontFor(pixels);
        if (!font) return;
        HGDIOBJ previous = ::SelectObject(dc_, font);
        // Only the first selection returns the DC's own font; later ones return fonts of ours.
        if (!originalFont_) originalFont_ = previous;
        // Refers to the cached conversion, so it holds until the next Decode.
        const std::wstring& text = Decode(ansiText);
        // Text past 4096 UTF-16 units is not drawn.
        const int length = static_cast<int>(std::min<size_t>(text.size(), 4096));
        SIZE extent{};
        if (!::GetTextExtentPoint32W(dc_, text.c_str(), length, &extent)) return;
        // Overhangs and negative bearings reach past the cell: a margin of half the size catches them.
        const long long margin = pixels / 2 + 1;
        // With 12 pixels the margin is 7: x = 10 gives left = 3, and x = 2 gives 0 rather than -5.
        // The sums are in long long so that extreme coordinates do not overflow.
        const long long left = std::max<long long>(0, static_cast<long long>(x) - margin);
        const long long top = std::max<long long>(0, static_cast<long long>(y) - margin);
        const long long right = std::min<long long>(target.Width(), static_cast<long long>(x) + extent.cx + margin);
        const long long bottom = std::min<long long>(target.Height(), static_cast<long long>(y) + extent.cy + margin);
        // Nothing of the text falls inside the target.
        if (left >= right || top >= bottom) return;
        const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
        if (!CanvasOf(width, height)) return;
        // The canvas still holds the previous text, which would otherwise be drawn again in this
        // colour.
        std::memset(bits_, 0, static_cast<size_t>(canvasWidth_) * canvasHeight_ * 4);
        ::SetBkMode(dc_, TRANSPARENT);
        ::SetTextColor(dc_, RGB(255, 255, 255));
        ::SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        ::TextOutW(dc_, static_cast<int>(x - left), static_cast<int>(y - top), text.c_str(), length);
        ::GdiFlush();
        // GDI may batch its drawing, so the bits are read only after the flush above.
        for (int row = 0; row < height; ++row) {
            // Rows are canvasWidth_ apart, not width, since the canvas may be wider than this
            // text.
            const uint32_t* source = bits_ + static_cast<size_t>(row) * canvasWidth_;
            uint32_t* destination = &target.At(static_cast<int>(left), static_cast<int>(top) + row);
            // The mask ignores the top byte, which is no part of the colour GDI draws. Pixels
            // without ink keep the target's picture.
            for (int column = 0; column < width; ++column)
                if (source[column] & 0x00FFFFFFu) destination[column] = color;
        }
    }

private:
    // One font for each pixel size, kept until destruction. A failed creation is stored as null
    // too, so it is not tried again.
    HFONT FontFor(int pixels) {
        auto found = fonts_.find(pixels);
        if (found != fonts_.end()) return found->second;
        return fonts_[pixels] = CreateFace(pixels, face_);
    }

    // A top-down 32-bit DIB section at least width x height, selected into the DC.
    bool CanvasOf(int width, int height) {
        if (bitmap_ && width <= canvasWidth_ && height <= canvasHeight_) return true;
        // Each side only grows: a 100 x 20 canvas asked for 50 x 40 becomes 100 x 40. Alternating
        // shapes therefore soon stop causing new bitmaps.
        const int newWidth = std::max(width, canvasWidth_), newHeight = std::max(height, canvasHeight_);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = newWidth;
        // Negative for top-down rows, so that row 0 lies at the start of bits_.
        info.bmiHeader.biHeight = -newHeight;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a row needs no padding, so its stride is exactly canvasWidth_ pixels.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The old canvas and its sizes are still intact at this point.
        if (!bitmap) return false;
        // Selecting the new bitmap releases the old one, which can then be deleted.
        HGDIOBJ previous = ::SelectObject(dc_, bitmap);
        if (!original_) original_ = previous;
        if (bitmap_) ::DeleteObject(bitmap_);
        bitmap_ = bitmap;
        // This memory belongs to the bitmap and goes when it is deleted.
        bits_ = static_cast<uint32_t*>(bits);
        canvasWidth_ = newWidth;
        canvasHeight_ = newHeight;
        return true;
    }

    // An outlined text is drawn five times running: remember the last conversion.
    const std::wstring& Decode(const std::string& ansiText) {
        // The code page is part of the key, because the same bytes can decode to other characters
        // under another one.
        if (ansiText != lastAnsi_ || core::CodePageName() != lastCodePage_) {
            lastAnsi_ = ansiText;
            lastCodePage_ = core::CodePageName();
            lastText_ = WideFromUtf8(core::AnsiToUtf8(ansiText));
        }
        return lastText_;
    }

    HDC dc_ = nullptr;
    HGDIOBJ original_ = nullptr;      // the DC's bitmap before ours
    HGDIOBJ originalFont_ = nullptr;  // and its font
    HBITMAP bitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    std::wstring face_;
    std::map<int, HFONT> fonts_;
    std::string lastAnsi_, lastCodePage_;
    std::wstring lastText_;
};

}  // namespace

// Uses a DC of its own, so no renderer need exist. The name is empty when no DC can be made or no
// face is found.
std::string ChooseGdiFace() {
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return {};
    const std::wstring face = ChooseFace(dc);
    ::DeleteDC(dc);
    return Utf8FromWide(face);
}

std::unique_ptr<TextRenderer> MakeGdiText() { return std::make_unique<GdiText>(); }

std::unique_ptr<TextRenderer> MakeNativeText() { return MakeGdiText(); }

}  // namespace lf::platform
