// Off-screen bitmaps of 32-bit colour values and the clipped block transfer between them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace lf::core {

enum class RasterOp { SrcCopy, SrcAnd, SrcInvert };

// Anything a block transfer can read from. Pixels outside the source read as black (0).
class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Copies `count` pixels of row y starting at x into out; positions outside the source give 0.
    virtual void ReadRow(int x, int y, int count, uint32_t* out) const = 0;
    // Combines `count` pixels of row y starting at x into out with op, as ReadRow and then op would.
    // Sources override it to combine straight from their own rows; this one reads in chunks.
    virtual void CombineRow(int x, int y, int count, uint32_t* out, RasterOp op) const;
};

// out[i] = out[i] op src[i] for `count` pixels; CombineBlack does the same with black pixels.
void CombinePixels(const uint32_t* src, int count, uint32_t* out, RasterOp op);
void CombineBlack(int count, uint32_t* out, RasterOp op);

class Surface : public PixelSource {
public:
    Surface() = default;
    Surface(int width, int height, uint32_t fill = 0);

    // Final, so that the drawing loops that ask a surface its size per row or per span call nothing.
    int Width() const final { return width_; }
    int Height() const final { return height_; }
    void ReadRow(int x, int y, int count, uint32_t* out) const override;
    void CombineRow(int x, int y, int count, uint32_t* out, RasterOp op) const final;

    void Resize(int width, int height, uint32_t fill = 0);
    uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    uint32_t& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Pixel or 0 outside the surface.
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t color);  // clipped
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    // Same size and pixels (a defaulted comparison would need one on the interface base).
    bool operator==(const Surface& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Block transfer of w x h pixels from src (sx, sy) to dst (dx, dy), clipped to dst.
void BitBlt(Surface& dst, int dx, int dy, int w, int h, const PixelSource& src, int sx, int sy, RasterOp op);

// A masked sprite: BitBlt of the mask with SrcAnd, then of the sprite with SrcInvert, in one pass
// over the destination where both lie inside src.
void MaskedBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int spriteX, int spriteY, int maskX,
               int maskY);

}  // namespace lf::core
