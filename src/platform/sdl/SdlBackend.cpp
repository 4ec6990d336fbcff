#include "platform/sdl/SdlBackend.h"

#include <stdexcept>

namespace lf::platform {

// Placeholder until the SDL backend is built.
std::unique_ptr<Backend> MakeSdlBackend(const BackendOptions&) { throw std::runtime_error("SDL backend not built yet"); }

}  // namespace lf::platform
