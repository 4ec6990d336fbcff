/*
 * Encodes a picture as PNG in memory through SDL_image. EncodePng copies the pixels into an SDL
 * surface, then lets IMG_SavePNG_RW write to an SDL stream whose callbacks grow a string. The
 * callbacks share one BufferStream, found through the stream's user pointer, which lives on
 * EncodePng's stack and so has to outlast the save. The constructor and destructor bracket this
 * with SDL_image's start and shutdown.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/Surface.h"
#include "platform/NativeServices.h"
#include "platform/image/ImageFileLoader.h"

namespace lf::platform {

// SDL_image writes the desktop's PNG files; its PNG writer wants libpng loaded.
ImageFileLoader::ImageFileLoader() : files_(MakeNativeFiles()) { IMG_Init(IMG_INIT_PNG); }
ImageFileLoader::~ImageFileLoader() { IMG_Quit(); }

namespace {

// The picture as an opaque 32-bit SDL surface; nullptr when none can be made.
SDL_Surface* OpaqueSurface(const core::Surface& picture) {
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 32, SDL_PIXELFORMAT_ABGR8888);
    if (!out) return nullptr;
    SDL_LockSurface(out);
    for (int y = 0; y < picture.Height(); ++y) {
        // Rows are found by pitch, in bytes, as SDL may pad a row beyond width * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        // ABGR8888 keeps red lowest, as the picture does, so only alpha has to be set: 0x00332211
        // becomes 0xFF332211.
        for (int x = 0; x < picture.Width(); ++x) row[x] = picture.At(x, y) | 0xFF000000u;
    }
    SDL_UnlockSurface(out);
    return out;
}

// A growing byte buffer as an SDL stream, so the PNG writer can write into memory.
struct BufferStream {
    std::string bytes;
    size_t position = 0;
};

BufferStream& StreamOf(SDL_RWops* ops) { return *static_cast<BufferStream*>(ops->hidden.unknown.data1); }

Sint64 BufferSize(SDL_RWops* ops) { return static_cast<Sint64>(StreamOf(ops).bytes.size()); }

// Moves the write position and returns it. With 10 bytes held, an offset of -4 from the end gives
// 6; going past the end is allowed, and the next write fills the gap with zeros.
Sint64 BufferSeek(SDL_RWops* ops, Sint64 offset, int whence) {
    BufferStream& stream = StreamOf(ops);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(stream.position)
                                          : static_cast<Sint64>(stream.bytes.size());
    // SDL_SetError returns -1, which is also how a seek reports failure.
    if (base + offset < 0) return SDL_SetError("seek before the start");
    stream.position = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(stream.position);
}

// The stream is for writing only, so a read reports no objects.
size_t BufferRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites from the position and grows the buffer only as needed: 4 bytes written at 8 of 10
// replace two and add two.
size_t BufferWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    BufferStream& stream = StreamOf(ops);
    const size_t length = size * count;
    if (stream.bytes.size() < stream.position + length) stream.bytes.resize(stream.position + length);
    std::memcpy(stream.bytes.data() + stream.position, data, length);
    stream.position += length;
    return count;
}

// Frees the stream object alone; the buffer belongs to EncodePng, which still has to return it.
int BufferClose(SDL_RWops* ops) {
    SDL_FreeRW(ops);
    return 0;
}

}  // namespace

std::optional<std::string> ImageFileLoader::EncodePng(const core::Surface& picture) {
    SDL_Surface* out = OpaqueSurface(picture);
    if (!out) return std::nullopt;
    BufferStream stream;
    SDL_RWops* ops = SDL_AllocRW();
    if (!ops) {
        SDL_FreeSurface(out);
        return std::nullopt;
    }
    ops->size = BufferSize;
    ops->seek = BufferSeek;
    ops->read = BufferRead;
    ops->write = BufferWrite;
    ops->close = BufferClose;
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = &stream;
    // The 1 has SDL_image close the stream, which frees it through BufferClose, so ops must not be
    // used or freed after this.
    bool ok = IMG_SavePNG_RW(out, ops, 1) == 0;
    SDL_FreeSurface(out);
    if (!ok) return std::nullopt;
    return std::move(stream.bytes);
}

}  // namespace lf::platform
