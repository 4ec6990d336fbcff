/*
 * Answers the start-up's questions about arguments and folders by asking the wide-character system
 * calls and converting to UTF-8. The folder queries size their buffers by what the system reports.
 * The stream functions change the process's own stdout and stderr, reopening on the parent's
 * console only a stream that has no handle.
 */
#include "platform/win32/Win32Program.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cstdio>

#include "platform/win32/WideText.h"

namespace lf::platform {

std::vector<std::string> Utf8Arguments() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (!arguments) return out;
    // Element 0 is the program's name, so the copy starts at 1.
    for (int i = 1; i < count; ++i) out.push_back(Utf8FromWide(arguments[i]));
    ::LocalFree(arguments);
    return out;
}

std::string ProgramDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return ".";
        // A length equal to the buffer's size means the path was cut off, so the buffer doubles
        // (260, 520, 1040) until the result is shorter than it.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return Utf8FromWide(slash == std::wstring::npos ? L"." : path.substr(0, slash));
}

std::string WorkingDirectory() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, path.data());
    // The first call counts the terminating null and the second does not: for C:\a they give 5 and
    // 4, so the string drops its last character.
    path.resize(length);
    return Utf8FromWide(path);
}

void ConnectStandardStreams() {
    auto missing = [](DWORD stream) {
        const HANDLE handle = ::GetStdHandle(stream);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool noOutput = missing(STD_OUTPUT_HANDLE), noError = missing(STD_ERROR_HANDLE);
    if ((!noOutput && !noError) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (noOutput) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
    if (noError) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

void WriteStandardStreamsAsBytes() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace lf::platform
