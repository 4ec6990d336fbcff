// The files a run writes as it goes (--trace, --sound-log, --record) and the pictures it saves
// (--screenshot, --dialog-shot). The first write into one that fails (a full disk, a file-size
// limit, a picture that cannot be encoded) is told once on stderr, "leapforge: cannot write FILE:
// REASON", and nothing more goes into that file; the run plays on and ends with status 1.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "platform/Files.h"
#include "platform/Services.h"

namespace lf::shell {

class RunOutputs {
public:
    RunOutputs(platform::FileSystem& files, std::ostream& err) : files_(files), err_(err) {}
    // An empty file at the path, told as above when a write fails; nullptr when it cannot be created.
    // Each file must go before this.
    std::unique_ptr<platform::OutputFile> Create(const std::string& path);
    // The picture as a PNG file at the path, replaced whole (`images` encodes it).
    void WritePicture(const std::string& path, const core::Surface& picture, platform::ImageLoader* images);
    // False once a write into any of them has failed.
    bool AllWritten() const { return !failed_; }

private:
    class Told;
    void Tell(const std::string& path, const std::string& reason);
    platform::FileSystem& files_;
    std::ostream& err_;
    bool failed_ = false;
};

}  // namespace lf::shell
