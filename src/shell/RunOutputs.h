// The files a run writes as it goes (--trace, --sound-log, --record). The first write into one
// that fails (a full disk, a file-size limit) is told once on stderr, "leapforge: cannot write FILE:
// REASON", and nothing more goes into that file; the run plays on and ends with status 1.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "platform/Files.h"

namespace lf::shell {

class RunOutputs {
public:
    RunOutputs(platform::FileSystem& files, std::ostream& err) : files_(files), err_(err) {}
    // An empty file at the path, told as above when a write fails; nullptr when it cannot be created.
    // Each file must go before this.
    std::unique_ptr<platform::OutputFile> Create(const std::string& path);
    // False once a write into any of them has failed.
    bool AllWritten() const { return !failed_; }

private:
    class Told;
    platform::FileSystem& files_;
    std::ostream& err_;
    bool failed_ = false;
};

}  // namespace lf::shell
