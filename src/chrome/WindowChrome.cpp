/*
 * Stands between the program and the backend's window: it forwards the window calls, hears key
 * presses through the host's events, and adds full screen, screenshots, recording, volume and
 * title notices. A recording lives in capture_ while it runs and moves to finishing_ once stopped;
 * CheckFinishedCapture, run after each pump of events, announces its result and drops it. The
 * title is shared by notices, the running recording and the program's own title, with noticeUp_
 * telling whether a notice holds it.
 */
#include "chrome/WindowChrome.h"

#include <chrono>

#include "core/CodePage.h"
#include "core/Screenshot.h"
#include "core/Surface.h"
#include "core/VirtualKeys.h"
#include "core/Volume.h"

namespace lf::chrome {

namespace {

constexpr int PictureSize = 224;
constexpr int32_t TitleNoticeMs = 2000;
constexpr int F9 = core::vk::F1 + 8, F11 = core::vk::F1 + 10, F12 = core::vk::F1 + 11;

bool TogglesFullscreen(const platform::WindowKeyPress& press) {
    return press.virtualKey == F11 || (press.virtualKey == core::vk::Enter && press.alt);
}

}  // namespace

WindowChrome::WindowChrome(platform::Window& inner, platform::WindowHost& host, ChromeServices services,
                           const platform::BackendOptions& options)
    : inner_(inner),
      host_(host),
      services_(std::move(services)),
      screenshotDir_(options.screenshotDir),
      keySettings_(options.keySettings),
      volumeChanged_(options.volumeChanged),
      volume_(core::StepVolume(options.volume, 0)) {
    if (services_.setVolume) services_.setVolume(volume_);
    // Comes last, when every member is set, since the host may call KeyPressed from here on.
    host_.SetEvents(this);
}

WindowChrome::~WindowChrome() {
    // Detached first, so that no event reaches an object being destroyed. The host itself must
    // still be alive, as finishing a recording shows titles through it.
    host_.SetEvents(nullptr);
    FinishCaptureAtClose();
}

void WindowChrome::PumpEvents() {
    inner_.PumpEvents();
    EventsDelivered();
    // Covers a window that was closed during the pump rather than through Close.
    if (!inner_.IsOpen()) FinishCaptureAtClose();
}

void WindowChrome::Close() {
    FinishCaptureAtClose();
    inner_.Close();
}

// Blocks until the file is done, unlike the polling in EventsDelivered. A second call finds both
// pointers empty and does nothing, so Close, PumpEvents and the destructor may all call it.
void WindowChrome::FinishCaptureAtClose() {
    StopCapture();
    if (!finishing_) return;
    finishing_->Wait();
    CheckFinishedCapture();
}

void WindowChrome::Present(const core::Surface& picture) {
    // The recorder counts turns by these calls: each one here, or in TurnWithoutPresent, is one
    // turn of the animation.
    if (capture_) capture_->AddPicture(picture);
    inner_.Present(picture);
}

void WindowChrome::TurnWithoutPresent() {
    if (capture_) capture_->AddTurnWithoutPicture();
    inner_.TurnWithoutPresent();
}

void WindowChrome::SetTitle(const std::string& ansiTitle) {
    title_ = core::AnsiToUtf8(ansiTitle);
    // A notice keeps the title until its time is up, then this title comes back.
    if (!noticeUp_) host_.ShowTitle(CurrentTitle());
}

std::string WindowChrome::CurrentTitle() const { return capture_ ? "Recording " + capture_->Name() : title_; }

void WindowChrome::ShowNotice(const std::string& utf8) {
    noticeUp_ = true;
    noticeEndsMs_ = services_.clock ? services_.clock->NowMs() + TitleNoticeMs : 0;
    host_.ShowTitle(utf8);
}

void WindowChrome::EndTitleNotice() {
    // The sign of the difference decides: a notice shown at 5000 ends at 7000, so 6999 gives -1
    // and it stays, 7000 gives 0 and it goes. Without a clock it goes at the first check.
    if (!noticeUp_ || (services_.clock && services_.clock->NowMs() - noticeEndsMs_ < 0)) return;
    noticeUp_ = false;
    host_.ShowTitle(CurrentTitle());
}

void WindowChrome::EventsDelivered() {
    CheckFinishedCapture();
    EndTitleNotice();
}

void WindowChrome::KeyPressed(const platform::WindowKeyPress& press) {
    // A held key toggles or shoots once, while the volume below goes on stepping with each repeat.
    if (!press.repeat) {
        if (TogglesFullscreen(press)) host_.SetFullscreen(!host_.IsFullscreen());
        if (press.virtualKey == F12) TakeScreenshot(press.shift);
        if (press.virtualKey == F9) ToggleCapture();
    }
    // Without key settings (a test's window) no key is the game's, so both volume keys act.
    StepVolume(core::VolumeStepOfKey(press.virtualKey, keySettings_ ? keySettings_() : std::array<int, 8>{}));
}

void WindowChrome::StepVolume(int step) {
    // Step 0 stands for a key that is not a volume key, so most presses end here without a notice.
    if (step == 0) return;
    volume_ = core::StepVolume(volume_, step);
    if (services_.setVolume) services_.setVolume(volume_);
    ShowNotice(core::VolumeNotice(volume_));
    if (volumeChanged_) volumeChanged_(volume_);
}

std::string WindowChrome::TakeScreenshot(bool atWindowScale) {
    if (screenshotDir_.empty() || !services_.images || !services_.files) return {};
    core::Surface picture;
    host_.CopyPresented(picture);
    // Factor 1 keeps the picture's own pixels; with Shift it is enlarged as the window shows it.
    const int factor = atWindowScale ? host_.PictureScale() : 1;
    const core::SavedScreenshot shot = core::SaveScreenshot(picture, factor, screenshotDir_, *services_.images,
                                                            *services_.files, std::chrono::system_clock::now());
    // A shot that fails is told in the title as a recording that fails is.
    switch (shot.outcome) {
        case core::SavedScreenshot::Outcome::Saved:
            host_.FileSaved(screenshotDir_ + "/" + shot.name, shot.name);
            ShowNotice(shot.name);
            return shot.name;
        case core::SavedScreenshot::Outcome::NoFolder:
            ShowNotice("Cannot save in " + screenshotDir_);
            return {};
        case core::SavedScreenshot::Outcome::NotWritten:
            ShowNotice("Not saved: " + shot.name);
            return {};
    }
    return {};
}

void WindowChrome::ToggleCapture() {
    if (capture_) {
        StopCapture();
        return;
    }
    if (screenshotDir_.empty() || !services_.captureFiles || !services_.files) return;
    platform::FileSystem& files = *services_.files;
    // The result is judged by KindOf below, which also catches a plain file standing under the
    // folder's name.
    files.CreateDirectories(screenshotDir_);
    if (files.KindOf(screenshotDir_) != platform::FileKind::Directory) {
        ShowNotice("Cannot record in " + screenshotDir_);
        return;
    }
    // One recording finishing at a time: the one before is waited for (usually long done).
    if (finishing_) {
        // finishing_ has room for one recorder. Waiting before the name is chosen also means the
        // earlier file is already in place when a free name is looked for.
        finishing_->Wait();
        CheckFinishedCapture();
    }
    const std::string name = core::FreeScreenshotName(files, screenshotDir_, std::chrono::system_clock::now(), ".gif");
    capture_ = std::make_unique<GifRecorder>(*services_.captureFiles, screenshotDir_, name, PictureSize, PictureSize,
                                             services_.captureEncoding);
    // Drops any notice, even the one CheckFinishedCapture may just have shown, so the recording's
    // name appears at once.
    noticeUp_ = false;
    host_.ShowTitle(CurrentTitle());
}

void WindowChrome::StopCapture() {
    if (!capture_) return;
    if (finishing_) finishing_->Wait();
    capture_->Stop();
    // Leaves capture_ null, so CurrentTitle on the next line gives the program's title again and
    // later pictures are no longer recorded.
    finishing_ = std::move(capture_);
    host_.ShowTitle(CurrentTitle());
}

void WindowChrome::CheckFinishedCapture() {
    // Only polls, so a frame is not held up while the worker still writes; the Wait after it
    // merely joins a thread that has reported its result.
    if (!finishing_ || !finishing_->Done()) return;
    finishing_->Wait();
    const bool saved = finishing_->Saved();
    if (saved) host_.FileSaved(screenshotDir_ + "/" + finishing_->Name(), finishing_->Name());
    ShowNotice((saved ? "Saved " : "Not saved: ") + finishing_->Name());
    // Last, because the host call and the notice above still read the recorder's name.
    finishing_.reset();
}

}  // namespace lf::chrome
