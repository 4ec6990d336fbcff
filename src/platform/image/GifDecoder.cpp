#include "platform/image/GifDecoder.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/image/ImageHeader.h"

namespace lf::platform {

namespace {

constexpr int MaxCodeBits = 12;
constexpr int TableSize = 1 << MaxCodeBits;

using Palette = std::array<uint32_t, 256>;

// A forward reader over the file that refuses to pass its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    size_t Left() const { return bytes_.size() - at_; }
    bool Byte(uint32_t& out) {
        if (Left() < 1) return false;
        out = static_cast<uint8_t>(bytes_[at_++]);
        return true;
    }
    bool Le16(uint32_t& out) {
        uint32_t low = 0, high = 0;
        if (!Byte(low) || !Byte(high)) return false;
        out = low | high << 8;
        return true;
    }
    bool Skip(size_t count) {
        if (Left() < count) return false;
        at_ += count;
        return true;
    }
    std::string_view Take(size_t count) {
        std::string_view out = bytes_.substr(at_, count);
        at_ += out.size();
        return out;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// Reads `entries` RGB triples; entries past them stay black.
bool ReadColourTable(Reader& in, uint32_t entries, Palette& out) {
    out.fill(0);
    if (in.Left() < 3 * static_cast<size_t>(entries)) return false;
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t red = 0, green = 0, blue = 0;
        if (!in.Byte(red) || !in.Byte(green) || !in.Byte(blue)) return false;
        out[i] = red | green << 8 | blue << 16;
    }
    return true;
}

bool SkipSubBlocks(Reader& in) {
    for (;;) {
        uint32_t size = 0;
        if (!in.Byte(size)) return false;
        if (size == 0) return true;
        if (!in.Skip(size)) return false;
    }
}

// The LZW codes of the frame's data sub-blocks, least significant bit first. A sub-block cut short
// by the file's end is not read, like the rest of the data after it.
class CodeReader {
public:
    explicit CodeReader(Reader& in) : in_(in) {}
    // True once the sub-block terminator has been read.
    bool Terminated() const { return terminated_; }
    // False once the data has no whole code of `bits` left.
    bool Next(int bits, uint32_t& code) {
        while (bitCount_ < bits) {
            if (block_.empty() && !NextBlock()) return false;
            buffer_ |= static_cast<uint32_t>(static_cast<uint8_t>(block_.front())) << bitCount_;
            block_.remove_prefix(1);
            bitCount_ += 8;
        }
        code = buffer_ & ((1u << bits) - 1);
        buffer_ >>= bits;
        bitCount_ -= bits;
        return true;
    }

private:
    bool NextBlock() {
        if (ended_) return false;
        uint32_t size = 0;
        if (!in_.Byte(size) || size == 0 || in_.Left() < size) {
            terminated_ = size == 0;
            ended_ = true;
            return false;
        }
        block_ = in_.Take(size);
        return true;
    }

