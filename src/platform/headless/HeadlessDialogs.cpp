/*
 * Draws each dialog into one kept picture and returns without waiting for input; a later dialog
 * replaces the earlier picture.
 */
#include "platform/headless/HeadlessDialogs.h"

#include <utility>

#include "core/ChooserPicture.h"
#include "core/FileChooser.h"
#include "core/MessageBoxPicture.h"
#include "platform/headless/HeadlessWindow.h"

namespace lf::platform {

// The window, text renderer and files are borrowed, so they must outlive this object.
HeadlessDialogs::HeadlessDialogs(const HeadlessWindow& window, TextRenderer* text, FileSystem& files, bool hasAnswer,
                                 std::string answer)
    : window_(window), text_(text), files_(files), hasAnswer_(hasAnswer), answer_(std::move(answer)) {}

void HeadlessDialogs::MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) {
    last_ = core::DrawMessageBox(window_.Presented(), text_, caption, text, icon).picture;
    shown_ = true;
}

std::string HeadlessDialogs::ChooseOpenFile(const std::string& title, const std::string& filterName,
                                            const std::string& pattern, const std::string& initialDir) {
    // The chooser is drawn once in its starting state; the configured answer is not checked
    // against its folder or pattern.
    core::FileChooser chooser(core::ChooserStartFolder(initialDir), pattern, core::FolderLister(files_));
    last_ = core::DrawChooser(chooser, text_, title, filterName);
    shown_ = true;
    // Empty means cancelled, so a configured empty answer reads the same as none.
    return hasAnswer_ ? answer_ : std::string();
}

}  // namespace lf::platform
