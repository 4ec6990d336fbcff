#include "platform/sdl/SdlBackend.h"

#include <cstdlib>

#include "core/Volume.h"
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
          sound_(clock_, files_),
          text_(MakeFontText()),
          dialogs_(window_, text_.get(), files_),
          pads_(keyboard_, options.keySettings),
          keySettings_(options.keySettings),
          volumeChanged_(options.volumeChanged),
          volume_(core::StepVolume(options.volume, 0)) {
        window_.SetGamepads(&pads_);
        window_.SetScreenshots(options.screenshotDir, &images_, &files_);
        window_.SetCaptureFiles(&captureFiles_);
        sound_.SetVolume(volume_);
        window_.SetVolumeKeys([this](int virtualKey) { StepVolume(core::VolumeStepOfKey(virtualKey, GameKeys())); });
        pads_.SetVolumeStep([this](int step) { StepVolume(step); });
        // The soundfont loads once the first picture is up, not before it.
        window_.SetAfterFirstPicture([this] { sound_.LoadDeferredMusic(); });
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

    void PrepareProgramExit() override { sound_.LeaveDeviceOpenAtExit(); }

private:
    // Without key settings (a test's window) no key is the game's, so both volume keys act.
    std::array<int, 8> GameKeys() const { return keySettings_ ? keySettings_() : std::array<int, 8>{}; }

    void StepVolume(int step) {
        if (step == 0) return;
        volume_ = core::StepVolume(volume_, step);
        sound_.SetVolume(volume_);
        window_.ShowNotice(core::VolumeNotice(volume_));
        if (volumeChanged_) volumeChanged_(volume_);
    }

    // Declared in the order they depend on one another; destroyed in reverse.
    PosixFiles files_;
    PosixFiles captureFiles_;  // the GIF recorder's thread writes through its own
    PosixClock clock_;
    SdlKeyboard keyboard_;
    SdlWindow window_;
    SdlSound sound_;
    std::unique_ptr<TextRenderer> text_;
    SdlDialogs dialogs_;
    ImageFileLoader images_;
    SdlGamepads pads_;
    KeySettingsSource keySettings_;
    std::function<void(int level)> volumeChanged_;
    int volume_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const BackendOptions& options) {
    // Before SDL starts anything (an audio device, a guess at a video driver).
    if (std::optional<std::string> reason = MissingDisplayReason(std::getenv)) throw NoDisplay(*reason);
    return std::make_unique<SdlBackend>(options);
}

}  // namespace lf::platform
