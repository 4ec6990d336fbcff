#include "platform/sdl/SdlBackend.h"

#include <cstdlib>

#include "core/SoundPlayback.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixFiles.h"
#include "platform/sdl/NoDisplay.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlKeyboard.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/text/FontText.h"

namespace lf::platform {

namespace {

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const BackendOptions& options)
        : window_(options.scale, options.fullscreen, keyboard_),
          sound_(clock_, files_, soundPlayer_.HasDevice() ? &soundPlayer_ : nullptr),
          text_(MakeFontText()),
          dialogs_(window_, text_.get(), files_),
          pads_(keyboard_, options.keySettings) {
        window_.SetGamepads(&pads_);
        pads_.SetVolumeStep([this](int step) { window_.VolumeButton(step); });
        // The soundfont loads once the first picture is up, not before it.
        window_.SetAfterFirstPicture([this] { soundPlayer_.LoadDeferredMusic(); });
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

    void PrepareProgramExit() override { soundPlayer_.LeaveDeviceOpenAtExit(); }
    WindowHost* GetWindowHost() override { return &window_; }
    void SetVolume(int level) override { soundPlayer_.SetVolume(level); }

private:
    // Declared in the order they depend on one another; destroyed in reverse.
    PosixFiles files_;
    PosixClock clock_;
    SdlKeyboard keyboard_;
    SdlWindow window_;
    SdlSound soundPlayer_;
    core::SoundPlayback sound_;  // without an audio device the sound model answers alone
    std::unique_ptr<TextRenderer> text_;
    SdlDialogs dialogs_;
    ImageFileLoader images_;
    SdlGamepads pads_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const BackendOptions& options) {
    // Before SDL starts anything (an audio device, a guess at a video driver).
    if (std::optional<std::string> reason = MissingDisplayReason(std::getenv)) throw NoDisplay(*reason);
    return std::make_unique<SdlBackend>(options);
}

}  // namespace lf::platform
