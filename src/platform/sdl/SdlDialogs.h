// Message boxes and the open-file dialog of the SDL window.
//
// Message boxes are drawn in our own window with our own text output (the desktop's box often
// cannot draw Japanese) and wait for Enter, Space, Escape or a click on OK; the window keeps
// repainting meanwhile. The open-file dialog is the desktop's chooser when zenity or kdialog is on
// PATH (LEAPFORGE_FILE_CHOOSER=builtin skips them), otherwise the built-in chooser drawn in the
// window. A gamepad answers them too (see SdlGamepads.h). The pictures and the chooser's key
// handling are the core's; this class runs the loops.
#pragma once
#include <filesystem>
#include <string>

#include "platform/Services.h"

namespace lf::platform {

class SdlWindow;

class SdlDialogs : public Dialogs {
public:
    SdlDialogs(SdlWindow& window, TextRenderer* text, FileSystem& files)
        : window_(window), text_(text), files_(files) {}
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

private:
    // The desktop's chooser: true when one ran (then `result` is its answer, empty on cancel).
    bool DesktopChooser(const std::string& titleUtf8, const std::string& filterUtf8, const std::string& pattern,
                        const std::string& dirUtf8, std::string& result);
    // Returns the native path taken, empty on cancel.
    std::string BuiltInChooser(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::filesystem::path& dir);

    SdlWindow& window_;
    TextRenderer* text_;
    FileSystem& files_;
};

}  // namespace lf::platform
