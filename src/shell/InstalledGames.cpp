/*
 * Picks a game from disk when the command line gave nothing to do. OpenFirstInstalledGame builds
 * the games folder from the program's folder, has FirstGameIn search it, and stores the path in
 * the options. It decides by fields that parsing fills, so it has to run after ParseOptions.
 */
#include "shell/InstalledGames.h"

#include <algorithm>
#include <vector>

#ifndef LEAPFORGE_GAMES_FROM_PROGRAM
#error "LEAPFORGE_GAMES_FROM_PROGRAM is set by CMakeLists.txt from the install folders"
#endif

namespace lf::shell {

namespace {

// The names of one kind in a folder, in byte order (the listing's own order is the system's).
std::vector<std::string> SortedNames(platform::FileSystem& files, const std::string& dir, platform::FileKind kind) {
    std::vector<std::string> names;
    // A listing without a value counts as an empty folder, so a missing games folder ends as "no
    // game" and not as an error.
    for (const platform::DirectoryEntry& entry :
         files.ListDirectory(dir).value_or(std::vector<platform::DirectoryEntry>{}))
        if (entry.kind == kind) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsGameFileName(const std::string& name) {
    const std::string extension = ".lfa";
    // The name must be longer than the extension, so a file called just ".lfa" is no game; case
    // counts, so "A.LFA" is none either.
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

std::string InstalledGamesDir(const std::string& programDir) { return programDir + "/" LEAPFORGE_GAMES_FROM_PROGRAM; }

std::optional<std::string> FirstGameIn(platform::FileSystem& files, const std::string& gamesDir) {
    for (const std::string& folder : SortedNames(files, gamesDir, platform::FileKind::Directory)) {
        const std::string dir = gamesDir + "/" + folder;
        for (const std::string& name : SortedNames(files, dir, platform::FileKind::File))
            if (IsGameFileName(name)) return dir + "/" + name;
    }
    return std::nullopt;
}

void OpenFirstInstalledGame(Options& options, platform::FileSystem& files, const std::string& programDir) {
    if (!options.commandLine.empty() || !options.replayFile.empty() || !options.renderMap.empty() ||
        options.configureKeys)
        return;
    std::optional<std::string> game = FirstGameIn(files, InstalledGamesDir(programDir));
    if (!game) return;
    options.commandLine = *game;
    // Same form as ParseOptions gives a named game: "--", then the path.
    options.runArguments.insert(options.runArguments.end(), {"--", *game});
}

}  // namespace lf::shell
