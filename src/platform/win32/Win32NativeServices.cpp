/*
 * Makes the Win32 file system behind the platform-neutral FileSystem interface.
 */
#include "platform/NativeServices.h"
#include "platform/win32/Win32Files.h"

namespace lf::platform {

std::unique_ptr<FileSystem> MakeNativeFiles() { return std::make_unique<Win32Files>(); }

}  // namespace lf::platform
