// The Windows window backend: the Win32 window, keyboard, XInput game pads, message boxes and clock, with the
// build's own files, pictures and text.
#pragma once
#include <memory>

#include "platform/Backend.h"

namespace lf::platform {

// Throws std::runtime_error when the window cannot be made.
std::unique_ptr<Backend> MakeWin32Backend(const BackendOptions& options);

}  // namespace lf::platform
