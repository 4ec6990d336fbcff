/*
 * Wraps a window backend so that its window passes through WindowChrome while every other call
 * goes on to the wrapped backend. The constructor copies the inner services, builds the chrome
 * from them and puts it in the window's place, so whoever asks GetServices for a window gets the
 * chrome.
 */
#include "chrome/ChromeBackend.h"

#include <optional>

#include "chrome/WindowChrome.h"
#include "platform/NativeServices.h"

namespace lf::chrome {

namespace {

class ChromeBackend : public platform::Backend {
public:
    ChromeBackend(std::unique_ptr<platform::Backend> inner, const platform::BackendOptions& options)
        : inner_(std::move(inner)), services_(inner_->GetServices()) {
        ChromeServices chrome;
        chrome.clock = services_.clock;
        chrome.files = services_.files;
        chrome.images = services_.images;
        // The recorder's worker writes through files of its own; without threads it writes on the
        // frame thread, through the program's.
        if (chrome.captureEncoding == GifEncoding::OnWorkerThread) {
            // The worker writes while the frame thread goes on using the program's files, so the
            // two never share one file object.
            captureFiles_ = platform::MakeNativeFiles();
            chrome.captureFiles = captureFiles_.get();
        } else {
            chrome.captureFiles = services_.files;
        }
        chrome.setVolume = [this](int level) { inner_->SetVolume(level); };
        // Built while services_.window still points at the inner window; the next line redirects
        // that pointer to the chrome. In the other order the chrome would wrap itself.
        window_.emplace(*services_.window, *inner_->GetWindowHost(), std::move(chrome), options);
        services_.window = &*window_;
    }

    platform::Services GetServices() override { return services_; }
    void PrepareProgramExit() override { inner_->PrepareProgramExit(); }
    platform::WindowHost* GetWindowHost() override { return inner_->GetWindowHost(); }
    void SetVolume(int level) override { inner_->SetVolume(level); }

private:
    // Declared in the order they depend on one another; the chrome goes first.
    std::unique_ptr<platform::Backend> inner_;
    platform::Services services_;
    // Must outlive window_, whose destructor waits for a recording that still writes through these
    // files.
    std::unique_ptr<platform::FileSystem> captureFiles_;
    std::optional<WindowChrome> window_;
};

}  // namespace

std::unique_ptr<platform::Backend> WithChrome(std::unique_ptr<platform::Backend> backend,
                                              const platform::BackendOptions& options) {
    // The null test comes first because the other two call through the pointer; past this line the
    // constructor may dereference both host and window.
    if (!backend || !backend->GetWindowHost() || !backend->GetServices().window) return backend;
    return std::make_unique<ChromeBackend>(std::move(backend), options);
}

}  // namespace lf::chrome
