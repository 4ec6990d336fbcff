// The concrete file system and picture loader of the platform the tests are built for, for the
// cases that need the classes themselves (a subclass, a value on the stack).
#pragma once
#include "platform/image/ImageFileLoader.h"
#ifdef _WIN32
#include "platform/win32/Win32Files.h"
#else
#include "platform/posix/PosixFiles.h"
#endif

namespace lf::platform {

#ifdef _WIN32
using NativeFiles = Win32Files;
#else
using NativeFiles = PosixFiles;
#endif
using NativeImageLoader = ImageFileLoader;

}  // namespace lf::platform
