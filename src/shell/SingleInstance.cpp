#include "shell/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lf::shell {

std::string SingleInstance::LockPath(const std::string& systemDir) { return systemDir + "/leapforge.lock"; }

bool SingleInstance::Acquire(const std::string& systemDir) {
    if (fd_ >= 0) return true;
    if (::mkdir(systemDir.c_str(), 0777) != 0 && errno != EEXIST) return true;
    int fd = ::open(LockPath(systemDir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return true;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    // The lock lives as long as the descriptor: until the destructor or the end of the process.
    fd_ = fd;
    return true;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace lf::shell
