// Paths that name something other than a regular file: a FIFO nobody writes to (reading it would
// wait for ever), an endless device, a directory, and links to each. Every reader of a game's,
// a player's or a run's files must treat them as missing, at once.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace lf::testing {

struct NonRegularFile {
    std::string kind;
    std::filesystem::path path;
};

// Made inside `dir` under names that start with `stem`, so one directory can hold several sets.
inline std::vector<NonRegularFile> MakeNonRegularFiles(const TempDir& dir, const std::string& stem = "odd") {
    namespace fs = std::filesystem;
    const fs::path fifo = dir / (stem + ".fifo");
    const fs::path folder = dir / (stem + ".folder");
    ::mkfifo(fifo.c_str(), 0600);
    fs::create_directory(folder);
    fs::create_symlink("/dev/zero", dir / (stem + ".zero-link"));
    fs::create_symlink(fifo, dir / (stem + ".fifo-link"));
    fs::create_directory_symlink(folder, dir / (stem + ".folder-link"));
    return {{"fifo", fifo},
            {"device", "/dev/zero"},
            {"link to a device", dir / (stem + ".zero-link")},
            {"link to a fifo", dir / (stem + ".fifo-link")},
            {"directory", folder},
            {"link to a directory", dir / (stem + ".folder-link")}};
}

}  // namespace lf::testing
