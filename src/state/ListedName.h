// What a directory listing answered about one exact name, kept with the stamps the directory and
// the file had, so the answer can be reused until either of them changes.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::state {

struct ListedName {
    const platform::FileSystem* files = nullptr;
    std::string dir, name;
    platform::FileStamp dirStamp, fileStamp;
    bool listed = false;

    bool Holds(const platform::FileSystem& f, const std::string& d, const std::string& n, const platform::FileStamp& ds,
               const platform::FileStamp& fs) const {
        return files == &f && dir == d && name == n && dirStamp == ds && fileStamp == fs;
    }
};

}  // namespace lf::state
