// Message boxes and the open-file dialog of the browser page, as page dialogs (web/dialogs.js)
// that the program awaits: the frame loop stops while one is open, as with the desktop's modal
// boxes. Texts come in the ANSI code page and reach the page as UTF-8. The file dialog lists the
// folders of the page's file system through the core's FileChooser, so it shows the entries the
// desktop's built-in chooser shows; each folder opened is one more await.
#pragma once
#include <string>

#include "platform/Services.h"

namespace lf::platform {

class WebDialogs : public Dialogs {
public:
    explicit WebDialogs(FileSystem& files) : files_(files) {}
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

private:
    FileSystem& files_;
};

}  // namespace lf::platform
