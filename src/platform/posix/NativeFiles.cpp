/*
 * Supplies the platform's file system, a PosixFiles behind the FileSystem interface.
 */
#include "platform/NativeServices.h"
#include "platform/posix/PosixFiles.h"

namespace lf::platform {

std::unique_ptr<FileSystem> MakeNativeFiles() { return std::make_unique<PosixFiles>(); }

}  // namespace lf::platform
