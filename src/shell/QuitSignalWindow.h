// The window as the program's loops use it: a quit request (a signal, taken from the platform)
// found before the events are delivered becomes the same close request as the window's close
// button, wherever the window is pumped (the frame loop, the title's exit wait, the key setup).
#pragma once
#include <functional>

#include "platform/Services.h"

namespace lf::shell {

class QuitSignalWindow : public platform::Window {
public:
    // takeQuitRequest answers true once for each quit request that arrived.
    QuitSignalWindow(platform::Window* inner, std::function<bool()> takeQuitRequest)
        : inner_(inner), takeQuitRequest_(std::move(takeQuitRequest)) {}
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
    void TurnWithoutPresent() override { inner_->TurnWithoutPresent(); }
    std::optional<std::string> TakeDroppedFile() override { return inner_->TakeDroppedFile(); }
    void RaiseOtherCopy() override { inner_->RaiseOtherCopy(); }

private:
    platform::Window* inner_;
    std::function<bool()> takeQuitRequest_;
};

}  // namespace lf::shell
