#include "platform/headless/HeadlessSound.h"

namespace lf::platform {

// Placeholder until the sound service is built.
std::string HeadlessSound::Send(const std::string&) { (void)clock_; return "stopped"; }

}  // namespace lf::platform
