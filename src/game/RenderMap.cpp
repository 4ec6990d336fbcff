#include "game/RenderMap.h"

namespace lf::game {

bool RenderMap(const state::Engine& e, const std::string& pngPath) {
    if (!e.io.images) return false;
    core::Surface picture(e.Display.MapPicture.Width(), e.Display.MapPicture.Height());
    core::BitBlt(picture, 0, 0, picture.Width(), picture.Height(), e.Display.MapPicture, 0, 0, core::RasterOp::SrcCopy);
    std::optional<std::string> png = e.io.images->EncodePng(picture);
    return png && platform::RequireFiles(e.io).ReplaceFile(pngPath, *png);
}

}  // namespace lf::game
