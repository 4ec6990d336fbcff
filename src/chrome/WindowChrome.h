// The window as the player has it in every backend: a decorator over the backend's window that
// keeps the comfort features in one place. The backend only shows pictures and tells of its key
// presses (WindowHost, WindowEvents); every key still reaches the key query as well.
//
// - F11 or Alt+Enter toggles full screen.
// - F12 saves the presented picture as a PNG in the screenshot folder (Shift+F12 at the window's
//   scale); the title shows the file's name for two seconds.
// - F9 starts recording the presented pictures as an animated GIF there, F9 again ends it; the
//   title says "Recording NAME" meanwhile and "Saved NAME" once the file is in place. Closing the
//   window finishes the file.
// - `-` and `=` (the keypad's `-` and `+`, a pad's shoulder buttons) step the volume; the title
//   shows "Volume 7/10". A volume key that is one of the eight game keys is the game's only.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "chrome/GifRecorder.h"
#include "platform/Backend.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace lf::chrome {

// What the chrome works with, besides the window.
struct ChromeServices {
    platform::Clock* clock = nullptr;         // times the title notices
    platform::FileSystem* files = nullptr;    // screenshots; none: no F12 or F9
    platform::ImageLoader* images = nullptr;  // encodes the PNG; none: no F12
    // What the recorder writes through: its worker thread's own (none: F9 does nothing).
    platform::FileSystem* captureFiles = nullptr;
    GifEncoding captureEncoding = DefaultGifEncoding();
    std::function<void(int level)> setVolume;  // the sound's volume
};

class WindowChrome : public platform::Window, private platform::WindowEvents {
public:
    WindowChrome(platform::Window& inner, platform::WindowHost& host, ChromeServices services,
                 const platform::BackendOptions& options);
    ~WindowChrome() override;
    WindowChrome(const WindowChrome&) = delete;
    WindowChrome& operator=(const WindowChrome&) = delete;

    void PumpEvents() override;
    void SetCloseHandler(std::function<bool()> handler) override { inner_.SetCloseHandler(std::move(handler)); }
    void Present(const core::Surface& picture) override;
    void SetTitle(const std::string& ansiTitle) override;
    bool IsActive() override { return inner_.IsActive(); }
    void Show() override { inner_.Show(); }
    void Close() override;
    bool IsOpen() const override { return inner_.IsOpen(); }
    void RequestClose() override { inner_.RequestClose(); }
    bool FastForwardHeld() override { return inner_.FastForwardHeld(); }
    void TurnWithoutPresent() override;
    std::optional<std::string> TakeDroppedFile() override { return inner_.TakeDroppedFile(); }
    void RaiseOtherCopy() override { inner_.RaiseOtherCopy(); }

    // F12: saves the presented picture; returns the file name, empty when nothing was written
    // (the title tells why).
    std::string TakeScreenshot(bool atWindowScale);
    // F9: starts a recording, or stops the one going on.
    void ToggleCapture();
    // Shows a text in the title for two seconds, then the title comes back.
    void ShowNotice(const std::string& utf8);
    int Volume() const { return volume_; }

private:
    void KeyPressed(const platform::WindowKeyPress& press) override;
    void VolumeButton(int step) override { StepVolume(step); }
    void EventsDelivered() override;

    void StepVolume(int step);
    // The window's title, or the recording's name while one runs.
    std::string CurrentTitle() const;
    void EndTitleNotice();
    void CheckFinishedCapture();
    void StopCapture();
    // Quitting while recording keeps what was recorded.
    void FinishCaptureAtClose();

    platform::Window& inner_;
    platform::WindowHost& host_;
    ChromeServices services_;
    std::string screenshotDir_;
    platform::KeySettingsSource keySettings_;
    std::function<void(int level)> volumeChanged_;
    int volume_;
    std::string title_ = "Leapforge";  // UTF-8; what the title shows when no notice is up
    bool noticeUp_ = false;
    int32_t noticeEndsMs_ = 0;
    std::unique_ptr<GifRecorder> capture_;    // the recording going on
    std::unique_ptr<GifRecorder> finishing_;  // a stopped one whose file is being put in place
};

}  // namespace lf::chrome
