// The page's clock: performance.now(), and sleeps that hand the browser back its event loop
// (through ASYNCIFY) until the deadline, so the frame loop keeps its shape and its skip rule.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class WebClock : public Clock {
public:
    int32_t NowMs() override;
    void SleepMs(int32_t ms) override;
    int64_t NowUs() override;
    void SleepUntilUs(int64_t deadlineUs) override;
};

}  // namespace lf::platform
