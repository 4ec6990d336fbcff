/*
 * Gives the native services the same font-choosing text renderer as the page.
 */
#include "platform/NativeServices.h"
#include "platform/text/FontText.h"

namespace lf::platform {

std::unique_ptr<TextRenderer> MakeNativeText() { return MakeFontText(); }

}  // namespace lf::platform
