// Headless sound service: follows the virtual clock.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class HeadlessSound : public SoundService {
public:
    explicit HeadlessSound(Clock& clock) : clock_(clock) {}
    std::string Send(const std::string& command) override;

private:
    Clock& clock_;
};

}  // namespace lf::platform
