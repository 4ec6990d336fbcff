/*
 * Checks which game is picked from a games folder and where that folder lies relative to the
 * program. The picking tests fill an in-memory file system, ask FirstGameIn for a path and compare
 * it with the expected one, or with nothing. Their listing is reversed, so a pick that relied on
 * listing order would fail. The folder tests compare paths alone and differ by platform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/memory/MemoryFiles.h"
#include "shell/InstalledGames.h"

using namespace lf;

namespace {

// Lists every folder backwards, as a real directory may list in any order.
class BackwardsListing : public platform::MemoryFiles {
public:
    std::optional<std::vector<platform::DirectoryEntry>> ListDirectory(const std::string& path) override {
        auto entries = MemoryFiles::ListDirectory(path);
        if (entries) std::reverse(entries->begin(), entries->end());
        return entries;
    }
};

struct FirstGameCase {
    const char* what;
    std::vector<std::string> files;  // under /games
    std::optional<std::string> expected;
};

// Folders are compared first, then the games inside the first folder that has one: bonus.lfa comes
// before meadow.lfa. In 0-tiles, x.lfa is itself a folder and so does not count as a game.
const FirstGameCase FirstGameCases[] = {
    {"the first folder by name, and its first game by name",
     {"2-caverns/caverns.lfa", "1-meadow/tiles.png", "1-meadow/meadow.lfa", "1-meadow/bonus.lfa", "3-tower/tower.lfa"},
     "/games/1-meadow/bonus.lfa"},
    {"folders without a game are passed over",
     {"0-notes/readme.txt", "0-notes/old.lfa.bak", "0-tiles/x.lfa/inner.png", "5-last/last.lfa"},
     "/games/5-last/last.lfa"},
    {"byte order: capitals come first", {"b/b.lfa", "B/B.lfa"}, "/games/B/B.lfa"},
    {"a game lying loose in the games folder is not one of the bundled layout", {"loose.lfa"}, std::nullopt},
    {"a file named only .lfa is no game", {"a/.lfa"}, std::nullopt},
    {"an empty games folder", {}, std::nullopt},
};

TEST(InstalledGames, FirstGameInPicksAsTheRunScriptDoes) {
    for (const FirstGameCase& c : FirstGameCases) {
        BackwardsListing files;
        // Made even when no file follows, so that the empty case has a folder to list.
        files.CreateDirectories("/games");
        for (const std::string& file : c.files) files.Put("/games/" + file, "");
        EXPECT_EQ(shell::FirstGameIn(files, "/games"), c.expected) << c.what;
    }
}

TEST(InstalledGames, NoGamesFolderMeansNoGame) {
    platform::MemoryFiles files;
    EXPECT_EQ(shell::FirstGameIn(files, "/usr/share/leapforge/games"), std::nullopt);
}

#ifdef _WIN32
// The zip and the installer lay the games beside the exe.
TEST(InstalledGames, TheGamesLieBesideTheProgram) {
    EXPECT_EQ(shell::InstalledGamesDir("C:/Games/leapforge"), "C:/Games/leapforge/games");
}
#else
TEST(InstalledGames, TheGamesLieInTheShareFolderBesideTheProgramsFolder) {
    std::filesystem::path dir = shell::InstalledGamesDir("/opt/leapforge/bin");
    // Normalising folds a step such as bin/.. away, so the result may be spelled either way.
    EXPECT_EQ(dir.lexically_normal(), "/opt/leapforge/share/leapforge/games");
}
#endif

}  // namespace
