/*
 * Answers the core's file questions with Win32 calls. KindOf and StampOf open the path and ask the
 * handle, so a link is judged by its target. Reading goes through OpenInput, which refuses what is
 * not a plain disk file, and ReadFile is a loop over it. ReplaceFile and the outputs of
 * CreateOutput share WriteAll, but only ReplaceFile keeps the old file until the new one is
 * complete. Failures of ReplaceFile, CreateDirectories and an output's Write leave their text in
 * lastError_, which one object shares among them and a success does not clear.
 */
#include "platform/win32/Win32Files.h"

#include <windows.h>
// The interface's ReplaceFile, not the Windows macro.
#undef ReplaceFile

#include "platform/win32/WideText.h"

namespace lf::platform {

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// The folder holding `path`; the path itself for a root ("C:\", "\").
std::string ParentOf(const std::string& path) {
    // "maps/a.dat" gives "maps"; "C:\maps" has its slash at 2 and gives "C:\"; a bare "maps" gives
    // ".", the working folder.
    size_t slash = LastSeparator(path);
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// A handle that closes itself.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE handle_;
};

// Opens what the path names for reading its attributes only; links are followed, and a folder
// opens too (backup semantics).
HANDLE OpenForQuery(const std::string& path) {
    return ::CreateFileW(WideFromUtf8(path).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
}

// A plain file on a disk opened for reading; an invalid handle for a folder, a device or a pipe.
HANDLE OpenPlainFile(const std::string& path) {
    HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in 32 bits, so long data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes writes of 1, 1 and 0.5 GiB when each is taken whole.
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A write that succeeds with no bytes taken counts as failed; otherwise the loop could go
        // on forever.
        if (!::WriteFile(file, bytes.data() + done, piece, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

class Win32InputFile : public InputFile {
public:
    Win32InputFile(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }
    std::optional<size_t> Read(char* data, size_t size) override {
        DWORD read = 0;
        // A read may bring fewer bytes than asked; 0 means the end of the file, nullopt an error.
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        if (!::ReadFile(file_.get(), data, piece, &read, nullptr)) return std::nullopt;
        return static_cast<size_t>(read);
    }
    bool SeekTo(uint64_t offset) override {
        // A larger offset would turn negative in the signed LONGLONG.
        if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        return ::SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN) != 0;
    }

private:
    Handle file_;
    uint64_t size_;
};

int64_t Nanoseconds(const LARGE_INTEGER& hundreds) { return hundreds.QuadPart * 100; }

int64_t Nanoseconds(const FILETIME& time) {
    LARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = static_cast<LONG>(time.dwHighDateTime);
    return Nanoseconds(value);
}

}  // namespace

// A failed write keeps its reason in the owner's LastError, so the writer can tell why.
class Win32OutputFile : public OutputFile {
public:
    Win32OutputFile(Win32Files& owner, HANDLE file) : owner_(owner), file_(file) {}
    // The thread's last error is cleared before the write, so a code left by an earlier call is
    // not reported as this write's reason.
    bool Write(const std::string& bytes) override {
        ::SetLastError(ERROR_SUCCESS);
        if (WriteAll(file_.get(), bytes)) return true;
        const DWORD error = ::GetLastError();
        return owner_.Failed(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);  // a write of nothing sets none
    }

private:
    // A plain reference: the Win32Files that made this output has to outlive it.
    Win32Files& owner_;
    Handle file_;
};

std::string SystemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address in text, hence the
    // cast, and LocalFree has to release it.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return "error " + std::to_string(error);
    std::string message = Utf8FromWide(std::wstring(text, length));
    ::LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string Win32ReplacementTempPath(const std::string& path) {
    // "maps/a.dat" gives "maps/.a.dat.tmp". In the same folder the temporary is on the same
    // volume, so ReplaceFile's move is a rename and not a copy.
    size_t slash = LastSeparator(path);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp";
}

FileKind Win32Files::KindOf(const std::string& path) {
    // These are the attributes of the name itself, with no link followed: a failure means nothing
    // by that name can be seen, while a dangling link still passes and is sorted out below.
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    Handle named(OpenForQuery(path));
    if (!named.valid()) {
        // A link whose target is gone; otherwise something the system keeps us from opening.
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Missing;
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::File;
    }
    if (::GetFileType(named.get()) != FILE_TYPE_DISK) return FileKind::Other;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(named.get(), &info)) return FileKind::Other;
    return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::File;
}

std::optional<FileStamp> Win32Files::StampOf(const std::string& path) {
    Handle named(OpenForQuery(path));
    if (!named.valid()) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(named.get(), &info)) return std::nullopt;
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    // The file index comes in two halves: high 1 and low 2 make 0x100000002.
    stamp.inode = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.modifiedNs = Nanoseconds(info.ftLastWriteTime);
    FILE_BASIC_INFO basic{};
    stamp.changedNs = ::GetFileInformationByHandleEx(named.get(), FileBasicInfo, &basic, sizeof basic)
                          ? Nanoseconds(basic.ChangeTime)
                          : stamp.modifiedNs;
    return stamp;
}

std::optional<std::string> Win32Files::ReadFile(const std::string& path) {
    std::unique_ptr<InputFile> input = OpenInput(path);
    if (!input) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        std::optional<size_t> n = input->Read(buffer, sizeof buffer);
        // An error midway drops what was read, so the caller gets the whole file or nothing; an
        // empty file gives an empty string, not nullopt.
        if (!n) return std::nullopt;
        if (*n == 0) return bytes;
        bytes.append(buffer, *n);
    }
}

