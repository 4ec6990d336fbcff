// The program's window over SDL2: 224 x 224 picture at a whole scale, nearest-neighbour, no vsync.
//
// A presented picture goes from the caller's rows straight into the frame's streaming texture; the
// window keeps no copy of its own. The few that need its pixels again (F12, a message box drawn over
// it) read them back from that texture. A box's picture has a texture of its own, so the frame
// shows again without another upload.
//
// Each key press goes to the window chrome (WindowEvents, src/chrome/) before the key query, and
// the chrome drives the window through WindowHost. Tab held in the focused window asks for
// fast-forward. A file or folder dropped onto the window waits for the program to take it; one
// dropped while a box is open is ignored.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/Surface.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace lf::platform {

class SdlKeyboard;
class SdlGamepads;

class SdlWindow : public Window, public WindowHost {
public:
    // Throws std::runtime_error when no window can be made (no display).
    SdlWindow(int scale, bool fullscreen, SdlKeyboard& keyboard);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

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

    // Controller events go to the pads (none: they are dropped).
    void SetGamepads(SdlGamepads* pads) { pads_ = pads; }
    // A pad's shoulder button, for the chrome.
    void VolumeButton(int step) { TellVolumeButton(step); }
    // Called once, when the first picture presented is up (or could not be shown).
    void SetAfterFirstPicture(std::function<void()> handler) { afterFirstPicture_ = std::move(handler); }

    // For modal boxes drawn in the window.
    // One event as the window takes it. While `modal`, key presses do not reach the keyboard (the
    // box takes them) but releases do, and a close request waits for the next PumpEvents.
    void HandleEvent(const SDL_Event& event, bool modal);
    // Delivers pending events as PumpEvents does, but leaves a close request waiting.
    void DeliverPending();
    // Shows a picture without making it the presented frame; ShowPresented puts the frame back.
    void ShowPicture(const core::Surface& picture);
    void ShowPresented();
    // The presented picture, read back from the frame's texture (black before the first frame).
    core::Surface Presented();
    // Window coordinates of the mouse to picture coordinates; false outside the picture.
    bool ToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const;
    // A box may open before start-up shows the window: it is shown for the box, then hidden again.
    bool IsShown() const;
    void Hide();

    // For the chrome (WindowHost): the picture's factor is that of what the window shows now.
    void SetFullscreen(bool fullscreen) override;
    bool IsFullscreen() const override { return fullscreen_; }
    int PictureScale() const override;
    void CopyPresented(core::Surface& into) override { into = Presented(); }
    void ShowTitle(const std::string& utf8) override;

private:
    // A picture on the GPU side and its size.
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    // Puts the picture's pixels into `into`, making or remaking its texture at the picture's size.
    bool Upload(Picture& into, const core::Surface& picture);
    void Render();
    bool PictureRect(int& x, int& y, int& factor) const;

    SdlKeyboard& keyboard_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Picture frame_;                     // the presented picture
    Picture box_;                       // a message box or file chooser over it
    const Picture* showing_ = &frame_;  // what Render puts in the window
    // Without render targets nothing can be read back: the window then keeps a copy after all.
    bool keepsCopy_ = false;
    core::Surface presentedCopy_;
    std::function<bool()> closeHandler_;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    SdlGamepads* pads_ = nullptr;
    std::function<void()> afterFirstPicture_;
    std::optional<std::string> dropped_;
};

}  // namespace lf::platform