    Reader& in_;
    std::string_view block_;
    uint32_t buffer_ = 0;
    int bitCount_ = 0;
    bool ended_ = false;
    bool terminated_ = false;
};

// Where decoded colour indices go: rows in file order, or the four passes of an interlaced frame.
class PixelWriter {
public:
    PixelWriter(core::Surface& picture, const Palette& palette, bool interlaced)
        : picture_(picture), palette_(palette), interlaced_(interlaced) {}
    bool Full() const { return y_ >= picture_.Height(); }
    void Put(uint8_t index) {
        picture_.At(x_, y_) = palette_[index];
        if (++x_ < picture_.Width()) return;
        x_ = 0;
        if (!interlaced_) {
            ++y_;
            return;
        }
        static constexpr int Start[] = {0, 4, 2, 1};
        static constexpr int Step[] = {8, 8, 4, 2};
        y_ += Step[pass_];
        // A pass with no rows (in a frame of few rows) is passed over.
        while (y_ >= picture_.Height() && pass_ < 3) y_ = Start[++pass_];
    }

private:
    core::Surface& picture_;
    const Palette& palette_;
    bool interlaced_;
    int x_ = 0;
    int y_ = 0;
    int pass_ = 0;
};

// Decodes LZW data into `out` until the frame is full, the end code, or data that ends or cannot be
// decoded. True when the data's terminator has been read with it.
bool DecodeLzw(Reader& in, uint32_t minimumBits, PixelWriter& out) {
    const uint32_t clear = 1u << minimumBits;
    const uint32_t end = clear + 1;
    std::vector<uint16_t> prefix(TableSize);
    std::vector<uint8_t> suffix(TableSize);
    std::vector<uint8_t> first(TableSize);  // the first index of each code's string
    std::vector<uint8_t> stack(TableSize);
    for (uint32_t i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<uint8_t>(i);

    CodeReader codes(in);
    int bits = static_cast<int>(minimumBits) + 1;
    uint32_t next = clear + 2;
    bool hasPrevious = false;
    uint32_t previous = 0;
    uint32_t code = 0;
    while (!out.Full() && codes.Next(bits, code)) {
        if (code == clear) {
            bits = static_cast<int>(minimumBits) + 1;
            next = clear + 2;
            hasPrevious = false;
            continue;
        }
        if (code == end) return codes.Terminated();
        if (!hasPrevious) {
            if (code > clear) return codes.Terminated();  // only a single index can follow a clear
            out.Put(static_cast<uint8_t>(code));
            previous = code;
            hasPrevious = true;
            continue;
        }
        if (code > next || (code == next && next == TableSize)) return codes.Terminated();
        // A code one past the table is the previous string followed by its own first index.
        const uint8_t head = code < next ? first[code] : first[previous];
        // The table is full (4096 codes) until a clear comes: decoding goes on without adding.
        if (next < TableSize) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = head;
            first[next] = first[previous];
            ++next;
            if (next == (1u << bits) && bits < MaxCodeBits) ++bits;
        }
        // Each prefix is a smaller code, so the walk ends at a single index within TableSize steps.
        size_t depth = 0;
        for (uint32_t walk = code; depth < stack.size(); walk = prefix[walk]) {
            stack[depth++] = suffix[walk];
            if (walk < clear) break;
        }
        while (depth > 0 && !out.Full()) out.Put(stack[--depth]);
        previous = code;
    }
    return codes.Terminated();
}

bool IsGif(std::string_view bytes) { return bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a"; }

// Reads the logical screen's size and global colour table, after the six signature bytes.
bool ReadScreen(Reader& in, uint32_t& width, uint32_t& height, Palette& global) {
    uint32_t flags = 0;
    if (!in.Skip(6) || !in.Le16(width) || !in.Le16(height) || !in.Byte(flags) || !in.Skip(2)) return false;
    global.fill(0);
    return !(flags & 0x80) || ReadColourTable(in, 2u << (flags & 7), global);
}

// Reads up to the next frame and decodes it: its place on the screen, its own picture and the
// delay of the graphic control extension before it (0 without one). False at the trailer, the
// file's end or damage before the frame's pixel data.
bool ReadFrame(Reader& in, const Palette& global, uint32_t& left, uint32_t& top, core::Surface& picture, int& delayCs) {
    delayCs = 0;
    for (;;) {
        uint32_t introducer = 0;
        if (!in.Byte(introducer)) return false;
        if (introducer == 0x21) {
            uint32_t label = 0, size = 0, packed = 0, delay = 0;
            if (!in.Byte(label)) return false;
            if (label == 0xF9) {
                if (!in.Byte(size)) return false;
                if (size >= 4) {
                    if (!in.Byte(packed) || !in.Le16(delay) || !in.Skip(size - 3)) return false;
                    delayCs = static_cast<int>(delay);
                } else if (!in.Skip(size)) {
                    return false;
                }
            }
            if (!SkipSubBlocks(in)) return false;
            continue;
        }
        if (introducer != 0x2C) return false;  // the trailer, or damage
        uint32_t width = 0, height = 0, flags = 0;
        if (!in.Le16(left) || !in.Le16(top) || !in.Le16(width) || !in.Le16(height) || !in.Byte(flags)) return false;
        if (width == 0 || height == 0 || width > MaxImageSide || height > MaxImageSide) return false;
        Palette local{};
        if ((flags & 0x80) && !ReadColourTable(in, 2u << (flags & 7), local)) return false;
        uint32_t minimumBits = 0;
        if (!in.Byte(minimumBits) || minimumBits < 1 || minimumBits > 8) return false;

        const Palette& palette = (flags & 0x80) ? local : global;
        picture = core::Surface(static_cast<int>(width), static_cast<int>(height), palette[0]);
        PixelWriter out(picture, palette, (flags & 0x40) != 0);
        // The rest of the pixel data's sub-blocks, so the next frame can be found.
        if (!DecodeLzw(in, minimumBits, out)) SkipSubBlocks(in);
        return true;
    }
}

}  // namespace

std::optional<core::Surface> DecodeGif(std::string_view bytes) {
    if (!IsGif(bytes)) return std::nullopt;
    Reader in(bytes);
    uint32_t screenWidth = 0, screenHeight = 0, left = 0, top = 0;
    Palette global{};
    if (!ReadScreen(in, screenWidth, screenHeight, global)) return std::nullopt;
    core::Surface picture;
    int delayCs = 0;
    if (!ReadFrame(in, global, left, top, picture, delayCs)) return std::nullopt;
    return picture;
}

std::vector<GifFrame> DecodeGifFrames(std::string_view bytes) {
    std::vector<GifFrame> frames;
    if (!IsGif(bytes)) return frames;
    Reader in(bytes);
    uint32_t screenWidth = 0, screenHeight = 0, left = 0, top = 0;
    Palette global{};
    if (!ReadScreen(in, screenWidth, screenHeight, global)) return frames;
    if (screenWidth == 0 || screenHeight == 0 || screenWidth > MaxImageSide || screenHeight > MaxImageSide)
        return frames;
    core::Surface canvas(static_cast<int>(screenWidth), static_cast<int>(screenHeight), 0);
    core::Surface picture;
    int delayCs = 0;
    while (ReadFrame(in, global, left, top, picture, delayCs)) {
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const int cx = static_cast<int>(left) + x, cy = static_cast<int>(top) + y;
                if (cx < canvas.Width() && cy < canvas.Height()) canvas.At(cx, cy) = picture.At(x, y);
            }
        frames.push_back({canvas, delayCs});
    }
    return frames;
}

}  // namespace lf::platform
