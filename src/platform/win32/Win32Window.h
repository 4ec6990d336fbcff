// The program's window on Win32: the 224 x 224 picture drawn with StretchDIBits at the largest
// whole factor that fits (nearest neighbour), centred on black. The window has a fixed size, the
// picture at the start scale.
//
// Each key press goes to the window chrome (WindowEvents, src/chrome/) before the key query, and
// the chrome drives the window through WindowHost. Tab held in the focused window asks for
// fast-forward. A file or folder dropped onto the window waits for the program to take it;
// one dropped while a box is open is ignored. The close box (and Alt+F4) asks the close handler.
// Each PumpEvents polls the game pads once, after the messages.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Surface.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace lf::platform {

class Win32Gamepads;
class Win32Keyboard;

class Win32Window : public Window, public WindowHost {
public:
    // Throws std::runtime_error when the window cannot be made. It starts hidden.
    Win32Window(int scale, bool fullscreen, Win32Keyboard& keyboard);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void PumpEvents() override;
    void SetCloseHandler(std::function<bool()> handler) override { closeHandler_ = std::move(handler); }
    void Present(const core::Surface& picture) override;
    void SetTitle(const std::string& ansiTitle) override;
    bool IsActive() override;
    void Show() override;
    void Close() override;
    bool IsOpen() const override { return window_ != nullptr; }
    void RequestClose() override { closeRequested_ = true; }
    bool FastForwardHeld() override;
    std::optional<std::string> TakeDroppedFile() override { return std::exchange(dropped_, std::nullopt); }
    // The first visible Leapforge window of another process, restored if minimised.
    void RaiseOtherCopy() override;

    // The HWND, for the boxes it owns; null once closed.
    void* Handle() const { return window_; }
    // While a box is open drops are ignored (the box has the keys itself).
    void SetModal(bool modal) { modal_ = modal; }
    // The pads PumpEvents polls; none by default.
    void SetGamepads(Win32Gamepads* pads) { pads_ = pads; }
    // A pad's shoulder button steps the volume, through the chrome.
    void VolumeButton(int step) { TellVolumeButton(step); }

    // For the chrome (WindowHost): full screen fills the monitor with a frameless window.
    void SetFullscreen(bool fullscreen) override;
    bool IsFullscreen() const override { return fullscreen_; }
    int PictureScale() const override;
    void CopyPresented(core::Surface& into) override { into = presented_; }
    void ShowTitle(const std::string& utf8) override;

    // The window procedure's work; public for the procedure only.
    intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    void Paint(void* dc);
    void Repaint();
    void KeyMessage(bool down, uintptr_t wParam, intptr_t lParam);
    void DropFiles(void* drop);

    Win32Keyboard& keyboard_;
    Win32Gamepads* pads_ = nullptr;
    void* window_ = nullptr;  // HWND
    std::function<bool()> closeHandler_;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    bool modal_ = false;
    long windowedStyle_ = 0;
    int windowedRect_[4] = {};  // left, top, right, bottom before full screen
    core::Surface presented_;
    std::vector<uint32_t> dib_;  // the presented picture as the DIB's blue-green-red words
    std::optional<std::string> dropped_;
};

}  // namespace lf::platform
