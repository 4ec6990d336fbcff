// The file system through Windows' wide-character calls: the core's UTF-8 paths become UTF-16.
#pragma once
#include <string>

#include "platform/Files.h"

namespace lf::platform {

class Win32Files : public FileSystem {
public:
    FileKind KindOf(const std::string& path) override;
    std::optional<FileStamp> StampOf(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    // Files marked hidden or system are listed as neither file nor directory: the player does not
    // take them for his own.
    std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) override;
    // A temporary beside the file, flushed to the disk, moved over it with write-through.
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    bool RemoveFile(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    // The folder's access rights decide (Program Files for a user), which no attribute tells: a
    // hidden file is made in it and gone again at once.
    bool CanWriteInto(const std::string& dir) override;
    std::unique_ptr<OutputFile> CreateOutput(const std::string& path) override;
    std::unique_ptr<InputFile> OpenInput(const std::string& path) override;
    std::string LastError() const override;
    // Names are counted in UTF-16 units: 255 of them.
    bool NameFits(const std::string& name) const override;

private:
    friend class Win32OutputFile;
    // Keeps the system's text for `error` (a GetLastError code); always false, for the failing return.
    bool Failed(unsigned long error);
    std::string lastError_;
};

// The hidden temporary file ReplaceFile writes beside `path` (".name.tmp"), as on every platform.
std::string Win32ReplacementTempPath(const std::string& path);

// The system's message for a GetLastError code, in UTF-8, without the closing full stop.
std::string SystemMessage(unsigned long error);

}  // namespace lf::platform
