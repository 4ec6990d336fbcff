/*
 * Stores pixels row by row in one vector and transfers rectangles between pixel sources and
 * surfaces. A transfer is clipped against the destination first, shifting the source position
 * along; what then lies outside the source counts as black. The remaining rows go down one of
 * three paths: through a row buffer when a surface is copied onto itself, through loops
 * specialised per operation for another surface, or through the virtual CombineRow for other
 * sources. At does no bounds check, so the clipping must come before it.
 */
#include "core/Surface.h"

#include <algorithm>

namespace lf::core {

Surface::Surface(int width, int height, uint32_t fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Widened before multiplying so a large area does not overflow int. The old pixels are
    // discarded, not moved to their new places, and negative sizes have become 0.
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

uint32_t Surface::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return At(x, y);
}

void Surface::Set(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    At(x, y) = color;
}

void Surface::ReadRow(int x, int y, int count, uint32_t* out) const { CombineRow(x, y, count, out, RasterOp::SrcCopy); }

void Surface::CombineRow(int x, int y, int count, uint32_t* out, RasterOp op) const {
    if (count <= 0) return;
    if (y < 0 || y >= height_) {
        CombineBlack(count, out, op);
        return;
    }
    // Black left and right of the surface, one run for the part inside it.
    long long first = std::clamp<long long>(0LL - x, 0, count);
    // The lower bound first keeps the inner run from being negative when the row lies wholly
    // beside the surface. With width 10, x = -3 and count 20, first is 3 and last 13: 3 black
    // pixels, 10 from the surface, 7 black. The arithmetic is 64-bit so that extreme x values do
    // not overflow.
    long long last = std::clamp<long long>(static_cast<long long>(width_) - x, first, count);
    CombineBlack(static_cast<int>(first), out, op);
    if (first < last) {
        const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        CombinePixels(row + (x + first), static_cast<int>(last - first), out + first, op);
    }
    CombineBlack(static_cast<int>(count - last), out + last, op);
}

namespace {

// The operation is a template parameter, so it is chosen at compile time and the pixel loops carry
// no test of it.
template <RasterOp Op>
void CombineSpan(const uint32_t* src, int count, uint32_t* out) {
    if constexpr (Op == RasterOp::SrcCopy)
        std::copy(src, src + count, out);
    else if constexpr (Op == RasterOp::SrcAnd)
        for (int i = 0; i < count; ++i) out[i] &= src[i];
    else
        for (int i = 0; i < count; ++i) out[i] ^= src[i];
}

template <RasterOp Op>
void CombineBlackSpan(int count, uint32_t* out) {
    // x ^ 0 == x: an inverting transfer leaves black parts alone.
    if constexpr (Op != RasterOp::SrcInvert)
        if (count > 0) std::fill(out, out + count, 0u);
}

// Surface to surface with the clipping against the source worked out once for all rows.
template <RasterOp Op>
void BlitSurface(Surface& dst, int x0, int y0, int x1, int y1, const Surface& src, int srcX, int srcY0) {
    // Expects a destination range already clipped and not empty, since dst.At is unchecked. The
    // split into black, inside and black depends only on x and thus holds for every row.
    int count = x1 - x0;
    long long first = std::clamp<long long>(0LL - srcX, 0, count);
    long long last = std::clamp<long long>(static_cast<long long>(src.Width()) - srcX, first, count);
    int before = static_cast<int>(first), inside = static_cast<int>(last - first),
        after = count - static_cast<int>(last);
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = &dst.At(x0, y);
        long long sy = static_cast<long long>(srcY0) + (y - y0);
        if (sy < 0 || sy >= src.Height()) {
            CombineBlackSpan<Op>(count, out);
            continue;
        }
        CombineBlackSpan<Op>(before, out);
        const uint32_t* row = src.Pixels().data() + static_cast<size_t>(sy) * static_cast<size_t>(src.Width());
        // The test keeps a pointer beyond the row from being formed when no column lies inside the
        // source.
        if (inside > 0) CombineSpan<Op>(row + (srcX + first), inside, out + before);
        CombineBlackSpan<Op>(after, out + before + inside);
    }
}

}  // namespace

void CombinePixels(const uint32_t* src, int count, uint32_t* out, RasterOp op) {
    switch (op) {
        case RasterOp::SrcCopy:
            CombineSpan<RasterOp::SrcCopy>(src, count, out);
            break;
        case RasterOp::SrcAnd:
            CombineSpan<RasterOp::SrcAnd>(src, count, out);
            break;
        case RasterOp::SrcInvert:
            CombineSpan<RasterOp::SrcInvert>(src, count, out);
            break;
    }
}

void CombineBlack(int count, uint32_t* out, RasterOp op) {
    // Copying black and ANDing with black both give 0, so one fill serves both operations.
    if (op != RasterOp::SrcInvert) CombineBlackSpan<RasterOp::SrcCopy>(count, out);
}

