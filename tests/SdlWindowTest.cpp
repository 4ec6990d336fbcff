// The real window on SDL's dummy video driver, which draws with SDL's software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/Surface.h"
#include "platform/sdl/SdlKeyboard.h"
#include "platform/sdl/SdlWindow.h"

namespace lf::platform {
namespace {

using core::Surface;

// SDL_VIDEODRIVER for the test's lifetime only: programs the later tests start must not inherit it.
class VideoDriverScope {
public:
    explicit VideoDriverScope(const char* driver) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old;
        setenv("SDL_VIDEODRIVER", driver, 1);
    }
    ~VideoDriverScope() {
        if (old_)
            setenv("SDL_VIDEODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    VideoDriverScope(const VideoDriverScope&) = delete;
    VideoDriverScope& operator=(const VideoDriverScope&) = delete;

private:
    std::optional<std::string> old_;
};

// Every pixel its own colour value (the byte above blue stays 0, as in every colour value).
Surface Distinct(int width, int height, uint32_t salt) {
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.At(x, y) = (static_cast<uint32_t>(y * width + x) * 2654435761u ^ salt) & 0xFFFFFFu;
    return s;
}

TEST(SdlWindow, ThePresentedPictureStaysWhatWasPresentedWhateverTheCallerDrawsNext) {
    VideoDriverScope driver("dummy");
    SdlKeyboard keyboard;
    std::optional<SdlWindow> window;
    try {
        window.emplace(2, false, keyboard);
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what();
    }
    EXPECT_TRUE(window->Presented() == Surface(224, 224)) << "black before the first frame";

    Surface screen = Distinct(224, 224, 0x5A5A5A);
    const Surface first = screen;
    window->Present(screen);
    screen = Distinct(224, 224, 0x123456);  // the next frame is drawn into the same buffer
    EXPECT_TRUE(window->Presented() == first);

    // A box over the frame has a picture of its own; the frame comes back unchanged.
    window->ShowPicture(Surface(224, 224, 0x445566));
    EXPECT_TRUE(window->Presented() == first);
    window->ShowPresented();
    EXPECT_TRUE(window->Presented() == first);

    window->Present(screen);
    EXPECT_TRUE(window->Presented() == screen);
    // A picture of another size takes the frame's texture with it.
    const Surface small = Distinct(100, 60, 0x0F0F0F);
    window->Present(small);
    EXPECT_TRUE(window->Presented() == small);
}

}  // namespace
}  // namespace lf::platform
