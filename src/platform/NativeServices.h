// The files, picture loader and text renderer of the platform this build is for, as the headless
// backend, `check` and the start-up code take them. Each build defines its own.
#pragma once
#include <memory>

#include "platform/Services.h"
#ifdef _WIN32
#include "platform/win32/WicImages.h"
#include "platform/win32/Win32Files.h"
#else
#include "platform/image/ImageFileLoader.h"
#include "platform/posix/PosixFiles.h"
#endif

namespace lf::platform {

#ifdef _WIN32
using NativeFiles = Win32Files;
using NativeImageLoader = WicImages;
#else
using NativeFiles = PosixFiles;
using NativeImageLoader = ImageFileLoader;
#endif

std::unique_ptr<TextRenderer> MakeNativeText();

}  // namespace lf::platform
