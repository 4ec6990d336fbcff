// The program's window on Win32: the 224 x 224 picture drawn with StretchDIBits at the largest
// whole factor that fits (nearest neighbour), centred on black. The window has a fixed size, the
// picture at the start scale.
//
// Comfort keys handled here: F11 (or Alt+Enter) toggles full screen; F12 saves the presented
// picture as a PNG (Shift+F12 at the window's scale) and shows the file's name in the title for
// two seconds. They still reach the key query as well, like any key. Tab held in the focused window
// asks for fast-forward. A file or folder dropped onto the window waits for the program to take it;
// one dropped while a box is open is ignored. The close box (and Alt+F4) asks the close handler.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::platform {

class Win32Keyboard;

class Win32Window : public Window {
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

    // Where F12 saves; an empty dir, no loader or no file system turns screenshots off.
    void SetScreenshots(std::string dir, ImageLoader* images, FileSystem* files) {
        screenshotDir_ = std::move(dir);
        images_ = images;
        files_ = files;
    }
    // Saves the presented picture as F12 does; returns the file name, empty when nothing was written.
    std::string TakeScreenshot(bool atWindowScale);
    // Shows a text in the title for two seconds, then the title comes back.
    void ShowNotice(const std::string& utf8);
    void ToggleFullscreen();

    // The HWND, for the boxes it owns; null once closed.
    void* Handle() const { return window_; }
    // While a box is open drops are ignored (the box has the keys itself).
    void SetModal(bool modal) { modal_ = modal; }

    // The window procedure's work; public for the procedure only.
    intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    void Paint(void* dc);
    void Repaint();
    void ShowTitle(const std::string& utf8);
    void EndTitleNotice();
    void KeyMessage(bool down, bool systemKey, uintptr_t wParam, intptr_t lParam);
    void DropFiles(void* drop);

    Win32Keyboard& keyboard_;
    void* window_ = nullptr;  // HWND
    std::function<bool()> closeHandler_;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    bool modal_ = false;
    long windowedStyle_ = 0;
    int windowedRect_[4] = {};  // left, top, right, bottom before full screen
    core::Surface presented_;
    std::vector<uint32_t> dib_;  // the presented picture as the DIB's blue-green-red words
    std::string screenshotDir_;
    ImageLoader* images_ = nullptr;
    FileSystem* files_ = nullptr;
    std::string title_ = "Leapforge";  // UTF-8; what the title shows when no notice is up
    bool noticeUp_ = false;
    uint64_t noticeEnds_ = 0;  // GetTickCount64
    std::optional<std::string> dropped_;
};

}  // namespace lf::platform
