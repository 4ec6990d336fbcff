#include <windows.h>

#include "platform/InstanceLock.h"

namespace lf::platform {

namespace {

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::string InstanceLock::FoldedPath(const std::string& path) {
    const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), wideLength);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    // The system's own upper-casing, the table NTFS compares names by.
    if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string folded(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), folded.data(), length, nullptr,
                          nullptr);
    return folded;
}

// The session's namespace: copies of one user's desktop see each other, other sessions do not.
std::string InstanceLock::LocationOf(const std::string& key) { return "Local\\leapforge-" + key; }

InstanceLock::Outcome InstanceLock::Take(const std::string& key) {
    if (handle_ != -1) return Outcome::Taken;
    const std::string name = LocationOf(key);
    const std::wstring wide(name.begin(), name.end());  // the key is ASCII
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!mutex) return Outcome::Unavailable;
    // The mutex exists as long as a handle to it is open: the other copy's, here.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return Outcome::HeldElsewhere;
    }
    handle_ = reinterpret_cast<intptr_t>(mutex);
    return Outcome::Taken;
}

InstanceLock::~InstanceLock() {
    if (handle_ != -1) ::CloseHandle(HandleOf(handle_));
}

}  // namespace lf::platform
