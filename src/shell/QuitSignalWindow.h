// The window as the program's loops use it: a quit signal taken before the events are delivered
// becomes the same close request as the window's close button, wherever the window is pumped
// (the frame loop, the title's exit wait, the key setup).
#pragma once
#include "platform/Services.h"

namespace lf::shell {

class QuitSignalWindow : public platform::Window {
public:
    explicit QuitSignalWindow(platform::Window* inner) : inner_(inner) {}
    void PumpEvents() override;
    void SetCloseHandler(std::function<bool()> handler) override { inner_->SetCloseHandler(std::move(handler)); }
    void Present(const core::Surface& picture) override { inner_->Present(picture); }
    void SetTitle(const std::string& ansiTitle) override { inner_->SetTitle(ansiTitle); }
    bool IsActive() override { return inner_->IsActive(); }
    void Show() override { inner_->Show(); }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void RequestClose() override { inner_->RequestClose(); }
    bool FastForwardHeld() override { return inner_->FastForwardHeld(); }

private:
    platform::Window* inner_;
};

}  // namespace lf::shell
