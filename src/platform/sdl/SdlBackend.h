// The SDL2 backend: the real window, keyboard, audio device and dialogs.
#pragma once
#include <memory>

#include "platform/Backend.h"

namespace lf::platform {

// Throws NoDisplay when there is no display to open the window on.
std::unique_ptr<Backend> MakeSdlBackend(const BackendOptions& options);

}  // namespace lf::platform
