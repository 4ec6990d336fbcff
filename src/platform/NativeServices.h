// The files, picture loader and text renderer of the platform this build is for, as the headless
// backend, `check` and the start-up code take them. Each build links the definitions of its own
// platform (posix/ and image/ or text/ on Linux and in the page, win32/ on Windows).
#pragma once
#include <memory>

#include "platform/Services.h"

namespace lf::platform {

std::unique_ptr<FileSystem> MakeNativeFiles();
std::unique_ptr<ImageLoader> MakeNativeImages();
std::unique_ptr<TextRenderer> MakeNativeText();

}  // namespace lf::platform
