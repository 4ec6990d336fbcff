// Headless time: a turn takes no time and a sleep advances the clock.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class VirtualClock : public Clock {
public:
    int32_t NowMs() override { return now_; }
    void SleepMs(int32_t ms) override {
        if (ms > 0) now_ += ms;
    }
    void Advance(int32_t ms) { now_ += ms; }

private:
    int32_t now_ = 0;
};

}  // namespace lf::platform
