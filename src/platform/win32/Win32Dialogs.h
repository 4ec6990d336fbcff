// Message boxes (MessageBoxW) and the open-file dialog (GetOpenFileNameW) of the Win32 window.
// The core's texts are in the ANSI code page of the run, which need not be the system's, so they
// go through UTF-8 to the wide calls.
#pragma once
#include <string>

#include "platform/Services.h"

namespace lf::platform {

class Win32Window;

class Win32Dialogs : public Dialogs {
public:
    explicit Win32Dialogs(Win32Window& window) : window_(window) {}
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

private:
    Win32Window& window_;
};

}  // namespace lf::platform
