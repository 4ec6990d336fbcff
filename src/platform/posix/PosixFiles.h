// The file system through POSIX calls, shared by the SDL and the headless backends.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Files.h"

namespace lf::platform {

class PosixFiles : public FileSystem {
public:
    FileKind KindOf(const std::string& path) override;
    std::optional<FileStamp> StampOf(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) override;
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    bool RemoveFile(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    bool CanWriteInto(const std::string& dir) override;
    std::unique_ptr<OutputFile> CreateOutput(const std::string& path) override;
    std::unique_ptr<InputFile> OpenInput(const std::string& path) override;
    std::string LastError() const override;

private:
    friend class PosixOutputFile;
    // Keeps the system's text for `error`; always false, for the failing return.
    bool Failed(int error);
    std::string lastError_;
    // A directory's listing with the stamp the directory had before it was read: every caller
    // (the leftovers sweep, the letter-case lookups, the save's listed name) shares one pass over a
    // large folder while nothing in it has been added, removed or renamed.
    struct KeptListing {
        FileStamp stamp;
        std::vector<DirectoryEntry> entries;
    };
    std::unordered_map<std::string, KeptListing> listings_;
};

// The whole content of a regular file, or of the one a symbolic link names; nothing for anything
// else (a FIFO, a device, a directory) or a file that cannot be read. It never blocks: the kind is
// checked before the open, and the open itself does not wait for a FIFO's writer.
std::optional<std::string> ReadRegularFile(const std::string& path);

// The hidden temporary file ReplaceFile writes beside `path` (".name.tmp"): nobody watching the
// directory takes it for the real file, and one a crash left behind is reused by the next write.
std::string ReplacementTempPath(const std::string& path);

using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
// Writes all of `bytes`, retrying short writes and EINTR; false on an error or when nothing at all
// is written (a write that returns 0 would otherwise loop forever).
bool WriteAll(int fd, std::string_view bytes, WriteCall write = ::write);

}  // namespace lf::platform
