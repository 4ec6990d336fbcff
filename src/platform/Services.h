// The small services the core asks of a platform backend; the core never sees how they are
// served. The window backends (sdl/ on Linux, win32/ on Windows, web/ in the page) each serve
// every one of them, for a window the player sees. The headless backend serves them for tests and
// automation: a virtual clock, injected keys, a sound service that keeps time without a device,
// boxes and a chooser answered by the runner, and a window that only keeps the last picture.
// Text, pictures and files come from the platform the build is for (NativeServices.h).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Files.h"

namespace lf::core {
class Surface;
}

namespace lf::platform {

// Millisecond clock with a sleep, as the frame loop paces against it, and the same clock in
// microseconds with a sleep until an absolute moment, so the loop can keep a chain of deadlines.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int32_t NowMs() = 0;
    virtual void SleepMs(int32_t ms) = 0;
    // The defaults serve a clock that only counts milliseconds.
    virtual int64_t NowUs() { return static_cast<int64_t>(NowMs()) * 1000; }
    // Returns at once when the deadline has passed.
    virtual void SleepUntilUs(int64_t deadlineUs) {
        int64_t rest = deadlineUs - NowUs();
        if (rest > 0) SleepMs(static_cast<int32_t>((rest + 999) / 1000));
    }
};

// Keyboard as a whole, queried by virtual-key code (0..255). Query answers true when the key is
// down now or was pressed since the previous query of that key; each query clears that key's latch.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual bool Query(int virtualKey) = 0;
    // Key events injected by a key script (or a replay): they act like the user's own presses.
    virtual void Inject(int virtualKey, bool down) = 0;
    // Told of every key that goes down or comes up, the user's and injected ones alike.
    virtual void SetKeyObserver(std::function<void(int virtualKey, bool down)> observer) = 0;
};

// The command-string sound service. Commands and replies are bytes in the ANSI code page.
class SoundService {
public:
    virtual ~SoundService() = default;
    virtual std::string Send(const std::string& command) = 0;
};

enum class BoxIcon { Warning, Information };

// Modal message boxes and the open-file dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // caption and text are bytes in the ANSI code page.
    virtual void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) = 0;
    // Returns a full native path (UTF-8), or empty when the user cancels. The title and the filter
    // name are in the ANSI code page; the initial folder is a native path.
    virtual std::string ChooseOpenFile(const std::string& title, const std::string& filterName,
                                       const std::string& pattern, const std::string& initialDir) = 0;
    // The box or chooser shown last as it was drawn, where the dialogs draw their own pictures
    // (headless); none before the first, or where the system draws them.
    virtual const core::Surface* LastPicture() const { return nullptr; }
};

// The program's one window.
class Window {
public:
    virtual ~Window() = default;
    // Delivers every pending window event without waiting. A close request calls the close handler;
    // when it returns true the window closes.
    virtual void PumpEvents() = 0;
    virtual void SetCloseHandler(std::function<bool()> handler) = 0;
    virtual void Present(const core::Surface& picture) = 0;
    virtual void SetTitle(const std::string& ansiTitle) = 0;
    virtual bool IsActive() = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // A close request as the user's own, delivered with the next pending events.
    virtual void RequestClose() = 0;
    // The player holds the fast-forward key (Tab) in the focused window.
    virtual bool FastForwardHeld() { return false; }
    // A turn of the frame loop ended without Present (it is catching up), so a recording of the
    // window's pictures keeps the game's time.
    virtual void TurnWithoutPresent() {}
    // The native path of the last file or folder dropped onto the window since the previous call,
    // once; nothing when none was. A later drop replaces one not yet taken.
    virtual std::optional<std::string> TakeDroppedFile() { return std::nullopt; }
    // Brings the window of another copy of the program to the front, where the system lets one
    // program do that for another; nothing elsewhere.
    virtual void RaiseOtherCopy() {}
};

// Text output onto a surface: the top left of the text cell at (x, y), glyph pixels only.
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    virtual void DrawText(core::Surface& target, int x, int y, int pointSize, uint32_t color,
                          const std::string& ansiText) = 0;
    // How far the pen moves past one character (its bytes in the ANSI code page) as DrawText
    // draws it, when the renderer places each character that far from the one before; nothing
    // when it does not (then a text can only be drawn whole).
    virtual std::optional<int> Advance(int /*pointSize*/, const std::string& /*ansiCharacter*/) { return std::nullopt; }
};

// Image files. Paths are native (UTF-8). Load returns false when the file is missing, unreadable or
// not a regular file, and for a picture too large for any game.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    virtual bool Load(const std::string& path, core::Surface& out) = 0;
    // The picture as the bytes of a PNG file; nothing when it cannot be encoded.
    virtual std::optional<std::string> EncodePng(const core::Surface& picture) = 0;
};

// Uniform numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double Next() = 0;
};

struct Services {
    Clock* clock = nullptr;
    Keyboard* keyboard = nullptr;
    SoundService* sound = nullptr;
    Dialogs* dialogs = nullptr;
    Window* window = nullptr;
    TextRenderer* text = nullptr;
    ImageLoader* images = nullptr;
    Random* random = nullptr;
    FileSystem* files = nullptr;
};

// The run's file system; a missing one is a setup mistake, not a file failure.
inline FileSystem& RequireFiles(const Services& io) {
    if (!io.files) throw std::logic_error("no file system");
    return *io.files;
}

}  // namespace lf::platform
