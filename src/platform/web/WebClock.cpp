#include "platform/web/WebClock.h"

#include <emscripten.h>

namespace lf::platform {

namespace {

// A timer to just before the deadline (timers are late by a millisecond or so, never early),
// then message-port turns, which the browser does not throttle, to the deadline itself. Animation
// frames would round a 25 ms turn to the display's 16.7 ms steps.
// clang-format off
EM_ASYNC_JS(void, lf_web_sleep_until, (double deadlineMs), {
    const rest = deadlineMs - performance.now();
    if (rest > 2) await new Promise(resolve => setTimeout(resolve, rest - 1.5));
    while (performance.now() < deadlineMs) {
        await new Promise(resolve => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                channel.port1.close();
                resolve();
            };
            channel.port2.postMessage(0);
        });
    }
});
// clang-format on

}  // namespace

int32_t WebClock::NowMs() { return static_cast<int32_t>(static_cast<uint32_t>(NowUs() / 1000)); }

int64_t WebClock::NowUs() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

void WebClock::SleepMs(int32_t ms) {
    if (ms > 0) SleepUntilUs(NowUs() + static_cast<int64_t>(ms) * 1000);
}

void WebClock::SleepUntilUs(int64_t deadlineUs) {
    if (deadlineUs <= NowUs()) return;
    lf_web_sleep_until(static_cast<double>(deadlineUs) / 1000.0);
}

}  // namespace lf::platform
