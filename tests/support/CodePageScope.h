// Sets the code page for one test and puts the previous one back.
#pragma once
#include <string>

#include "core/CodePage.h"

namespace lf::testing {

class CodePageScope {
public:
    explicit CodePageScope(const std::string& name) : previous_(core::CodePageName()) { core::SetCodePage(name); }
    ~CodePageScope() { core::SetCodePage(previous_); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    std::string previous_;
};

}  // namespace lf::testing
