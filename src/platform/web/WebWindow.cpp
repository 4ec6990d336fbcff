/*
 * Moves events, pictures and window state between the program and the page object Module.lfPage.
 * PumpEvents drains the page's queue through Handle, which updates the keyboard, focus, dropped
 * file and close request, and only then settles a pending close. Present keeps its converted
 * pixels, which CopyPresented later turns back into a surface. Without the page object the calls
 * do nothing or give plain defaults.
 */
#include "platform/web/WebWindow.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/CodePage.h"
#include "core/Surface.h"

namespace lf::platform {

namespace {

// The page's next event as one tab-separated line (app.js queues them), malloc'd; null when none.
// clang-format off
EM_JS(char*, lf_web_next_event, (), {
    const event = Module.lfPage ? Module.lfPage.nextEvent() : null;
    if (event === null || event === undefined) return 0;
    const size = lengthBytesUTF8(event) + 1;
    const text = _malloc(size);
    stringToUTF8(event, text, size);
    return text;
});
// clang-format on

// clang-format off
EM_JS(void, lf_web_present, (const uint8_t* rgba, int width, int height), {
    if (Module.lfPage) Module.lfPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

// clang-format off
EM_JS(void, lf_web_set_title, (const char* title), {
    if (Module.lfPage) Module.lfPage.setTitle(UTF8ToString(title));
});
// clang-format on

// clang-format off
EM_JS(void, lf_web_window_state, (int shown, int open), {
    if (Module.lfPage) Module.lfPage.windowState(!!shown, !!open);
});
// The method is tested as well as the page object, so a page that lacks it just ignores the
// request.
EM_JS(void, lf_web_set_fullscreen, (int fullscreen), {
    if (Module.lfPage && Module.lfPage.setFullscreen) Module.lfPage.setFullscreen(!!fullscreen);
});
EM_JS(int, lf_web_is_fullscreen, (), {
    return Module.lfPage && Module.lfPage.isFullscreen && Module.lfPage.isFullscreen() ? 1 : 0;
});
EM_JS(int, lf_web_picture_scale, (), {
    return Module.lfPage && Module.lfPage.scale ? Module.lfPage.scale() : 1;
});
// The bytes as a file the browser downloads under `name`.
EM_JS(void, lf_web_download, (const char* name, const char* bytes, size_t size), {
    if (Module.lfPage && Module.lfPage.download)
        Module.lfPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

std::vector<std::string> Fields(const std::string& line) {
    // Splits at each tab and keeps empty fields: "a", tab, tab, "b" gives three. Even an empty
    // line gives one field, which is why Handle may read fields[0] unchecked.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

void WebWindow::PumpEvents() {
    while (char* text = lf_web_next_event()) {
        std::string event(text);
        // The script allocated the text and the string now holds a copy, so it is freed before the
        // event is handled.
        std::free(text);
        Handle(event);
    }
    // Told once per pump, after the whole queue is handled and before the close handler is asked.
    TellEventsDelivered();
    // The request is cleared before the handler is asked, so a refusal uses it up and the next
    // pump does not ask again. With no handler the window closes; once closed, it does not ask.
    // RequestClose and the page's close event both end up here.
    if (std::exchange(closeRequested_, false) && open_ && (!closeHandler_ || closeHandler_())) Close();
}

// "key down|up repeat code key [modifiers]" (modifiers: S for Shift, A for Alt), "focus in|out",
// "close", "drop PATH".
void WebWindow::Handle(const std::string& event) {
    // An event whose kind or field count does not fit is ignored. Shift+Q pressed arrives as key,
    // down, 0, KeyQ, Q, S: six fields.
    std::vector<std::string> fields = Fields(event);
    const std::string& kind = fields[0];
    if (kind == "key" && (fields.size() == 5 || fields.size() == 6)) {
        const int virtualKey = VirtualKeyOfWebKey(fields[3], fields[4]);
        const bool down = fields[1] == "down";
        const std::string modifiers = fields.size() == 6 ? fields[5] : "";
        // The press is told before the keyboard takes it, and releases are not told. Auto-repeats
        // are told too, with the repeat flag set. Modifiers are searched by letter, so "SA" sets
        // both flags.
        if (down)
            TellKeyPressed(WindowKeyPress{virtualKey, fields[2] == "1", modifiers.find('S') != std::string::npos,
                                          modifiers.find('A') != std::string::npos});
        keyboard_.KeyEvent(virtualKey, down);
    } else if (kind == "focus" && fields.size() == 2) {
        active_ = fields[1] == "in";
        if (!active_) keyboard_.ReleaseAll();
    } else if (kind == "close") {
        closeRequested_ = true;
    } else if (kind == "drop" && fields.size() == 2) {
        // One path is held; a second drop before TakeDroppedFile replaces the first.
        dropped_ = fields[1];
    }
}

void WebWindow::Present(const core::Surface& picture) {
    const int width = picture.Width(), height = picture.Height();
    // The size is kept with rgba_, as CopyPresented needs both to rebuild the picture.
    presentedWidth_ = width;
    presentedHeight_ = height;
    // Four bytes a pixel, widened to size_t before multiplying: 320 by 240 needs 307200. The
    // buffer is reused between frames.
    rgba_.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = rgba_.data();
    // Our colours hold red in the lowest byte, as the canvas's RGBA bytes do.
    for (uint32_t pixel : picture.Pixels()) {
        *out++ = static_cast<uint8_t>(pixel);
        *out++ = static_cast<uint8_t>(pixel >> 8);
        *out++ = static_cast<uint8_t>(pixel >> 16);
        *out++ = 255;
    }
    // The page gets a view of rgba_, not a copy, and the next Present overwrites it.
    lf_web_present(rgba_.data(), width, height);
}

void WebWindow::SetTitle(const std::string& ansiTitle) { ShowTitle(core::AnsiToUtf8(ansiTitle)); }

void WebWindow::ShowTitle(const std::string& utf8) { lf_web_set_title(utf8.c_str()); }

void WebWindow::SetFullscreen(bool fullscreen) { lf_web_set_fullscreen(fullscreen ? 1 : 0); }

bool WebWindow::IsFullscreen() const { return lf_web_is_fullscreen() != 0; }

// Held to at least 1, whatever the page answers.
int WebWindow::PictureScale() const { return std::max(1, lf_web_picture_scale()); }

void WebWindow::CopyPresented(core::Surface& into) {
    // Before the first Present both sizes are 0, and the caller gets a 224 by 224 surface instead.
    if (presentedWidth_ <= 0 || presentedHeight_ <= 0) {
        into = core::Surface(224, 224);
        return;
    }
    into = core::Surface(presentedWidth_, presentedHeight_);
    const uint8_t* in = rgba_.data();
    for (uint32_t& pixel : into.Pixels()) {
        // Undoes Present's split: bytes 10 20 30 become 0x00302010, and the fourth byte is
        // skipped.
        pixel = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16;
        in += 4;
    }
}

void WebWindow::FileSaved(const std::string& path, const std::string& name) {
    // The player finds it among the browser's downloads; a copy kept in the page would only fill
    // its memory.
    std::optional<std::string> bytes = files_.ReadFile(path);
    // The script slices its own copy for the download, so the file can be removed straight after.
    if (bytes) lf_web_download(name.c_str(), bytes->data(), bytes->size());
    files_.RemoveFile(path);
}

// Passes the current open state, so showing a closed window does not reopen it.
void WebWindow::Show() { lf_web_window_state(1, open_); }

// Clears the flag IsOpen reports, then tells the page; nothing in this class sets it again.
void WebWindow::Close() {
    open_ = false;
    lf_web_window_state(1, 0);
}

// Gives each path out once and leaves the slot empty.
std::optional<std::string> WebWindow::TakeDroppedFile() { return std::exchange(dropped_, std::nullopt); }

}  // namespace lf::platform
