#include "platform/web/WebDialogs.h"

#include <emscripten.h>

#include "core/CodePage.h"
#include "core/FileChooser.h"

// clang-format off
// Resolves when the user dismisses the box; at once when the page has no dialogs.js.
EM_ASYNC_JS(void, lf_web_message_box, (const char* caption, const char* text, int warning), {
    if (globalThis.LeapforgeDialogs)
        await LeapforgeDialogs.messageBox(UTF8ToString(caption), UTF8ToString(text), !!warning);
});
// The index of the entry taken (a file, or a folder to open), or -1 when the user cancels.
EM_ASYNC_JS(int, lf_web_choose_file, (const char* title, const char* filter, const char* folder, const char* entries), {
    if (!globalThis.LeapforgeDialogs) return -1;
    const listing = UTF8ToString(entries);
    return await LeapforgeDialogs.chooseEntry(UTF8ToString(title), UTF8ToString(filter), UTF8ToString(folder),
                                              listing ? listing.split('\n') : []);
});
// clang-format on

namespace lf::platform {

void WebDialogs::MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) {
    lf_web_message_box(core::AnsiToUtf8(caption).c_str(), core::AnsiToUtf8(text).c_str(),
                       icon == BoxIcon::Warning ? 1 : 0);
}

std::string WebDialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                       const std::string& pattern, const std::string& initialDir) {
    core::FileChooser chooser(core::ChooserStartFolder(initialDir), pattern, core::FolderLister(files_));
    const std::string titleUtf8 = core::AnsiToUtf8(title), filterUtf8 = core::AnsiToUtf8(filterName);
    for (;;) {
        // One line an entry; a folder's name ends in '/'.
        std::string listing;
        for (const core::ChooserEntry& entry : chooser.Entries()) {
            if (!listing.empty()) listing += '\n';
            listing += entry.name + (entry.directory ? "/" : "");
        }
        int taken = lf_web_choose_file(titleUtf8.c_str(), filterUtf8.c_str(), chooser.Folder().string().c_str(),
                                       listing.c_str());
        if (taken < 0 || static_cast<size_t>(taken) >= chooser.Entries().size()) return {};
        // The chooser's own keys take the entry, so folders and files open as in the desktop's chooser.
        chooser.Press(core::ChooserKey::Home);
        for (int i = 0; i < taken; ++i) chooser.Press(core::ChooserKey::Down);
        if (chooser.Press(core::ChooserKey::Enter) == core::ChooserResult::Chosen) return chooser.Chosen();
    }
}

}  // namespace lf::platform
