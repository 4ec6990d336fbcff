// Files on the platform's file system: the one place the core reads, lists and writes them.
// Paths are native (UTF-8) paths as the callers build them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lf::platform {

enum class FileKind { Missing, File, Directory, Other };

struct DirectoryEntry {
    std::string name;
    FileKind kind;  // File, Directory or Other (never Missing); symbolic links followed
};

// Identifies what a path names as it is now: for a directory, the stamp changes when an entry is
// added, removed or renamed in it; for a file, when it is renamed or replaced.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file written from its start, piece by piece; each piece is in the file when Write returns, so
// a run that dies leaves everything written before.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool Write(const std::string& bytes) = 0;
};

// A plain file opened for reading, read from its start piece by piece.
class InputFile {
public:
    virtual ~InputFile() = default;
    // The file's size when it was opened.
    virtual uint64_t Size() const = 0;
    // Up to `size` bytes into `data`: how many were read, 0 at the end, nothing when reading fails.
    virtual std::optional<size_t> Read(char* data, size_t size) = 0;
    // Moves the next Read to `offset` from the start; false when the file cannot be positioned.
    virtual bool SeekTo(uint64_t offset) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // What the path names, symbolic links followed.
    virtual FileKind KindOf(const std::string& path) = 0;
    // The whole content of a regular file (links followed); nothing when it cannot be opened or read,
    // and nothing, without waiting, for a FIFO, a device or a directory: those count as missing.
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // As ReadFile, but a file longer than `maxBytes` reads as nothing, and no more than `maxBytes`
    // + 1 bytes of it are read (one whose size says it is longer is not read at all).
    std::optional<std::string> ReadFileUpTo(const std::string& path, uint64_t maxBytes);
    // Up to `size` bytes from `offset` on (fewer where the file ends); nothing as for ReadFile.
    std::optional<std::string> ReadFileRange(const std::string& path, uint64_t offset, size_t size);
    // The names in a directory (without "." and ".."), in the order the system lists them;
    // nothing when the directory cannot be read.
    virtual std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) = 0;
    // Creates or replaces the file with exactly `bytes` so that a crash at any moment leaves the old
    // file or the new one: a temporary file beside it, written in full and flushed, is renamed over
    // it. On failure the old file is intact and the temporary gone.
    virtual bool ReplaceFile(const std::string& path, const std::string& bytes) = 0;
    // The path's stamp (symbolic links followed); nothing when it is missing or the system cannot
    // tell, and callers then ask again the long way.
    virtual std::optional<FileStamp> StampOf(const std::string&) { return std::nullopt; }
    // True when the file was there and is gone.
    virtual bool RemoveFile(const std::string& path) = 0;
    // Creates the directory and any missing parents; true when it is a directory afterwards.
    virtual bool CreateDirectories(const std::string& path) = 0;
    // True when the path is a directory this process may create and replace files in. The default
    // knows no permissions and says so for every directory.
    virtual bool CanWriteInto(const std::string& dir) { return KindOf(dir) == FileKind::Directory; }
    // An empty file at the path (an existing one is truncated); nullptr when it cannot be opened.
    virtual std::unique_ptr<OutputFile> CreateOutput(const std::string& path) = 0;
    // A plain file (symbolic links followed) opened for reading; nullptr for a directory, a FIFO, a
    // device or a file that cannot be opened. Never waits for a writer. The default reads the whole
    // file through ReadFile; a read that fails there fails on the first Read.
    virtual std::unique_ptr<InputFile> OpenInput(const std::string& path);
    // Whether `name`, one component of a path (UTF-8), is short enough to name a file here: a
    // longer one can be neither made nor found. The default takes LongestName bytes, as Linux does.
    virtual bool NameFits(const std::string& name) const { return name.size() <= LongestName; }
    static constexpr size_t LongestName = 255;  // in the system's units: bytes, or UTF-16 units on Windows
    // Why the last ReplaceFile or CreateDirectories that returned false failed, in the system's
    // words ("No space left on device"); empty when nothing has failed or the reason is unknown.
    virtual std::string LastError() const { return {}; }
};

namespace detail {

class WholeInputFile : public InputFile {
public:
    explicit WholeInputFile(std::optional<std::string> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_ ? bytes_->size() : 0; }
    std::optional<size_t> Read(char* data, size_t size) override {
        if (!bytes_) return std::nullopt;
        size_t n = std::min(size, bytes_->size() - at_);
        bytes_->copy(data, n, at_);
        at_ += n;
        return n;
    }
    bool SeekTo(uint64_t offset) override {
        if (!bytes_) return false;
        at_ = static_cast<size_t>(std::min<uint64_t>(offset, bytes_->size()));
        return true;
    }

private:
    std::optional<std::string> bytes_;
    size_t at_ = 0;
};

}  // namespace detail

inline std::unique_ptr<InputFile> FileSystem::OpenInput(const std::string& path) {
    if (KindOf(path) != FileKind::File) return nullptr;
    return std::make_unique<detail::WholeInputFile>(ReadFile(path));
}

// Up to `limit` bytes from the input's current place into `bytes`; false when a read fails.
inline bool ReadInto(InputFile& input, std::string& bytes, uint64_t limit) {
    char buffer[65536];
    while (bytes.size() < limit) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, limit - bytes.size()));
        std::optional<size_t> n = input.Read(buffer, want);
        if (!n) return false;
        if (*n == 0) break;
        bytes.append(buffer, *n);
    }
    return true;
}

inline std::optional<std::string> FileSystem::ReadFileUpTo(const std::string& path, uint64_t maxBytes) {
    std::unique_ptr<InputFile> input = OpenInput(path);
    if (!input || input->Size() > maxBytes) return std::nullopt;
    // One byte past the bound tells a file that grew since it was opened.
    std::string bytes;
    const uint64_t limit = maxBytes == UINT64_MAX ? maxBytes : maxBytes + 1;
    if (!ReadInto(*input, bytes, limit) || bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}

inline std::optional<std::string> FileSystem::ReadFileRange(const std::string& path, uint64_t offset, size_t size) {
    std::unique_ptr<InputFile> input = OpenInput(path);
    if (!input) return std::nullopt;
    std::string bytes;
    if (offset > input->Size()) return bytes;
    if (!input->SeekTo(offset) || !ReadInto(*input, bytes, size)) return std::nullopt;
    return bytes;
}

}  // namespace lf::platform
