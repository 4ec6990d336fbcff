// Animated GIF files of the game's picture, written as a stream of pieces: the header first, then
// each frame as it comes, then the trailer.
//
// Palette: the file has one global colour table of 256 entries that fills up with the colours of
// the frames in the order they first appear. The table's final content is only known at the end,
// so the header goes out with a placeholder table that the finished file gets patched with
// (PatchGlobalPalette). A frame with a colour the full table cannot take carries a local table of
// its own colours instead, and a frame of more than 256 colours is reduced to 3-3-2 bits of red,
// green and blue.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/Surface.h"
#include "platform/Files.h"

namespace lf::chrome {

// Where the global colour table starts in the file: after the signature and the screen descriptor.
inline constexpr size_t GifGlobalPaletteOffset = 13;
inline constexpr size_t GifGlobalPaletteBytes = 3 * 256;

class GifEncoder {
public:
    // Starts a looping animation of width × height pixels written to `out`; Ok() tells whether the
    // header could be written.
    GifEncoder(platform::OutputFile& out, int width, int height);
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    bool Ok() const { return ok_; }
    // One frame of the encoder's size shown for delayCs hundredths of a second.
    bool AddFrame(const core::Surface& picture, int delayCs);
    // Writes the trailer; the file is complete once PatchGlobalPalette has run over its bytes.
    bool Finish();
    // The global colour table as it ends up, RGB triples.
    std::string GlobalPalette() const;

private:
    bool Write(const std::string& bytes);

    platform::OutputFile& out_;
    int width_, height_;
    bool ok_ = true;
    bool finished_ = false;
    std::array<uint32_t, 256> global_{};
    int globalUsed_ = 0;
    std::unordered_map<uint32_t, uint8_t> globalIndex_;
};

// Puts the final global colour table into a finished file's bytes; false when they are too short.
bool PatchGlobalPalette(std::string& fileBytes, const std::string& palette);

}  // namespace lf::chrome
