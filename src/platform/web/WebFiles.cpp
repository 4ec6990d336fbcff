/*
 * Passes changes to the POSIX layer and then tells the page which path was concerned, through a
 * hook that is skipped when the page has not set it. Replacing, removing and creating directories
 * report the path even when the call failed, and its result is returned unchanged. Output files
 * are wrapped so that later writes are reported too.
 */
#include "platform/web/WebFiles.h"

#include <emscripten.h>

namespace lf::platform {

namespace {

// clang-format off
EM_JS(void, lf_web_file_changed, (const char* path), {
    if (Module.lfPage && Module.lfPage.fileChanged) Module.lfPage.fileChanged(UTF8ToString(path));
});
// clang-format on

// Each written piece is in the file at once; the page hears of it after each one.
class TellingOutput : public OutputFile {
public:
    TellingOutput(std::unique_ptr<OutputFile> inner, std::string path)
        : inner_(std::move(inner)), path_(std::move(path)) {}
    bool Write(const std::string& bytes) override {
        // The result is held back until the page has been told, which happens after a failed write
        // as well.
        bool written = inner_->Write(bytes);
        TellPageFileChanged(path_);
        return written;
    }

private:
    std::unique_ptr<OutputFile> inner_;
    std::string path_;
};

}  // namespace

void TellPageFileChanged(const std::string& path) { lf_web_file_changed(path.c_str()); }

bool WebFiles::ReplaceFile(const std::string& path, const std::string& bytes) {
    bool replaced = posix_.ReplaceFile(path, bytes);
    TellPageFileChanged(path);
    return replaced;
}

bool WebFiles::RemoveFile(const std::string& path) {
    bool removed = posix_.RemoveFile(path);
    TellPageFileChanged(path);
    return removed;
}

bool WebFiles::CreateDirectories(const std::string& path) {
    bool created = posix_.CreateDirectories(path);
    TellPageFileChanged(path);
    return created;
}

std::unique_ptr<OutputFile> WebFiles::CreateOutput(const std::string& path) {
    std::unique_ptr<OutputFile> output = posix_.CreateOutput(path);
    // TellingOutput uses its inner file without a check, so a failed creation has to leave here as
    // null.
    if (!output) return nullptr;
    TellPageFileChanged(path);
    return std::make_unique<TellingOutput>(std::move(output), path);
}

}  // namespace lf::platform
