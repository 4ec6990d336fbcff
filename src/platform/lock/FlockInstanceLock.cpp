#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/InstanceLock.h"

namespace lf::platform {

namespace {

// Outside the system directory, so that it holds only what the program stores there.
std::string LockDirectory() {
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && std::filesystem::is_directory(runtime, ec))
        return runtime;
    return std::filesystem::temp_directory_path(ec).string();
}

}  // namespace

std::string InstanceLock::FoldedPath(const std::string& path) { return path; }

std::string InstanceLock::LocationOf(const std::string& key) {
    return LockDirectory() + "/leapforge-" + std::to_string(static_cast<unsigned>(::getuid())) + "-" + key + ".lock";
}

InstanceLock::Outcome InstanceLock::Take(const std::string& key) {
    if (handle_ >= 0) return Outcome::Taken;
    int fd = ::open(LocationOf(key).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Outcome::Unavailable;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }
    // The lock lives as long as the descriptor: until the destructor or the end of the process.
    handle_ = fd;
    return Outcome::Taken;
}

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace lf::platform
