/*
 * Turns pictures into colour indices and hands them to giflib, whose output returns through
 * WritePiece into the caller's OutputFile. The constructor writes the header, each AddFrame
 * appends one picture, and Finish closes the stream; only then is GlobalPalette's result final for
 * PatchGlobalPalette. All steps share ok_, which never returns to true after a failure, so later
 * AddFrame calls are refused.
 */
#include "platform/image/GifEncoder.h"

#include <gif_lib.h>

#include <vector>

namespace lf::platform {

// giflib takes a count other than the requested length as a write error. The encoder arrives
// through UserData, set by EGifOpen, and ok_ keeps the failure even where giflib's own result is
// not looked at.
int WritePiece(GifFileType* gif, const unsigned char* bytes, int length) {
    auto* encoder = static_cast<GifEncoder*>(gif->UserData);
    if (length <= 0) return 0;
    if (!encoder->out_.Write(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)))) {
        encoder->ok_ = false;
        return 0;
    }
    return length;
}

namespace {

GifColorType ColourOf(uint32_t colour) {
    return GifColorType{static_cast<GifByteType>(colour & 0xFF), static_cast<GifByteType>((colour >> 8) & 0xFF),
                        static_cast<GifByteType>((colour >> 16) & 0xFF)};
}

// 3 bits of red, 3 of green, 2 of blue.
uint8_t Reduced(uint32_t colour) {
    // The index is laid out as RRRGGGBB. For 0x00C08040, red 0x40 gives 0x40, green 0x80 gives
    // 0x10 and blue 0xC0 gives 3, so the index is 0x53.
    return static_cast<uint8_t>((colour & 0xE0) | ((colour >> 11) & 0x1C) | ((colour >> 22) & 0x03));
}

// Inverse of Reduced, stretching each field to the full 0 to 255 range so that white stays white.
// Index 0x53 has the fields 2, 4 and 3, which become red 72, green 145 and blue 255.
uint32_t ReducedColour(int index) {
    auto spread = [](int value, int bits) { return static_cast<uint32_t>(value * 255 / ((1 << bits) - 1)); };
    return spread(index >> 5, 3) | spread((index >> 2) & 7, 3) << 8 | spread(index & 3, 2) << 16;
}

// Owns a giflib colour map for one scope. map is null when giflib could not allocate it, and
// copying is barred because two owners would free it twice.
struct ColourMap {
    ColorMapObject* map = nullptr;
    explicit ColourMap(const std::array<uint32_t, 256>& colours) {
        std::vector<GifColorType> entries(256);
        for (size_t i = 0; i < 256; ++i) entries[i] = ColourOf(colours[i]);
        map = GifMakeMapObject(256, entries.data());
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
};

}  // namespace

GifEncoder::GifEncoder(OutputFile& out, int width, int height) : out_(out), width_(width), height_(height) {
    int error = 0;
    gif_ = EGifOpen(this, WritePiece, &error);
    if (!gif_) return;
    // Extensions need GIF89a, and the version has to be chosen before the screen descriptor call
    // writes the signature.
    EGifSetGifVersion(gif_, true);
    ColourMap placeholder(global_);
    if (!placeholder.map || EGifPutScreenDesc(gif_, width, height, 8, 0, placeholder.map) != GIF_OK) ok_ = false;
    // Loops for ever (the NETSCAPE2.0 application extension).
    static const unsigned char application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const unsigned char loop[] = {1, 0, 0};
    if (ok_ && (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
                EGifPutExtensionBlock(gif_, sizeof application, application) != GIF_OK ||
                EGifPutExtensionBlock(gif_, sizeof loop, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK))
        ok_ = false;
}

GifEncoder::~GifEncoder() {
    // Finish clears gif_, so the stream is closed once. Closing an unfinished one still writes
    // through out_, which must therefore outlive the encoder.
    if (gif_) EGifCloseFile(gif_, nullptr);
}

bool GifEncoder::AddFrame(const core::Surface& picture, int delayCs) {
    if (!Ok() || picture.Width() != width_ || picture.Height() != height_) return false;
    const std::vector<uint32_t>& pixels = picture.Pixels();
    std::vector<GifPixelType> indices(pixels.size());

    // The global table when it holds, or can take, every colour of the frame.
    std::unordered_map<uint32_t, uint8_t> added;
    bool fitsGlobal = true;
    for (uint32_t colour : pixels) {
        if (globalIndex_.count(colour) || added.count(colour)) continue;
        // New colours are only collected here, so a frame that does not fit leaves the global
        // table untouched. With 254 entries used, two new colours get 254 and 255, and a third
        // sends the frame to a local table.
        if (globalUsed_ + static_cast<int>(added.size()) >= 256) {
            fitsGlobal = false;
            break;
        }
        added.emplace(colour, static_cast<uint8_t>(globalUsed_ + static_cast<int>(added.size())));
    }
    std::array<uint32_t, 256> local{};
    bool useLocal = !fitsGlobal;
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
                // A 257th colour empties the map, and the empty map selects the 3-3-2 reduction
                // below.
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

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphic control extension applies to the image that follows, so it has to be written
    // before the image descriptor.
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK) ok_ = false;
    ColourMap localMap(local);
    // A null map makes the frame use the global table, including entries added after the header
    // was written.
    if (ok_ && EGifPutImageDesc(gif_, 0, 0, width_, height_, false, useLocal ? localMap.map : nullptr) != GIF_OK)
        ok_ = false;
    // The whole picture goes out as one run of width times height indices, not row by row.
    if (ok_ && EGifPutLine(gif_, indices.data(), static_cast<int>(indices.size())) != GIF_OK) ok_ = false;
    return ok_;
}

bool GifEncoder::Finish() {
    if (!gif_) return false;
    int error = 0;
    const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    ok_ = ok_ && closed;
    return ok_;
}

std::string GifEncoder::GlobalPalette() const {
    std::string bytes;
    bytes.reserve(GifGlobalPaletteBytes);
    for (uint32_t colour : global_) {
        bytes += static_cast<char>(colour & 0xFF);
        bytes += static_cast<char>((colour >> 8) & 0xFF);
        bytes += static_cast<char>((colour >> 16) & 0xFF);
    }
    return bytes;
}

bool PatchGlobalPalette(std::string& fileBytes, const std::string& palette) {
    if (palette.size() != GifGlobalPaletteBytes || fileBytes.size() < GifGlobalPaletteOffset + GifGlobalPaletteBytes)
        return false;
    // Old and new tables have equal length, so nothing behind the table moves.
    fileBytes.replace(GifGlobalPaletteOffset, GifGlobalPaletteBytes, palette);
    return true;
}

}  // namespace lf::platform