std::optional<std::vector<DirectoryEntry>> Win32Files::ListDirectory(const std::string& path) {
    std::string pattern = path.empty() ? std::string(".") : path;
    if (!IsSeparator(pattern.back())) pattern += '\\';
    const std::string prefix = pattern;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(WideFromUtf8(pattern + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // An empty drive root lists nothing; a missing or unreadable folder fails.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND && KindOf(path) == FileKind::Directory)
            return std::vector<DirectoryEntry>{};
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    do {
        std::string name = Utf8FromWide(found.cFileName);
        // In a do-while loop continue goes to the condition, so FindNextFileW still moves on to
        // the next entry.
        if (name == "." || name == "..") continue;
        const DWORD attributes = found.dwFileAttributes;
        FileKind kind;
        if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            kind = FileKind::Other;
        else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            kind = KindOf(prefix + name);  // a link: what it names, if anything
        else
            kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::File;
        entries.push_back({std::move(name), kind == FileKind::Missing ? FileKind::Other : kind});
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

bool Win32Files::ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::wstring temp = WideFromUtf8(Win32ReplacementTempPath(path));
    // A temporary a crash left behind may carry the hidden mark: it is written over all the same.
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    // CREATE_ALWAYS fails on an existing hidden file unless the hidden attribute is asked for,
    // hence the reset above. Share mode 0 keeps others out of the half-written file.
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Failed(::GetLastError());
    DWORD error = 0;
    if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) error = ::GetLastError();
    // The file has to be closed before the move, since it was opened with no sharing. Going
    // through release() keeps the Handle from closing it a second time.
    if (error == 0 && !::CloseHandle(file.release())) error = ::GetLastError();
    if (error == 0 &&
        !::MoveFileExW(temp.c_str(), WideFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    // The reason was saved before this clean-up, whose own calls may change the last error. Only
    // the move touches the target, so a failed write leaves the old file as it was.
    if (error != 0) {
        if (file.valid()) ::CloseHandle(file.release());
        ::DeleteFileW(temp.c_str());
        return Failed(error);
    }
    return true;
}

bool Win32Files::RemoveFile(const std::string& path) { return ::DeleteFileW(WideFromUtf8(path).c_str()) != 0; }

bool Win32Files::CreateDirectories(const std::string& path) {
    if (path.empty()) return Failed(ERROR_PATH_NOT_FOUND);
    if (KindOf(path) == FileKind::Directory) return true;
    std::string trimmed = path;
    while (trimmed.size() > 1 && IsSeparator(trimmed.back())) trimmed.pop_back();
    const std::string parent = ParentOf(trimmed);
    // Missing parents are made from the top down: for "a/b/c" with only "a" there, the inner call
    // makes "a/b" first. A root is its own parent, which ends the recursion.
    if (parent != trimmed && KindOf(parent) != FileKind::Directory && !CreateDirectories(parent)) return false;
    // Someone else may make the folder between the check and this call; that is no failure.
    if (!::CreateDirectoryW(WideFromUtf8(trimmed).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return Failed(::GetLastError());
    // A plain file holds the name.
    if (KindOf(path) != FileKind::Directory) return Failed(ERROR_DIRECTORY);
    return true;
}

bool Win32Files::CanWriteInto(const std::string& dir) {
    if (KindOf(dir) != FileKind::Directory) return false;
    const std::wstring probe = WideFromUtf8(dir + "/.leapforge-write-test." + std::to_string(::GetCurrentProcessId()));
    // CREATE_NEW never opens a file that is already there, and DELETE_ON_CLOSE makes the close
    // below remove the probe. The process id in its name keeps two running copies apart.
    HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

std::unique_ptr<OutputFile> Win32Files::CreateOutput(const std::string& path) {
    // An existing file is emptied at once; while it is written others may read, rename or delete
    // it, but not write to it.
    HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32OutputFile>(*this, file);
}

std::unique_ptr<InputFile> Win32Files::OpenInput(const std::string& path) {
    HANDLE file = OpenPlainFile(path);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    // The size is taken once, at opening, so Size() does not follow a file that grows later.
    if (!::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<Win32InputFile>(file, static_cast<uint64_t>(size.QuadPart));
}

std::string Win32Files::LastError() const { return lastError_; }

// Units, not bytes, are compared: 200 letters "é" are 400 bytes in UTF-8 but 200 units, and fit.
bool Win32Files::NameFits(const std::string& name) const { return WideFromUtf8(name).size() <= LongestName; }

bool Win32Files::Failed(unsigned long error) {
    lastError_ = SystemMessage(error);
    return false;
}

}  // namespace lf::platform
