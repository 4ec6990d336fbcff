// The concrete file system and picture loader of the platform the tests are built for, for the
// cases that need the classes themselves (a subclass, a value on the stack).
#pragma once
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

}  // namespace lf::platform
