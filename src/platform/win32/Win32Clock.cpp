#include "platform/win32/Win32Clock.h"

#include <windows.h>
// after windows.h
#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace lf::platform {

namespace {

int64_t Counter() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Without a high-resolution timer Sleep wakes up to a timer tick late: it sleeps this much short
// of the deadline and spins the rest.
constexpr int64_t SpinUs = 1000;

}  // namespace

Win32Clock::Win32Clock() {
    LARGE_INTEGER frequency;
    if (::QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) frequency_ = frequency.QuadPart;
    start_ = Counter();
    ::timeBeginPeriod(1);
    // Windows 10 1803 and later; older systems (and Wine) refuse the flag.
    timer_ = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
}

Win32Clock::~Win32Clock() {
    if (timer_) ::CloseHandle(timer_);
    ::timeEndPeriod(1);
}

int64_t Win32Clock::NowUs() {
    const int64_t ticks = Counter() - start_;
    // In two parts, so the product cannot overflow however long the program runs.
    return ticks / frequency_ * 1000000 + ticks % frequency_ * 1000000 / frequency_;
}

int32_t Win32Clock::NowMs() { return static_cast<int32_t>(static_cast<uint32_t>(NowUs() / 1000)); }

void Win32Clock::SleepMs(int32_t ms) {
    if (ms > 0) SleepUntilUs(NowUs() + static_cast<int64_t>(ms) * 1000);
}

void Win32Clock::SleepUntilUs(int64_t deadlineUs) {
    int64_t rest = deadlineUs - NowUs();
    if (rest <= 0) return;
    if (timer_) {
        LARGE_INTEGER due;
        due.QuadPart = -rest * 10;  // relative, in 100 ns units
        if (::SetWaitableTimerEx(timer_, &due, 0, nullptr, nullptr, nullptr, 0)) {
            ::WaitForSingleObject(timer_, INFINITE);
            return;
        }
    }
    if (rest > SpinUs) ::Sleep(static_cast<DWORD>((rest - SpinUs) / 1000));
    while (NowUs() < deadlineUs) ::Sleep(0);
}

}  // namespace lf::platform
