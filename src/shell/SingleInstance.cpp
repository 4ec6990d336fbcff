/*
 * Normalises a directory path and hashes it into a lock name, which Acquire takes and LockPath
 * locates, so both refer to the same lock.
 */
#include "shell/SingleInstance.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/NativePath.h"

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

}  // namespace

std::string SingleInstance::LockKey(const std::string& systemDir) {
    std::error_code ec;
    std::string key = core::Utf8FromPath(
        std::filesystem::weakly_canonical(std::filesystem::absolute(core::PathFromUtf8(systemDir), ec), ec)
            .lexically_normal());
    // Normalising keeps a trailing separator, so "/a/b/" would hash differently from "/a/b"; the
    // size test keeps the root "/" whole.
    while (key.size() > 1 && (key.back() == '/' || key.back() == std::filesystem::path::preferred_separator))
        key.pop_back();
    // A failed lookup gives an empty path; hashing the text as given keeps unrelated directories
    // from sharing one key.
    if (key.empty()) key = systemDir;
    key = platform::InstanceLock::FoldedPath(key);
    char name[32];
    // Zero-padded to 16 hex digits, which fit in the buffer with the terminator.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(NameHash(key)));
    return name;
}

std::string SingleInstance::LockPath(const std::string& systemDir) {
    return platform::InstanceLock::LocationOf(LockKey(systemDir));
}

bool SingleInstance::Acquire(const std::string& systemDir) {
    return lock_.Take(LockKey(systemDir)) != platform::InstanceLock::Outcome::HeldElsewhere;
}

}  // namespace lf::shell
