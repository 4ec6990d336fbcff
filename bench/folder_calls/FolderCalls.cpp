// Preloaded into a program by bench_folder_scan: counts the listings of the folder BENCH_FOLDER
// names (opendir) and the stat calls on the paths inside it, and writes both ("listings stats") to
// the file descriptor BENCH_FOLDER_FD names when the process ends normally.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long listings = 0, stats = 0;

// Read once, at the first call. Trailing slashes go because the tests below compare plain text:
// "/tmp/games//" is kept as "/tmp/games". An unset variable gives an empty name, for which both
// tests answer false, so nothing is counted.
const std::string& Folder() {
    static const std::string folder = [] {
        const char* named = std::getenv("BENCH_FOLDER");
        std::string path = named ? named : "";
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    }();
    return folder;
}

bool IsFolder(const char* path) {
    if (Folder().empty() || !path) return false;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p == Folder();
}

// For the folder "/a/b", "/a/b/c" and "/a/b/c/d" match; "/a/bc" and "/a/b" itself fail at the
// slash test. That index stays within the path, since the prefix matched first.
bool IsInFolder(const char* path) {
    return !Folder().empty() && path && std::strncmp(path, Folder().c_str(), Folder().size()) == 0 &&
           path[Folder().size()] == '/';
}

// RTLD_NEXT searches the libraries after this one; a search from the start could find the wrapper
// again and recurse without end.
template <typename Call>
Call Next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// The counts go out from a static object's destructor, so a process ended by _exit or a signal
// writes none.
struct Reporter {
    ~Reporter() {
        const char* fd = std::getenv("BENCH_FOLDER_FD");
        if (!fd) return;
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%ld %ld\n", listings, stats);
        if (write(std::atoi(fd), line, static_cast<size_t>(length)) != length) _exit(5);
    }
} reporter;

}  // namespace

extern "C" {

DIR* opendir(const char* path) {
    static auto next = Next<DIR* (*)(const char*)>("opendir");
    // Counted before the call, so a listing that fails counts too.
    if (IsFolder(path)) ++listings;
    return next(path);
}

int stat(const char* path, struct stat* info) {
    static auto next = Next<int (*)(const char*, struct stat*)>("stat");
    if (IsInFolder(path)) ++stats;
    return next(path, info);
}

int lstat(const char* path, struct stat* info) {
    static auto next = Next<int (*)(const char*, struct stat*)>("lstat");
    if (IsInFolder(path)) ++stats;
    return next(path, info);
}

int fstatat(int dir, const char* path, struct stat* info, int flags) {
    static auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    if (IsInFolder(path)) ++stats;
    return next(dir, path, info, flags);
}
}
