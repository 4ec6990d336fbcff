// Message boxes and the open-file dialog of the SDL window.
//
// Message boxes are drawn in our own window with our own text output (the desktop's box often
// cannot draw Japanese) and wait for Enter, Space, Escape or a click on OK; the window keeps
// repainting meanwhile. The open-file dialog is the desktop's chooser when zenity or kdialog is on
// PATH (LEAPFORGE_FILE_CHOOSER=builtin skips them), otherwise a chooser drawn in the window:
// Up/Down/PageUp/PageDown/Home/End move, Enter opens a folder or takes a file, Backspace goes up
// a folder, Escape cancels.
#pragma once
#include <string>
#include <vector>

#include "platform/Services.h"
#include "core/Surface.h"

namespace lf::platform {

class SdlWindow;

class SdlDialogs : public Dialogs {
public:
    SdlDialogs(SdlWindow& window, TextRenderer* text) : window_(window), text_(text) {}
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

private:
    // The desktop's chooser: true when one ran (then `result` is its answer, empty on cancel).
    bool DesktopChooser(const std::string& titleUtf8, const std::string& filterUtf8, const std::string& pattern,
                        const std::string& dirUtf8, std::string& result);
    std::string BuiltInChooser(const std::string& titleUtf8, const std::string& filterUtf8, const std::string& pattern,
                               const std::string& dirUtf8);

    SdlWindow& window_;
    TextRenderer* text_;
};

// Pieces of the box drawing, shared with tests.
// Splits ANSI text into lines of at most maxWidth pixels at `pointSize` (at line ends, and between
// any two characters when a line is too long; a double-byte character is never split).
std::vector<std::string> WrapText(TextRenderer& text, const std::string& ansi, int pointSize, int maxWidth);
// Width in pixels of the drawn text (its rightmost glyph pixel + 1), 0 for nothing drawn.
int TextWidth(TextRenderer& text, const std::string& ansi, int pointSize);
// The message box over `background`; okButton receives the OK button's rectangle (x, y, w, h).
core::Surface DrawMessageBox(const core::Surface& background, TextRenderer* text, const std::string& caption,
                       const std::string& message, BoxIcon icon, int okButton[4]);
// Does a directory entry belong in the chooser list? Folders always; files whose name matches
// the pattern ("*.lfa": the extension, without regard to letter case).
bool ChooserShows(const std::string& name, bool isDirectory, const std::string& pattern);

}  // namespace lf::platform
