// Headless window: keeps the last presented picture (for the dialogs, which draw over it), is
// always the active window, and takes a close request only when the runner asks for one.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::platform {

class HeadlessWindow : public Window {
public:
    void PumpEvents() override;
    void SetCloseHandler(std::function<bool()> handler) override { closeHandler_ = std::move(handler); }
    void Present(const core::Surface& picture) override {
        if (keepsPresented_) presented_ = picture;
    }
    void SetTitle(const std::string& ansiTitle) override { title_ = ansiTitle; }
    bool IsActive() override { return active_; }
    void Show() override { shown_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }

    void RequestClose() override { closeRequested_ = true; }
    std::optional<std::string> TakeDroppedFile() override { return std::exchange(dropped_, std::nullopt); }
    // Automation: focus changes, and a file dropped onto the window.
    void SetActive(bool active) { active_ = active; }
    void DropFile(std::string path) { dropped_ = std::move(path); }
    // Off, the window keeps no picture (Presented() stays empty): a run whose dialog pictures are
    // never written spares the copy of every frame.
    void SetKeepsPresented(bool keeps) { keepsPresented_ = keeps; }
    const core::Surface& Presented() const { return presented_; }
    const std::string& Title() const { return title_; }
    bool Shown() const { return shown_; }

private:
    std::function<bool()> closeHandler_;
    core::Surface presented_;
    std::string title_;
    bool keepsPresented_ = true;
    bool active_ = true;
    bool shown_ = false;
    bool open_ = true;
    bool closeRequested_ = false;
    std::optional<std::string> dropped_;
};

}  // namespace lf::platform
