// Refusing a second running copy: a lock named after the system directory, kept outside it (by
// platform::InstanceLock) so the system directory holds only what the program stores there.
// Copies that use different system directories do not see each other.
#pragma once
#include <string>

#include "platform/InstanceLock.h"

namespace lf::shell {

// The exit status of a copy refused because another one runs with the same system directory.
constexpr int AnotherCopyRunningStatus = 3;

class SingleInstance {
public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another copy holds the lock. When the lock cannot be made at all (a
    // read-only place, say) the copy is let run: not detecting is better than never starting.
    bool Acquire(const std::string& systemDir);

    // The lock's key: the same for every spelling of one directory, across runs and builds.
    static std::string LockKey(const std::string& systemDir);
    // Where the lock of the system directory lives (a file, or a mutex's name).
    static std::string LockPath(const std::string& systemDir);

private:
    platform::InstanceLock lock_;
};

}  // namespace lf::shell
