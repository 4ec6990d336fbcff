/*
 * Answers dialogs without a user: each call draws its picture and passes it to Shown, which keeps
 * it, counts it and saves it if its number was asked for. The window, files and drawing services
 * are only borrowed, so they must outlive this object.
 */
#include "platform/headless/HeadlessDialogs.h"

#include "core/ChooserPicture.h"
#include "core/FileChooser.h"
#include "core/MessageBoxPicture.h"
#include "platform/headless/HeadlessWindow.h"

namespace lf::platform {

HeadlessDialogs::HeadlessDialogs(const HeadlessWindow& window, TextRenderer* text, ImageLoader* images,
                                 FileSystem& files, bool hasAnswer, std::string answer,
                                 std::vector<std::pair<int, std::string>> shots)
    : window_(window),
      text_(text),
      images_(images),
      files_(files),
      hasAnswer_(hasAnswer),
      answer_(std::move(answer)),
      shots_(std::move(shots)) {}

void HeadlessDialogs::MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) {
    Shown(core::DrawMessageBox(window_.Presented(), text_, caption, text, icon).picture);
}

std::string HeadlessDialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                            const std::string& pattern, const std::string& initialDir) {
    // Built only for its picture; the configured answer is not checked against the folder or
    // pattern.
    core::FileChooser chooser(core::ChooserStartFolder(initialDir), pattern, core::FolderLister(files_));
    Shown(core::DrawChooser(chooser, text_, title, filterName));
    return hasAnswer_ ? answer_ : std::string();
}

void HeadlessDialogs::Shown(core::Surface picture) {
    last_ = std::move(picture);
    // Counted before the comparison, so the first picture is number 1.
    ++shown_;
    for (const auto& [number, file] : shots_) {
        // The whole list is searched, so one picture can go to several files. Without an image
        // loader nothing is saved.
        if (number != shown_ || !images_) continue;
        // A shot that cannot be written is skipped, as the run does not depend on it.
        if (std::optional<std::string> png = images_->EncodePng(last_)) files_.ReplaceFile(file, *png);
    }
}

}  // namespace lf::platform
