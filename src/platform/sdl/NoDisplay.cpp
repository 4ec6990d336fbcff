/*
 * Judges from three environment variables alone whether a display can be expected, without calling
 * SDL.
 */
#include "platform/sdl/NoDisplay.h"

namespace lf::platform {

namespace {

// A variable set to an empty string counts as unset.
bool IsSet(const EnvironmentLookup& getenv, const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

}  // namespace

std::optional<std::string> MissingDisplayReason(const EnvironmentLookup& getenv) {
    if (IsSet(getenv, "SDL_VIDEODRIVER") || IsSet(getenv, "DISPLAY") || IsSet(getenv, "WAYLAND_DISPLAY"))
        return std::nullopt;
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace lf::platform
