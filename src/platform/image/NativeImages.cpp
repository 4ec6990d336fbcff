/*
 * Supplies the platform's image loader, an ImageFileLoader behind the ImageLoader interface.
 */
#include "platform/NativeServices.h"
#include "platform/image/ImageFileLoader.h"

namespace lf::platform {

std::unique_ptr<ImageLoader> MakeNativeImages() { return std::make_unique<ImageFileLoader>(); }

}  // namespace lf::platform
