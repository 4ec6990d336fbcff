// GIF (87a or 89a) pictures decoded without SDL_image, every read of the file
// checked against its end. DecodeGif's picture has the first frame's size, as SDL_image gave it; the
// frame's place on the logical screen is ignored. Transparency is not kept.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "core/Surface.h"

namespace lf::platform {

// The first frame as 0x00BBGGRR colours. Nothing for a file that is no GIF, has no frame, whose
// frame is empty or larger than MaxImageSide on a side, or whose colour tables or LZW code size are
// damaged. Pixel data that ends early or holds a code the table cannot have keeps the pixels
// decoded before it; the rest take colour index 0.
std::optional<core::Surface> DecodeGif(std::string_view bytes);

struct GifFrame {
    core::Surface picture;  // the logical screen after this frame was drawn over the previous one
    int delayCs = 0;        // of the graphic control extension before the frame; 0 without one
};

// Every frame of an animation, each drawn over the screen as the previous one left it (disposal
// methods and transparency are not followed). Decoding stops at the trailer or at the first frame
// whose header is damaged; frames before it are kept. Empty for a file that is no GIF.
std::vector<GifFrame> DecodeGifFrames(std::string_view bytes);

}  // namespace lf::platform
