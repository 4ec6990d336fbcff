/*
 * Tells time from the moment of construction and sleeps against absolute deadlines on the
 * monotonic clock. Deadlines for SleepUntilUs are on NowUs's scale, as both count from start_.
 */
#include "platform/posix/PosixClock.h"

#include <time.h>

#include <cerrno>

namespace lf::platform {

PosixClock::PosixClock() : start_(std::chrono::steady_clock::now()) {}

int32_t PosixClock::NowMs() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    // Keeps the low 32 bits: 3000000000 ms reads as -1294967296, so times are to be compared by
    // wrapped difference.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int64_t PosixClock::NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void PosixClock::SleepUntilUs(int64_t deadlineUs) {
    // steady_clock is CLOCK_MONOTONIC on Linux, so the deadline converts to an absolute timer.
    auto wake = start_ + std::chrono::microseconds(deadlineUs);
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(wake.time_since_epoch()).count();
    // A deadline at or before the steady clock's epoch has long passed.
    if (sinceEpoch <= 0) return;
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(sinceEpoch / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(sinceEpoch % 1000000000LL);
    // The deadline is absolute, so repeating the call after a signal waits only for what is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void PosixClock::SleepMs(int32_t ms) {
    if (ms <= 0) return;
    // An absolute deadline, so a signal that interrupts the sleep does not stretch it.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Both parts are under a second, so one carry is enough: 0.6 s plus 700 ms becomes 1 s and
    // 300000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace lf::platform
