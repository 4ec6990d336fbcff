// The page's window: the picture on the page's canvas (app.js scales it by a whole factor), the
// page's key, focus, close and drop events taken from its queue at each PumpEvents.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/web/WebKeyboard.h"

namespace lf::platform {

class WebWindow : public Window {
public:
    explicit WebWindow(WebKeyboard& keyboard) : keyboard_(keyboard) {}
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

private:
    static constexpr int TabKey = 9;
    void Handle(const std::string& event);

    WebKeyboard& keyboard_;
    std::function<bool()> closeHandler_;
    std::vector<uint8_t> rgba_;
    bool active_ = true;
    bool open_ = true;
    bool closeRequested_ = false;
    std::optional<std::string> dropped_;
};

}  // namespace lf::platform
