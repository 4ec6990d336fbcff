// Refusing a second running copy: an advisory lock on a file in the system directory. Copies
// that use different system directories do not see each other.
#pragma once
#include <string>

namespace lf::shell {

class SingleInstance {
public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // False only when another copy holds the lock. When the lock file cannot be made at all (a
    // read-only place, say) the copy is let run: not detecting is better than never starting.
    // Creates the system directory when it is missing.
    bool Acquire(const std::string& systemDir);

    static std::string LockPath(const std::string& systemDir);

private:
    int fd_ = -1;
};

}  // namespace lf::shell
