/*
 * Puts a failed write on stderr first and then, if dialogs exist and the window is not closed, in
 * a warning box.
 */
#include "engine/WriteNotice.h"

#include <iostream>

#include "core/CodePage.h"

namespace lf::engine {

void TellFailedWrite(state::Engine& e, WrittenFile kind, const std::string& path, const std::string& reason) {
    const bool save = kind == WrittenFile::Save;
    bool& told = save ? e.Notices.SaveTold : e.Notices.SettingsTold;
    if (told) return;
    // Set before any output, so a kind whose box is skipped below still counts as told.
    told = true;
    const std::string why = reason.empty() ? std::string("unknown error") : reason;
    std::cerr << "leapforge: cannot write the " << (save ? "save" : "settings") << " file " << path << ": " << why
              << "\n";
    // At shut-down the window may be gone already; a box then has nothing to stand on.
    if (!e.io.dialogs || (e.io.window && !e.io.window->IsOpen())) return;
    const std::string text = save ? "セーブデータを書き込めませんでした。" : "設定を書き込めませんでした。";
    // The pieces are joined as UTF-8 and converted to ANSI together.
    e.io.dialogs->MessageBox(core::Utf8ToAnsi("警告"), core::Utf8ToAnsi(text + "\n" + path + "\n" + why),
                             platform::BoxIcon::Warning);
}

}  // namespace lf::engine
