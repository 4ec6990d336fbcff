#include "chrome/GifEncoder.h"

#include <vector>

#include "chrome/GifLzw.h"

namespace lf::chrome {

namespace {

void PutLe16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// 256 colours as RGB triples.
void PutColourTable(std::string& out, const std::array<uint32_t, 256>& colours) {
    for (uint32_t colour : colours) {
        out += static_cast<char>(colour & 0xFF);
        out += static_cast<char>((colour >> 8) & 0xFF);
        out += static_cast<char>((colour >> 16) & 0xFF);
    }
}

// 3 bits of red, 3 of green, 2 of blue.
uint8_t Reduced(uint32_t colour) {
    return static_cast<uint8_t>((colour & 0xE0) | ((colour >> 11) & 0x1C) | ((colour >> 22) & 0x03));
}

uint32_t ReducedColour(int index) {
    auto spread = [](int value, int bits) { return static_cast<uint32_t>(value * 255 / ((1 << bits) - 1)); };
    return spread(index >> 5, 3) | spread((index >> 2) & 7, 3) << 8 | spread(index & 3, 2) << 16;
}

// A table with 256 entries: 2^(7 + 1), in the low three bits of a descriptor's flags.
constexpr int TableOf256 = 7;

}  // namespace

GifEncoder::GifEncoder(platform::OutputFile& out, int width, int height) : out_(out), width_(width), height_(height) {
    std::string header = "GIF89a";
    PutLe16(header, width);
    PutLe16(header, height);
    // A global table, 8 bits a primary, 256 entries; background 0, square pixels.
    header += static_cast<char>(0x80 | 7 << 4 | TableOf256);
    header += '\0';
    header += '\0';
    PutColourTable(header, global_);  // the placeholder PatchGlobalPalette replaces
    // Loops for ever (the NETSCAPE2.0 application extension).
    header += std::string("\x21\xFF\x0B", 3) + "NETSCAPE2.0" + std::string("\x03\x01\x00\x00\x00", 5);
    ok_ = Write(header);
}

bool GifEncoder::Write(const std::string& bytes) {
    if (ok_ && !out_.Write(bytes)) ok_ = false;
    return ok_;
}

bool GifEncoder::AddFrame(const core::Surface& picture, int delayCs) {
    if (!Ok() || finished_ || picture.Width() != width_ || picture.Height() != height_) return false;
    const std::vector<uint32_t>& pixels = picture.Pixels();
    std::vector<uint8_t> indices(pixels.size());

    // The global table when it holds, or can take, every colour of the frame.
    std::unordered_map<uint32_t, uint8_t> added;
    bool fitsGlobal = true;
    for (uint32_t colour : pixels) {
        if (globalIndex_.count(colour) || added.count(colour)) continue;
        if (globalUsed_ + static_cast<int>(added.size()) >= 256) {
            fitsGlobal = false;
            break;
        }
        added.emplace(colour, static_cast<uint8_t>(globalUsed_ + static_cast<int>(added.size())));
    }
    std::array<uint32_t, 256> local{};
    if (fitsGlobal) {
        for (auto& [colour, index] : added) {
            global_[index] = colour;
            globalIndex_.emplace(colour, index);
        }
        globalUsed_ += static_cast<int>(added.size());
        for (size_t i = 0; i < pixels.size(); ++i) indices[i] = globalIndex_.at(pixels[i]);
    } else {
        std::unordered_map<uint32_t, uint8_t> own;
        for (uint32_t colour : pixels) {
            if (own.count(colour)) continue;
            if (own.size() == 256) {
                own.clear();
                break;
            }
            own.emplace(colour, static_cast<uint8_t>(own.size()));
        }
        if (!own.empty()) {
            for (auto& [colour, index] : own) local[index] = colour;
            for (size_t i = 0; i < pixels.size(); ++i) indices[i] = own.at(pixels[i]);
        } else {
            for (int i = 0; i < 256; ++i) local[static_cast<size_t>(i)] = ReducedColour(i);
            for (size_t i = 0; i < pixels.size(); ++i) indices[i] = Reduced(pixels[i]);
        }
    }

    // The graphic control extension: left in place for the next frame, the delay, no transparency.
    std::string frame("\x21\xF9\x04\x04", 4);
    PutLe16(frame, delayCs);
    frame += std::string("\0\0", 2);
    // The image descriptor: the whole screen, not interlaced, with its own table or none.
    frame += '\x2C';
    PutLe16(frame, 0);
    PutLe16(frame, 0);
    PutLe16(frame, width_);
    PutLe16(frame, height_);
    frame += static_cast<char>(fitsGlobal ? 0 : 0x80 | TableOf256);
    if (!fitsGlobal) PutColourTable(frame, local);
    frame += GifImageData(indices, 8);
    return Write(frame);
}

bool GifEncoder::Finish() {
    if (finished_) return ok_;
    finished_ = true;
    return Write("\x3B");
}

std::string GifEncoder::GlobalPalette() const {
    std::string bytes;
    bytes.reserve(GifGlobalPaletteBytes);
    PutColourTable(bytes, global_);
    return bytes;
}

bool PatchGlobalPalette(std::string& fileBytes, const std::string& palette) {
    if (palette.size() != GifGlobalPaletteBytes || fileBytes.size() < GifGlobalPaletteOffset + GifGlobalPaletteBytes)
        return false;
    fileBytes.replace(GifGlobalPaletteOffset, GifGlobalPaletteBytes, palette);
    return true;
}

}  // namespace lf::chrome
