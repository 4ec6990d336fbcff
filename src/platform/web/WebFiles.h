// Files in the page: POSIX calls on Emscripten's in-memory file system, telling the page after
// every change, so it copies the system directory into IndexedDB (app.js) and a reload keeps it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/posix/PosixFiles.h"

namespace lf::platform {

class WebFiles : public FileSystem {
public:
    FileKind KindOf(const std::string& path) override { return posix_.KindOf(path); }
    std::optional<FileStamp> StampOf(const std::string& path) override { return posix_.StampOf(path); }
    std::optional<std::string> ReadFile(const std::string& path) override { return posix_.ReadFile(path); }
    std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) override {
        return posix_.ListDirectory(path);
    }
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    bool RemoveFile(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    bool CanWriteInto(const std::string& dir) override { return posix_.CanWriteInto(dir); }
    std::unique_ptr<OutputFile> CreateOutput(const std::string& path) override;
    std::unique_ptr<InputFile> OpenInput(const std::string& path) override { return posix_.OpenInput(path); }
    std::string LastError() const override { return posix_.LastError(); }

private:
    PosixFiles posix_;
};

// Tells the page that `path` changed.
void TellPageFileChanged(const std::string& path);

}  // namespace lf::platform
