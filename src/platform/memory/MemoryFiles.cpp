/*
 * Keeps a file system in two containers, a map from path to content and a set of directory paths,
 * with no tree between them: parents and listings are worked out from the path text. Writers made
 * by CreateOutput append straight into the same map and draw on the same free space through Take.
 * Operations that report a reason do so through Failed, which stores the system's text for
 * LastError.
 */
#include "platform/memory/MemoryFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <system_error>

namespace lf::platform {

namespace {

// Serials start at 1 and are atomic, so instances made on different threads still get different
// ones.
uint64_t NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

// "/a/b" gives "/a"; "/a", "a" and "/" itself all give "/".
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

class MemoryOutputFile : public OutputFile {
public:
    MemoryOutputFile(MemoryFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    bool Write(const std::string& bytes) override {
        // A short disk takes what fits: 10 bytes with 4 free append 4, then the write fails with
        // ENOSPC.
        size_t taken = owner_.Take(bytes.size());
        // The file is looked up by path at each write, so one removed meanwhile is created again.
        owner_.files[path_].append(bytes, 0, taken);
        return taken == bytes.size() || owner_.Failed(ENOSPC);
    }

private:
    MemoryFiles& owner_;
    std::string path_;
};

MemoryFiles::MemoryFiles() : serial_(NextSerial()) { directories.insert("/"); }

std::optional<FileStamp> MemoryFiles::StampOf(const std::string& path) {
    const FileKind kind = KindOf(path);
    if (kind == FileKind::Missing) return std::nullopt;
    // A file keeps its path as its name; a directory's stamp follows its list of names.
    size_t names = std::hash<std::string>{}(path);
    // Multiplying before each mix makes the order count, and the listing's order is fixed by the
    // sorted containers. The kind is hashed with the name, so a file giving way to a directory of
    // the same name changes the stamp.
    if (kind == FileKind::Directory)
        for (const DirectoryEntry& entry : ListDirectory(path).value_or(std::vector<DirectoryEntry>{}))
            names = names * 1000003u ^ std::hash<std::string>{}(entry.name + static_cast<char>(entry.kind));
    return FileStamp{serial_, static_cast<uint64_t>(names), 0, 0};
}

// freeBytes counts what is written, not what is stored: removing or clearing a file gives nothing
// back.
size_t MemoryFiles::Take(size_t wanted) {
    size_t taken = std::min(wanted, freeBytes);
    freeBytes -= taken;
    return taken;
}

FileKind MemoryFiles::KindOf(const std::string& path) {
    if (files.count(path)) return FileKind::File;
    if (directories.count(path)) return FileKind::Directory;
    return FileKind::Missing;
}

std::optional<std::string> MemoryFiles::ReadFile(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<DirectoryEntry>> MemoryFiles::ListDirectory(const std::string& path) {
    if (!directories.count(path)) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    auto add = [&](const std::string& full, FileKind kind) {
        // Only direct children are listed. The root is left out because its parent is "/" too, and
        // it would otherwise list itself.
        if (full != "/" && ParentOf(full) == path) entries.push_back({full.substr(full.rfind('/') + 1), kind});
    };
    for (const auto& [name, bytes] : files) add(name, FileKind::File);
    for (const std::string& name : directories) add(name, FileKind::Directory);
    return entries;
}

bool MemoryFiles::ReplaceFile(const std::string& path, const std::string& bytes) {
    // Counted before the checks, so refused calls count as well.
    ++replaceCalls;
    const FileKind parent = KindOf(ParentOf(path));
    if (parent != FileKind::Directory) return Failed(parent == FileKind::Missing ? ENOENT : ENOTDIR);
    if (KindOf(path) == FileKind::Directory) return Failed(EISDIR);
    if (!NameFits(path.substr(path.rfind('/') + 1))) return Failed(ENAMETOOLONG);
    if (readOnly) return Failed(EROFS);
    // A disk too full for the whole content keeps the old file.
    size_t taken = Take(bytes.size());
    if (taken < bytes.size()) {
        // Nothing was stored, so the part taken goes back.
        freeBytes += taken;
        return Failed(ENOSPC);
    }
    files[path] = bytes;
    return true;
}

bool MemoryFiles::RemoveFile(const std::string& path) { return files.erase(path) > 0; }

// Works up through the parents until one exists, ending at the "/" the constructor inserts, then
// adds each missing level on the way back. The read-only check comes after the existence check, so
// an existing directory still succeeds on a read-only disk.
bool MemoryFiles::CreateDirectories(const std::string& path) {
    if (path.empty()) return Failed(ENOENT);
    if (files.count(path)) return Failed(ENOTDIR);
    if (directories.count(path)) return true;
    if (!CreateDirectories(ParentOf(path))) return false;
    if (readOnly) return Failed(EROFS);
    directories.insert(path);
    return true;
}

bool MemoryFiles::CanWriteInto(const std::string& dir) { return !readOnly && directories.count(dir) > 0; }

// The file exists and is empty from here on, before any write. The writer keeps a reference to
// this object and must not outlive it.
std::unique_ptr<OutputFile> MemoryFiles::CreateOutput(const std::string& path) {
    if (KindOf(ParentOf(path)) != FileKind::Directory || KindOf(path) == FileKind::Directory) return nullptr;
    files[path].clear();
    return std::make_unique<MemoryOutputFile>(*this, path);
}

std::string MemoryFiles::LastError() const { return lastError; }

bool MemoryFiles::Failed(int error) {
    lastError = std::generic_category().message(error);
    return false;
}

// Skips the free space, the read-only flag and replaceCalls; the content is stored even when the
// directories cannot be made.
void MemoryFiles::Put(const std::string& path, const std::string& bytes) {
    CreateDirectories(ParentOf(path));
    files[path] = bytes;
}

}  // namespace lf::platform
