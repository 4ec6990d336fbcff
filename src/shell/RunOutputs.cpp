/*
 * Wraps each created file so that its first failed write is reported through Tell, which
 * WritePicture also calls, so one flag covers both files and pictures.
 */
#include "shell/RunOutputs.h"

#include <optional>
#include <utility>

namespace lf::shell {

class RunOutputs::Told : public platform::OutputFile {
public:
    Told(RunOutputs& owner, std::string path, std::unique_ptr<platform::OutputFile> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}
    bool Write(const std::string& bytes) override {
        // Without this, each later write into a broken file would add another line to stderr.
        if (failed_) return false;
        if (inner_->Write(bytes)) return true;
        failed_ = true;
        owner_.Tell(path_, owner_.files_.LastError());
        return false;
    }

private:
    RunOutputs& owner_;
    const std::string path_;
    const std::unique_ptr<platform::OutputFile> inner_;
    bool failed_ = false;
};

std::unique_ptr<platform::OutputFile> RunOutputs::Create(const std::string& path) {
    std::unique_ptr<platform::OutputFile> file = files_.CreateOutput(path);
    // Nothing is told here and AllWritten stays as it was, so the caller must handle the null
    // itself.
    if (!file) return nullptr;
    return std::make_unique<Told>(*this, path, std::move(file));
}

void RunOutputs::WritePicture(const std::string& path, const core::Surface& picture, platform::ImageLoader* images) {
    // A null image service and a failed encoding both give nullopt, and then a file already at the
    // path is left alone.
    const std::optional<std::string> png = images ? images->EncodePng(picture) : std::nullopt;
    if (!png)
        Tell(path, "the picture cannot be encoded as PNG");
    else if (!files_.ReplaceFile(path, *png))
        Tell(path, files_.LastError());
}

void RunOutputs::Tell(const std::string& path, const std::string& reason) {
    failed_ = true;
    err_ << "leapforge: cannot write " << path << (reason.empty() ? "" : ": " + reason) << "\n";
}

}  // namespace lf::shell