// Reads through a fixed stack buffer, so no row length needs an allocation: 600 pixels go as 256,
// 256 and 88.
void PixelSource::CombineRow(int x, int y, int count, uint32_t* out, RasterOp op) const {
    constexpr int Chunk = 256;
    uint32_t row[Chunk];
    for (int done = 0; done < count; done += Chunk) {
        int n = std::min(Chunk, count - done);
        ReadRow(x + done, y, n, row);
        CombinePixels(row, n, out + done, op);
    }
}

void BitBlt(Surface& dst, int dx, int dy, int w, int h, const PixelSource& src, int sx, int sy, RasterOp op) {
    if (w <= 0 || h <= 0) return;
    // Clip the destination rectangle and shift the source with it.
    int x0 = std::max(0, dx), y0 = std::max(0, dy);
    int x1 = std::min(dst.Width(), dx + w), y1 = std::min(dst.Height(), dy + h);
    if (x0 >= x1 || y0 >= y1) return;
    int count = x1 - x0;
    // Whatever was cut off at the left is skipped in the source too: dx = -5 with sx = 8 starts at
    // destination column 0 and source column 13.
    int srcX = sx + (x0 - dx);
    if (&src == &dst) {
        // A surface onto itself: read each row whole before writing, so overlapping parts stay as they were.
        std::vector<uint32_t> row(static_cast<size_t>(count));
        for (int y = y0; y < y1; ++y) {
            dst.ReadRow(srcX, sy + (y - dy), count, row.data());
            CombinePixels(row.data(), count, &dst.At(x0, y), op);
        }
        return;
    }
    // A surface source is combined row by row without a call through the interface.
    if (const auto* surface = dynamic_cast<const Surface*>(&src)) {
        // The same shift for the top edge. BlitSurface counts its source rows from here.
        int srcY0 = sy + (y0 - dy);
        switch (op) {
            case RasterOp::SrcCopy:
                BlitSurface<RasterOp::SrcCopy>(dst, x0, y0, x1, y1, *surface, srcX, srcY0);
                break;
            case RasterOp::SrcAnd:
                BlitSurface<RasterOp::SrcAnd>(dst, x0, y0, x1, y1, *surface, srcX, srcY0);
                break;
            case RasterOp::SrcInvert:
                BlitSurface<RasterOp::SrcInvert>(dst, x0, y0, x1, y1, *surface, srcX, srcY0);
                break;
        }
        return;
    }
    // Here each row costs one virtual call; black outside the source is left to the source's
    // CombineRow.
    for (int y = y0; y < y1; ++y) src.CombineRow(srcX, sy + (y - dy), count, &dst.At(x0, y), op);
}

void MaskedBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int spriteX, int spriteY, int maskX,
               int maskY) {
    // Uses 64-bit sums so that x + w and y + h cannot overflow.
    auto inside = [&](long long x, long long y) {
        return x >= 0 && y >= 0 && x + w <= src.Width() && y + h <= src.Height();
    };
    if (w <= 0 || h <= 0) return;
    // The single pass below reads the source without clipping, so both rectangles must lie wholly
    // inside it. Drawing a surface onto itself also takes two transfers, because the mask step may
    // change pixels the sprite step reads.
    if (&src == &dst || !inside(spriteX, spriteY) || !inside(maskX, maskY)) {
        BitBlt(dst, dx, dy, w, h, src, maskX, maskY, RasterOp::SrcAnd);
        BitBlt(dst, dx, dy, w, h, src, spriteX, spriteY, RasterOp::SrcInvert);
        return;
    }
    int x0 = std::max(0, dx), y0 = std::max(0, dy);
    int x1 = std::min(dst.Width(), dx + w), y1 = std::min(dst.Height(), dy + h);
    if (x0 >= x1 || y0 >= y1) return;
    int count = x1 - x0;
    size_t pitch = static_cast<size_t>(src.Width());
    const uint32_t* pixels = src.Pixels().data();
    for (int y = y0; y < y1; ++y) {
        // Sprite and mask are shifted by the same clipped amount, which keeps them aligned with
        // each other at the left and top edges.
        const uint32_t* sprite = pixels + static_cast<size_t>(spriteY + (y - dy)) * pitch + (spriteX + (x0 - dx));
        const uint32_t* mask = pixels + static_cast<size_t>(maskY + (y - dy)) * pitch + (maskX + (x0 - dx));
        uint32_t* out = &dst.At(x0, y);
        // Where the mask is all ones and the sprite 0, the destination stays; where the mask is 0,
        // the sprite replaces it. For example, 0x00112233 with mask 0 and sprite 0x00FF0000
        // becomes 0x00FF0000.
        for (int i = 0; i < count; ++i) out[i] = (out[i] & mask[i]) ^ sprite[i];
    }
}

}  // namespace lf::core
