// Where the system directory is: the folder of config.dat, the saves and the screenshots.
#pragma once
#include <optional>
#include <string>

#include "platform/Files.h"

namespace lf::shell {

// How the platform spells an absolute folder and where per-user data lives under the home folder.
enum class PathStyle { Posix, Windows };

// What the choice looks at, as the desktop gives it: the environment's values stay unset (nullopt)
// when the variable is not there.
struct SystemDirPlaces {
    std::string optionDir;   // --system-dir; wins when given
    std::string programDir;  // the folder that holds the program file
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    PathStyle style = PathStyle::Posix;
};

// `system` beside the program when it is a directory we may write into (the portable layout games
// ship in); otherwise $XDG_DATA_HOME/leapforge/system, or ~/.local/share/leapforge/system when
// XDG_DATA_HOME is unset, empty or relative (on Windows %LOCALAPPDATA%\leapforge\system, or
// %USERPROFILE%\AppData\Local\leapforge\system). Nothing is created here: the program makes the
// directory it chose, with its parents, when it starts running.
std::string ChooseSystemDir(const SystemDirPlaces& places, platform::FileSystem& files);

}  // namespace lf::shell
