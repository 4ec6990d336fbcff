// Text output through GDI: TextOutW of the UTF-16 text onto a DIB section, without antialiasing
// (NONANTIALIASED_QUALITY), its pixels copied onto the surface in exactly the given colour. Sizes
// are points at 96 dpi, rounded down, as the Linux renderer takes them.
#pragma once
#include <memory>
#include <string>

#include "platform/Services.h"

namespace lf::platform {

// The face the renderer draws with (UTF-8): "MS Gothic", else "MS UI Gothic", else the first face
// EnumFontFamiliesExW lists for SHIFTJIS_CHARSET, else empty (the system's default font). A face
// counts only when GDI really selects it, not a substitute of its choice.
std::string ChooseGdiFace();

std::unique_ptr<TextRenderer> MakeGdiText();

}  // namespace lf::platform
