// What a window backend offers the window chrome above it (src/chrome/): the chrome keeps the
// comfort features the player has in every window (title notices, screenshots, the GIF capture,
// full screen, the volume keys); the backend translates its native events into ours and shows
// the pictures.
#pragma once
#include <string>

namespace lf::core {
class Surface;
}

namespace lf::platform {

// A key press as the window takes it: our virtual key and the modifiers held with it.
struct WindowKeyPress {
    int virtualKey = 0;
    bool repeat = false;  // the system's auto-repeat of a held key
    bool shift = false;
    bool alt = false;
};

// What the window tells the chrome, as it happens.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // Each key press, before the key query sees it (also while a box is open over the window).
    virtual void KeyPressed(const WindowKeyPress& press) = 0;
    // A pad's shoulder button: -1 or +1 on the volume.
    virtual void VolumeButton(int step) = 0;
    // After each delivery of the pending events (title notices end here).
    virtual void EventsDelivered() = 0;
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Where the window's events go; null for none.
    void SetEvents(WindowEvents* events) { events_ = events; }
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool IsFullscreen() const = 0;
    // The whole factor the picture is drawn at now.
    virtual int PictureScale() const = 0;
    // The picture presented last (black before the first).
    virtual void CopyPresented(core::Surface& into) = 0;
    // Shows the UTF-8 text as the window's title, as it is.
    virtual void ShowTitle(const std::string& utf8) = 0;
    // A screenshot or recording is finished at `path`; the page hands it to the browser as a download.
    virtual void FileSaved(const std::string& /*path*/, const std::string& /*name*/) {}

protected:
    // What the window calls as its events happen; nothing while no one listens.
    void TellKeyPressed(const WindowKeyPress& press) {
        if (events_) events_->KeyPressed(press);
    }
    void TellVolumeButton(int step) {
        if (events_) events_->VolumeButton(step);
    }
    void TellEventsDelivered() {
        if (events_) events_->EventsDelivered();
    }

private:
    WindowEvents* events_ = nullptr;
};

}  // namespace lf::platform
