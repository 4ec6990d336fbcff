// Refusing a second running copy: an advisory lock on a file named after the system directory, kept
// outside it (in the user's runtime directory, or the temporary one) so the system directory holds
// only what the program stores there. Copies that use different system directories do not see each other.
#pragma once
#include <string>

namespace lf::shell {

// The exit status of a copy refused because another one runs with the same system directory.
constexpr int AnotherCopyRunningStatus = 3;

class SingleInstance {
public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // False only when another copy holds the lock. When the lock file cannot be made at all (a
    // read-only place, say) the copy is let run: not detecting is better than never starting.
    bool Acquire(const std::string& systemDir);

    static std::string LockPath(const std::string& systemDir);

private:
    int fd_ = -1;
};

}  // namespace lf::shell
