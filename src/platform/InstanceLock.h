// A lock that one process of the user holds at a time, named by a key: the platform half of the
// single-copy check (shell/SingleInstance.h makes the key). Each platform build links one
// implementation: an flock on a file on POSIX, a named mutex on Windows.
#pragma once
#include <cstdint>
#include <string>

namespace lf::platform {

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Releases the lock; it also ends with the process.
    ~InstanceLock();

    enum class Outcome {
        Taken,          // held now, until the destructor
        HeldElsewhere,  // another holder has it
        Unavailable,    // the system could not make the lock at all
    };
    // `key` is a short text of letters and digits. Taking a lock already held here is Taken.
    Outcome Take(const std::string& key);

    // A folder's absolute path as the file system compares names: the bytes on POSIX; on Windows
    // one separator and no letter case (Z:\TMP\X and z:/tmp/x are one folder).
    static std::string FoldedPath(const std::string& path);
    // Where the lock lives: the lock file's path, or the mutex's name.
    static std::string LocationOf(const std::string& key);

private:
    intptr_t handle_ = -1;  // the file descriptor, or the mutex's HANDLE
};

}  // namespace lf::platform
