// Telling that the window cannot open because there is no display, before SDL is asked or when
// its video start fails: the program then says so and ends instead of running unseen.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Backend.h"

namespace lf::platform {

// Reads an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Why no display can be there: neither DISPLAY nor WAYLAND_DISPLAY is set (SDL would otherwise fall
// back to a window nobody sees). Nothing when one is set, or when SDL_VIDEODRIVER chooses the video
// driver itself (a console, or a deliberate off-screen run).
std::optional<std::string> MissingDisplayReason(const EnvironmentLookup& getenv);

}  // namespace lf::platform
