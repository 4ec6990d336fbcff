#include <windows.h>

#include "platform/InstanceLock.h"

namespace lf::platform {

namespace {

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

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
