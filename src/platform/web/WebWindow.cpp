/*
 * Joins the game's window to the page. PumpEvents drains the page's queue, and Handle turns each
 * line into key calls, the active flag, a close request or a dropped path. A close is only noted
 * while events are read and is settled after the queue is empty. Pictures and the title go the
 * other way, through EM_JS bridges that do nothing when Module.lfPage is absent.
 */
#include "platform/web/WebWindow.h"

#include <emscripten.h>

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
// clang-format on

std::vector<std::string> Fields(const std::string& line) {
    // Gives at least one field, even for an empty line, so Handle may read fields[0] unchecked.
    // Empty fields are kept: "a\t\tb" gives "a", "" and "b".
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
        // Copied so that the malloc'd text can be freed before the event is handled.
        std::string event(text);
        std::free(text);
        Handle(event);
    }
    // The request is cleared before the handler runs: a refused close is not asked again at the
    // next pump, and a request made inside the handler is kept for it. With no handler the window
    // simply closes.
    if (std::exchange(closeRequested_, false) && open_ && (!closeHandler_ || closeHandler_())) Close();
}

// "key down|up repeat code key", "focus in|out", "close", "drop PATH".
void WebWindow::Handle(const std::string& event) {
    std::vector<std::string> fields = Fields(event);
    const std::string& kind = fields[0];
    if (kind == "key" && fields.size() == 5) {
        // The repeat field, fields[2], is not read; a repeat arrives as another "down".
        keyboard_.KeyEvent(VirtualKeyOfWebKey(fields[3], fields[4]), fields[1] == "down");
    } else if (kind == "focus" && fields.size() == 2) {
        active_ = fields[1] == "in";
        if (!active_) keyboard_.ReleaseAll();
    } else if (kind == "close") {
        closeRequested_ = true;
    } else if (kind == "drop" && fields.size() == 2) {
        // A later drop replaces one not yet taken.
        dropped_ = fields[1];
    }
}

void WebWindow::Present(const core::Surface& picture) {
    const int width = picture.Width(), height = picture.Height();
    // Widened before multiplying, so the product is not computed in int. A picture of 640 x 480
    // takes 1,228,800 bytes.
    rgba_.resize(static_cast<size_t>(width) * height * 4);
    // A pixel 0x00332211 is written as 11 22 33 FF; the alpha is always opaque, whatever the top
    // byte holds.
    uint8_t* out = rgba_.data();
    // Our colours hold red in the lowest byte, as the canvas's RGBA bytes do.
    for (uint32_t pixel : picture.Pixels()) {
        *out++ = static_cast<uint8_t>(pixel);
        *out++ = static_cast<uint8_t>(pixel >> 8);
        *out++ = static_cast<uint8_t>(pixel >> 16);
        *out++ = 255;
    }
    // The page receives a view of rgba_, not a copy, so the pixels hold only until the next
    // Present.
    lf_web_present(rgba_.data(), width, height);
}

void WebWindow::SetTitle(const std::string& ansiTitle) { lf_web_set_title(core::AnsiToUtf8(ansiTitle).c_str()); }

// Passes the current open_, so showing a closed window does not report it open.
void WebWindow::Show() { lf_web_window_state(1, open_); }

void WebWindow::Close() {
    open_ = false;
    lf_web_window_state(1, 0);
}

// Empties the slot, so each path is handed out once.
std::optional<std::string> WebWindow::TakeDroppedFile() { return std::exchange(dropped_, std::nullopt); }

}  // namespace lf::platform
