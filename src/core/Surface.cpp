#include "core/Surface.h"

#include <algorithm>

namespace lf::core {

Surface::Surface(int width, int height, uint32_t fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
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

void Surface::ReadRow(int x, int y, int count, uint32_t* out) const {
    if (count <= 0) return;
    if (y < 0 || y >= height_) {
        std::fill(out, out + count, 0u);
        return;
    }
    // Black left and right of the surface, one copy for the part inside it.
    long long first = std::clamp<long long>(0LL - x, 0, count);
    long long last = std::clamp<long long>(static_cast<long long>(width_) - x, first, count);
    std::fill(out, out + first, 0u);
    if (first < last) {
        const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        std::copy(row + (x + first), row + (x + last), out + first);
    }
    std::fill(out + last, out + count, 0u);
}

void BitBlt(Surface& dst, int dx, int dy, int w, int h, const PixelSource& src, int sx, int sy, RasterOp op) {
    if (w <= 0 || h <= 0) return;
    // Clip the destination rectangle and shift the source with it.
    int x0 = std::max(0, dx), y0 = std::max(0, dy);
    int x1 = std::min(dst.Width(), dx + w), y1 = std::min(dst.Height(), dy + h);
    if (x0 >= x1 || y0 >= y1) return;
    int count = x1 - x0;
    std::vector<uint32_t> row(static_cast<size_t>(count));
    for (int y = y0; y < y1; ++y) {
        src.ReadRow(sx + (x0 - dx), sy + (y - dy), count, row.data());
        uint32_t* out = &dst.At(x0, y);
        switch (op) {
            case RasterOp::SrcCopy:
                std::copy(row.begin(), row.end(), out);
                break;
            case RasterOp::SrcAnd:
                for (int i = 0; i < count; ++i) out[i] &= row[i];
                break;
            case RasterOp::SrcInvert:
                for (int i = 0; i < count; ++i) out[i] ^= row[i];
                break;
        }
    }
}

}  // namespace lf::core
