/*
 * Builds the Windows services as members of one object and hands them out as plain pointers that
 * it goes on owning, so they are good only while the backend lives. Window and pads are both built
 * on the one keyboard object, where key and pad input meet. Shoulder-button volume steps go back
 * from the pads to the window.
 */
#include "platform/win32/Win32Backend.h"

#include "core/SoundPlayback.h"
#include "platform/NativeServices.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Gamepads.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32Window.h"

namespace lf::platform {

namespace {

class Win32Backend : public Backend {
public:
    explicit Win32Backend(const BackendOptions& options)
        : window_(options.scale, options.fullscreen, keyboard_),
          pads_(keyboard_, options.keySettings),
          dialogs_(window_) {
        // The window is built before the pads, so it cannot take them in its constructor and gets
        // them here, once both exist.
        window_.SetGamepads(&pads_);
        pads_.SetVolumeStep([this](int step) { window_.VolumeButton(step); });
    }

    Services GetServices() override {
        Services services;
        services.clock = &clock_;
        services.keyboard = &keyboard_;
        services.sound = &sound_;
        services.dialogs = &dialogs_;
        services.window = &window_;
        services.text = text_.get();
        services.images = &images_;
        services.files = &files_;
        return services;
    }
    WindowHost* GetWindowHost() override { return &window_; }
    void SetVolume(int level) override { soundPlayer_.SetVolume(level); }

private:
    // Declared in the order they depend on one another; destroyed in reverse.
    Win32Files files_;
    Win32Clock clock_;
    Win32Keyboard keyboard_;
    Win32Window window_;
    Win32Gamepads pads_;
    // Without an output device the sound model answers alone: sounds run their length on the real
    // clock and are not heard.
    Win32Sound soundPlayer_;
    // The initialiser asks soundPlayer_ for its device, so that member has to stay declared above
    // this one, as do the clock and the files.
    core::SoundPlayback sound_{clock_, files_, soundPlayer_.HasDevice() ? &soundPlayer_ : nullptr};
    std::unique_ptr<TextRenderer> text_ = MakeNativeText();
    Win32Dialogs dialogs_;
    ImageFileLoader images_;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend(const BackendOptions& options) {
    return std::make_unique<Win32Backend>(options);
}

}  // namespace lf::platform
