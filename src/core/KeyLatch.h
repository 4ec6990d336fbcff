// Per-key state behind the key query: whether a key is down now, and a press latch that remembers
// a press until the next query of that key. Backends that see keys as events feed it.
#pragma once
#include <array>
#include <functional>

namespace lf::core {

class KeyLatch {
public:
    void Press(int key) {
        if (!Valid(key)) return;
        if (!down_[key] && observer_) observer_(key, true);
        down_[key] = true;
        latched_[key] = true;
    }
    void Release(int key) {
        if (!Valid(key)) return;
        if (down_[key] && observer_) observer_(key, false);
        down_[key] = false;
    }
    // Releases every key (the window lost focus and will not see the key-up events).
    void ReleaseAll() {
        for (int key = 0; key < 256; ++key) Release(key);
    }
    // Told of every key that goes down or comes up (a recording listens here).
    void SetObserver(std::function<void(int key, bool down)> observer) { observer_ = std::move(observer); }
    bool Query(int key) {
        if (!Valid(key)) return false;
        bool result = down_[key] || latched_[key];
        latched_[key] = false;
        return result;
    }
    bool IsDown(int key) const { return Valid(key) && down_[key]; }

private:
    static bool Valid(int key) { return key >= 0 && key < 256; }
    std::array<bool, 256> down_{};
    std::array<bool, 256> latched_{};
    std::function<void(int, bool)> observer_;
};

}  // namespace lf::core
