// The real clock: steady milliseconds and a sleep that wakes on time. Linux timers are already
// fine-grained, so the timer-resolution requests do nothing.
#pragma once
#include <chrono>

#include "platform/Services.h"

namespace lf::platform {

class PosixClock : public Clock {
public:
    PosixClock();
    // Milliseconds since the clock was made; wraps like a 32-bit millisecond counter.
    int32_t NowMs() override;
    void SleepMs(int32_t ms) override;
    // Microseconds since the clock was made, on the same steady clock as NowMs.
    int64_t NowUs() override;
    void SleepUntilUs(int64_t deadlineUs) override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace lf::platform
