// Tileset images (Windows bitmaps, PNG, GIF, JPEG) through SDL2_image; no window is needed.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class ImageFileLoader : public ImageLoader {
public:
    ImageFileLoader();
    ~ImageFileLoader() override;
    bool Load(const std::string& path, core::Surface& out) override;
    std::optional<std::string> EncodePng(const core::Surface& picture) override;
};

}  // namespace lf::platform
