// The page's window: the picture on the page's canvas (app.js scales it by a whole factor), the
// page's key, focus, close and drop events taken from its queue at each PumpEvents. Each key press
// goes to the window chrome (src/chrome/) before the key query; a screenshot or recording the
// chrome finishes goes to the browser as a download and leaves the page's files.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "platform/web/WebKeyboard.h"

namespace lf::platform {

class WebWindow : public Window, public WindowHost {
public:
    WebWindow(WebKeyboard& keyboard, FileSystem& files) : keyboard_(keyboard), files_(files) {}
    void PumpEvents() override;
    void SetCloseHandler(std::function<bool()> handler) override { closeHandler_ = std::move(handler); }
    void Present(const core::Surface& picture) override;
    void SetTitle(const std::string& ansiTitle) override;
    bool IsActive() override { return active_; }
    void Show() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    void RequestClose() override { closeRequested_ = true; }
    bool FastForwardHeld() override { return active_ && keyboard_.IsDown(TabKey); }
    std::optional<std::string> TakeDroppedFile() override;

    // WindowHost: full screen, the scale and downloads are the page's (app.js).
    void SetFullscreen(bool fullscreen) override;
    bool IsFullscreen() const override;
    int PictureScale() const override;
    void CopyPresented(core::Surface& into) override;
    void ShowTitle(const std::string& utf8) override;
    void FileSaved(const std::string& path, const std::string& name) override;

private:
    static constexpr int TabKey = 9;
    void Handle(const std::string& event);

    WebKeyboard& keyboard_;
    FileSystem& files_;
    std::function<bool()> closeHandler_;
    std::vector<uint8_t> rgba_;  // the presented picture
    int presentedWidth_ = 0, presentedHeight_ = 0;
    bool active_ = true;
    bool open_ = true;
    bool closeRequested_ = false;
    std::optional<std::string> dropped_;
};

}  // namespace lf::platform
