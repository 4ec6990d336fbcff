// Headless dialogs: message boxes are answered at once; the open-file dialog returns the
// configured answer, or cancels.
#pragma once
#include "platform/Services.h"

namespace lf::platform {

class HeadlessDialogs : public Dialogs {
public:
    HeadlessDialogs(bool hasAnswer, std::string answer) : hasAnswer_(hasAnswer), answer_(std::move(answer)) {}
    void MessageBox(const std::string&, const std::string&, BoxIcon) override {}
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return hasAnswer_ ? answer_ : std::string();
    }

private:
    bool hasAnswer_;
    std::string answer_;
};

}  // namespace lf::platform
