// Headless dialogs: message boxes are answered at once; the open-file dialog returns the
// configured answer, or cancels. Each box is still drawn over the picture the window showed last,
// and the chooser as it first appears, as the SDL window would show them, so that the run can save
// them (--dialog-shot).
#pragma once
#include <string>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::platform {

class HeadlessWindow;

class HeadlessDialogs : public Dialogs {
public:
    HeadlessDialogs(const HeadlessWindow& window, TextRenderer* text, FileSystem& files, bool hasAnswer,
                    std::string answer);
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

    const core::Surface* LastPicture() const override { return shown_ ? &last_ : nullptr; }

private:
    const HeadlessWindow& window_;
    TextRenderer* text_;
    FileSystem& files_;
    bool hasAnswer_;
    std::string answer_;
    bool shown_ = false;
    core::Surface last_;
};

}  // namespace lf::platform
