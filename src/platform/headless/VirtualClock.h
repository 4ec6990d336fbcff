// Headless time: a turn takes no time and a sleep advances the clock.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class VirtualClock : public Clock {
public:
    // Wraps like a 32-bit millisecond counter.
    int32_t NowMs() override { return static_cast<int32_t>(static_cast<uint32_t>(nowUs_ / 1000)); }
    void SleepMs(int32_t ms) override {
        if (ms > 0) Advance(ms);
    }
    int64_t NowUs() override { return nowUs_; }
    // Exactly to the deadline, so a paced turn ends where the millisecond sleep would have ended it.
    void SleepUntilUs(int64_t deadlineUs) override {
        if (deadlineUs > nowUs_) nowUs_ = deadlineUs;
    }
    void Advance(int32_t ms) { nowUs_ += static_cast<int64_t>(ms) * 1000; }

private:
    int64_t nowUs_ = 0;
};

}  // namespace lf::platform
