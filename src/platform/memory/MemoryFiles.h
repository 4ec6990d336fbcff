// A file system held in memory, for tests: directories and files by their full path, and a disk
// that can be made to fill up so that writes fail part way.
#pragma once
#include <cstddef>
#include <limits>
#include <map>
#include <set>

#include "platform/Files.h"

namespace lf::platform {

class MemoryFiles : public FileSystem {
public:
    // Starts with the root directory "/" only.
    MemoryFiles();

    FileKind KindOf(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) override;
    // Worked out from the names now held, so changes made straight to `files` count too.
    std::optional<FileStamp> StampOf(const std::string& path) override;
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    bool RemoveFile(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    bool CanWriteInto(const std::string& dir) override;
    std::unique_ptr<OutputFile> CreateOutput(const std::string& path) override;
    std::string LastError() const override;

    // Sets a file's content directly, creating its directories.
    void Put(const std::string& path, const std::string& bytes);

    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    // Bytes the disk still takes; a write that needs more fails once the space is used up.
    size_t freeBytes = std::numeric_limits<size_t>::max();
    int replaceCalls = 0;
    // A read-only disk: ReplaceFile and the making of new directories fail (EROFS).
    bool readOnly = false;
    std::string lastError;

private:
    friend class MemoryOutputFile;
    // Tells this instance's stamps from another's.
    const uint64_t serial_;
    // Takes up to `wanted` bytes of the free space; the number taken.
    size_t Take(size_t wanted);
    // Keeps the system's text for `error` in lastError; always false.
    bool Failed(int error);
};

}  // namespace lf::platform
