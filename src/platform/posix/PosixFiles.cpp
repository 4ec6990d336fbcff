#include "platform/posix/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace lf::platform {

namespace {

#ifdef __EMSCRIPTEN__
// The page's files are in memory: listing them again costs no system call worth sparing.
constexpr bool KeepsListings = false;
#else
constexpr bool KeepsListings = true;
#endif

// Modes come from stat or fstat, so a symbolic link has already been followed; what is left for
// Other is FIFOs, sockets and devices.
FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::File;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Other;
}

FileKind KindOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    return KindOfMode(info.st_mode);
}

// The entries of a directory. `linksFollowed` tells whether a kind came from a link's target (or
// from a stat where the file system records no kinds), which the directory's stamp does not cover.
std::optional<std::vector<DirectoryEntry>> ReadListing(const std::string& path, bool& linksFollowed) {
    linksFollowed = false;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        FileKind kind;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            kind = KindOfPath(prefix + name);
            linksFollowed = true;
        } else {
            // The kind the directory records spares a stat for each entry.
            kind = entry->d_type == DT_REG   ? FileKind::File
                   : entry->d_type == DT_DIR ? FileKind::Directory
                                             : FileKind::Other;
        }
        // A dangling link is listed but is neither a file nor a directory.
        entries.push_back({std::move(name), kind == FileKind::Missing ? FileKind::Other : kind});
    }
    ::closedir(dir);
    return entries;
}

// A bare "a.dat" gives ".", "/a" gives "/" and "/a/b" gives "/a". Both "." and "/" are their own
// parents, which CreateDirectories uses to stop.
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a rename inside the directory durable; a directory that cannot be opened is left as it is.
void SyncDirectory(const std::string& dir) {
    // The new name is an entry of the directory, so syncing the file alone does not cover it.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class PosixInputFile : public InputFile {
public:
    PosixInputFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~PosixInputFile() override { ::close(fd_); }
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;
    uint64_t Size() const override { return size_; }
    std::optional<size_t> Read(char* data, size_t size) override {
        for (;;) {
            ssize_t n = ::read(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            return static_cast<size_t>(n);
        }
    }
    bool SeekTo(uint64_t offset) override {
        return offset <= static_cast<uint64_t>(INT64_MAX) && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
    }

private:
    int fd_;
    uint64_t size_;
};

}  // namespace

// A failed write keeps its reason in the owner's LastError, so the writer can tell why.
class PosixOutputFile : public OutputFile {
public:
    PosixOutputFile(PosixFiles& owner, int fd) : owner_(owner), fd_(fd) {}
    ~PosixOutputFile() override { ::close(fd_); }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;
    bool Write(const std::string& bytes) override {
        errno = 0;
        if (WriteAll(fd_, bytes)) return true;
        return owner_.Failed(errno != 0 ? errno : EIO);  // a write of nothing sets no errno
    }

private:
    PosixFiles& owner_;
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes, WriteCall write) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Offers only what is left: if the first call takes 4 of 10 bytes, the next starts at
        // offset 4 with 6. Empty input succeeds without a call.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// "/saves/a.dat" gives "/saves/.a.dat.tmp". Staying in the same directory matters, since rename
// cannot move a file between file systems.
std::string ReplacementTempPath(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp";
}

FileKind PosixFiles::KindOf(const std::string& path) { return KindOfPath(path); }

std::optional<FileStamp> PosixFiles::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    // Device and inode change when ReplaceFile renames a new file into place; the two times catch
    // changes made within the same file. The lambda joins seconds and nanoseconds: 2 s and 5 ns
    // give 2000000005.
    return FileStamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), ns(info.st_mtim),
                     ns(info.st_ctim)};
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
    struct stat named {};
    // Checked before opening because merely opening a device can have effects.
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
    // Non-blocking, so a FIFO put in the file's place after the check cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat opened {};
    // Asks about the descriptor, not the path, so the answer holds for the very file that is read
    // below.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // Reads until the end is reported instead of relying on st_size, so a file that grows or
        // shrinks meanwhile is still taken to its actual end.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> PosixFiles::ReadFile(const std::string& path) { return ReadRegularFile(path); }

std::optional<std::vector<DirectoryEntry>> PosixFiles::ListDirectory(const std::string& path) {
    const std::optional<FileStamp> stamp = StampOf(path);
    if (auto kept = listings_.find(path); kept != listings_.end()) {
        if (stamp && kept->second.stamp == *stamp) return kept->second.entries;
        listings_.erase(kept);
    }
    bool linksFollowed = false;
    std::optional<std::vector<DirectoryEntry>> entries = ReadListing(path, linksFollowed);
    // Not kept: a link's kind follows its target, which the directory's stamp does not cover; and a
    // directory changed within the last second, as a second change within the same tick of the file
    // system's clock would leave the stamp as it was.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const bool settled = stamp && nowNs - std::max(stamp->modifiedNs, stamp->changedNs) > 1000000000LL;
    if (entries && settled && !linksFollowed && KeepsListings) listings_[path] = {*stamp, *entries};
    return entries;
}

bool PosixFiles::ReplaceFile(const std::string& path, const std::string& bytes) {
    // Linux refuses such a name itself; the page's in-memory file system would take it.
    if (!NameFits(path.substr(path.rfind('/') + 1))) return Failed(ENAMETOOLONG);
    const std::string temp = ReplacementTempPath(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(errno);
    errno = 0;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // A write that takes nothing leaves errno alone; the disk is full then.
    int error = ok ? 0 : (errno != 0 ? errno : ENOSPC);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Failed(error);
    }
    SyncDirectory(ParentOf(path));
    return true;
}

// Removes the name itself: for a symbolic link the link goes and its target stays.
bool PosixFiles::RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PosixFiles::CreateDirectories(const std::string& path) {
    if (path.empty()) return Failed(ENOENT);
    if (KindOf(path) == FileKind::Directory) return true;
    const std::string parent = ParentOf(path);
    // Makes missing parents first, so "a/b/c" creates "a", then "a/b", then "a/b/c". The
    // comparison with path ends the recursion at "/" or ".".
    if (parent != path && KindOf(parent) != FileKind::Directory && !CreateDirectories(parent)) return false;
    // EEXIST is let through because another process may have made the directory since the check
    // above.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return Failed(errno);
    // EEXIST for something that is not a directory: a plain file holds the name.
    if (KindOf(path) != FileKind::Directory) return Failed(ENOTDIR);
    return true;
}

bool PosixFiles::CanWriteInto(const std::string& dir) {
    // Permission bits and read-only mounts both count.
    return KindOf(dir) == FileKind::Directory && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::unique_ptr<OutputFile> PosixFiles::CreateOutput(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixOutputFile>(*this, fd);
}

std::unique_ptr<InputFile> PosixFiles::OpenInput(const std::string& path) {
    // Non-blocking, so that a FIFO swapped in after a caller's KindOf opens at once instead of
    // waiting for a writer; the kind of what was opened decides.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Takes over the descriptor; the size comes from the same fstat that confirmed the kind.
    return std::make_unique<PosixInputFile>(fd, static_cast<uint64_t>(info.st_size));
}

std::string PosixFiles::LastError() const { return lastError_; }

// Takes the code as an argument so callers can save errno before cleaning up.
bool PosixFiles::Failed(int error) {
    lastError_ = std::generic_category().message(error);
    return false;
}

}  // namespace lf::platform
