#include "shell/RunOutputs.h"

#include <utility>

namespace lf::shell {

class RunOutputs::Told : public platform::OutputFile {
public:
    Told(RunOutputs& owner, std::string path, std::unique_ptr<platform::OutputFile> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}
    bool Write(const std::string& bytes) override {
        if (failed_) return false;
        if (inner_->Write(bytes)) return true;
        failed_ = owner_.failed_ = true;
        const std::string reason = owner_.files_.LastError();
        owner_.err_ << "leapforge: cannot write " << path_ << (reason.empty() ? "" : ": " + reason) << "\n";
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
    if (!file) return nullptr;
    return std::make_unique<Told>(*this, path, std::move(file));
}

}  // namespace lf::shell
