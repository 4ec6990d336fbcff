// The program's window over SDL2: 224 x 224 picture at a whole scale, nearest-neighbour, no vsync.
#pragma once
#include <functional>
#include <string>

#include "platform/Services.h"
#include "platform/Surface.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace lf::platform {

class SdlKeyboard;

class SdlWindow : public Window {
public:
    // Throws std::runtime_error when no window can be made (no display).
    SdlWindow(int scale, bool fullscreen, SdlKeyboard& keyboard);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void PumpEvents() override;
    void SetCloseHandler(std::function<bool()> handler) override { closeHandler_ = std::move(handler); }
    void Present(const Surface& picture) override;
    void SetTitle(const std::string& ansiTitle) override;
    bool IsActive() override;
    void Show() override;
    void Close() override;
    bool IsOpen() const override { return window_ != nullptr; }
    void RequestClose() override { closeRequested_ = true; }

    // For modal boxes drawn in the window.
    // One event as the window takes it. While `modal`, key presses do not reach the keyboard (the
    // box takes them) but releases do, and a close request waits for the next PumpEvents.
    void HandleEvent(const SDL_Event& event, bool modal);
    // Delivers pending events as PumpEvents does, but leaves a close request waiting.
    void DeliverPending();
    // Shows a picture without making it the presented frame; ShowPresented puts the frame back.
    void ShowPicture(const Surface& picture);
    void ShowPresented() { ShowPicture(presented_); }
    const Surface& Presented() const { return presented_; }
    // Window coordinates of the mouse to picture coordinates; false outside the picture.
    bool ToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const;
    void ToggleFullscreen();
    // A box may open before start-up shows the window: it is shown for the box, then hidden again.
    bool IsShown() const;
    void Hide();

private:
    void Render();
    bool PictureRect(int& x, int& y, int& factor) const;

    SdlKeyboard& keyboard_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0;
    int textureH_ = 0;
    std::function<bool()> closeHandler_;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    Surface presented_;
};

}  // namespace lf::platform
