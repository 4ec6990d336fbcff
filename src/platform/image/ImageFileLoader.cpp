#include "platform/image/ImageFileLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include "core/Surface.h"

namespace lf::platform {

ImageFileLoader::ImageFileLoader() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
ImageFileLoader::~ImageFileLoader() { IMG_Quit(); }

bool ImageFileLoader::Load(const std::string& path, core::Surface& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.Resize(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
        // ABGR8888 holds red in the lowest byte, as our colour values do; alpha is dropped.
        for (int x = 0; x < rgba->w; ++x) out.At(x, y) = row[x] & 0x00FFFFFFu;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool ImageFileLoader::SavePng(const core::Surface& picture, const std::string& path) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 32, SDL_PIXELFORMAT_ABGR8888);
    if (!out) return false;
    SDL_LockSurface(out);
    for (int y = 0; y < picture.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < picture.Width(); ++x) row[x] = picture.At(x, y) | 0xFF000000u;
    }
    SDL_UnlockSurface(out);
    bool ok = IMG_SavePNG(out, path.c_str()) == 0;
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace lf::platform
