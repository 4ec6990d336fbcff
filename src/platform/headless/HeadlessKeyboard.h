// Headless keys: only what a key script or a replay injects.
#pragma once
#include "core/KeyLatch.h"
#include "platform/Services.h"

namespace lf::platform {

class HeadlessKeyboard : public Keyboard {
public:
    bool Query(int virtualKey) override { return latch_.Query(virtualKey); }
    void Inject(int virtualKey, bool down) override {
        if (down)
            latch_.Press(virtualKey);
        else
            latch_.Release(virtualKey);
    }
    void SetKeyObserver(std::function<void(int, bool)> observer) override { latch_.SetObserver(std::move(observer)); }

private:
    core::KeyLatch latch_;
};

}  // namespace lf::platform
