// SDL_image's decoding of a picture, converted as the desktop loader converted it before it decoded
// pictures itself: the reference the loader's own decoders must match pixel for pixel.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/Surface.h"

namespace lf::testing {

// The bytes through IMG_Load_RW and ABGR8888, alpha dropped; nothing when SDL_image fails.
inline std::optional<core::Surface> SdlDecoding(const std::string& bytes) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(source, 1);
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    core::Surface out(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) out.At(x, y) = row[x] & 0x00FFFFFFu;
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace lf::testing
