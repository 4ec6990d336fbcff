#include "shell/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lf::shell {

namespace {

// FNV-1a: a name that stays the same for the same directory across runs and builds.
uint64_t NameHash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string LockDirectory() {
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && std::filesystem::is_directory(runtime, ec))
        return runtime;
    return std::filesystem::temp_directory_path(ec).string();
}

}  // namespace

std::string SingleInstance::LockPath(const std::string& systemDir) {
    std::error_code ec;
    std::string key =
        std::filesystem::weakly_canonical(std::filesystem::absolute(systemDir, ec), ec).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    if (key.empty()) key = systemDir;
    char name[64];
    std::snprintf(name, sizeof name, "leapforge-%u-%016llx.lock", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(NameHash(key)));
    return LockDirectory() + "/" + name;
}

bool SingleInstance::Acquire(const std::string& systemDir) {
    if (fd_ >= 0) return true;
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
