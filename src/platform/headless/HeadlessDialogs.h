// Headless dialogs: message boxes are answered at once; the open-file dialog returns the
// configured answer, or cancels. Each box is still drawn over the picture the window showed last,
// and the chooser as it first appears, as the SDL window would show them; the numbered ones asked
// for (counting boxes and choosers together from 1) are saved as PNG.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::platform {

class HeadlessWindow;

class HeadlessDialogs : public Dialogs {
public:
    HeadlessDialogs(const HeadlessWindow& window, TextRenderer* text, ImageLoader* images, FileSystem& files,
                    bool hasAnswer, std::string answer, std::vector<std::pair<int, std::string>> shots = {});
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override;

    // The picture of the latest box or chooser; empty before the first.
    const core::Surface& LastPicture() const { return last_; }

private:
    void Shown(core::Surface picture);

    const HeadlessWindow& window_;
    TextRenderer* text_;
    ImageLoader* images_;
    FileSystem& files_;
    bool hasAnswer_;
    std::string answer_;
    std::vector<std::pair<int, std::string>> shots_;
    int shown_ = 0;
    core::Surface last_;
};

}  // namespace lf::platform
