// The demo games of an installed program: they lie in <prefix>/share/leapforge/games, found from
// the program's own folder (<prefix>/bin) so that a moved prefix still finds them.
#pragma once
#include <optional>
#include <string>

#include "platform/Files.h"
#include "shell/Options.h"

namespace lf::shell {

// Where an installed program's games are, for a program in `programDir`; the folder need not exist
// (a program run from its build folder has none).
std::string InstalledGamesDir(const std::string& programDir);

// The first game of a games folder as the bundled ones are laid out (GAMES/NAME/*.lfa): the first
// folder by name that holds a game, and in it the first .lfa file by name. Nothing when there is none.
std::optional<std::string> FirstGameIn(platform::FileSystem& files, const std::string& gamesDir);

// A program started without a game (and not to replay, render a map or set keys) opens the first
// game of its installed games, as scripts/run does in the source tree. The game becomes the run's
// argument, so a recording names it.
void OpenFirstInstalledGame(Options& options, platform::FileSystem& files, const std::string& programDir);

}  // namespace lf::shell
