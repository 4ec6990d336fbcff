// The real clock of the Windows build: the performance counter for the time, a 1 ms timer
// resolution (timeBeginPeriod) for the clock's life, and sleeps that wake on time.
#pragma once
#include <cstdint>

#include "platform/Services.h"

namespace lf::platform {

class Win32Clock : public Clock {
public:
    Win32Clock();
    ~Win32Clock() override;
    Win32Clock(const Win32Clock&) = delete;
    Win32Clock& operator=(const Win32Clock&) = delete;

    // Milliseconds since the clock was made; wraps like a 32-bit millisecond counter.
    int32_t NowMs() override;
    void SleepMs(int32_t ms) override;
    // Microseconds since the clock was made, on the same counter as NowMs.
    int64_t NowUs() override;
    void SleepUntilUs(int64_t deadlineUs) override;

private:
    int64_t frequency_ = 1;
    int64_t start_ = 0;
    void* timer_ = nullptr;  // a high-resolution waitable timer; none where the system has none
};

}  // namespace lf::platform
