// A window backend with the window chrome over its window (WindowChrome): the program's one place
// that puts them together. A backend without a window of the player's (headless) stays as it is.
#pragma once
#include <memory>

#include "platform/Backend.h"

namespace lf::chrome {

std::unique_ptr<platform::Backend> WithChrome(std::unique_ptr<platform::Backend> backend,
                                              const platform::BackendOptions& options);

}  // namespace lf::chrome
