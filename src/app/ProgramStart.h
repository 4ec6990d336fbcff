// The start-up every program shares (the desktop, Windows and the page): the options and their usage
// errors, --help and --version, `check`, the recording checks, --render-map, --configure-keys, the
// system directory, the first installed game, the seed, the runner and the run. A program hands in
// only what its platform has.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/NativeServices.h"
#include "shell/SystemDir.h"

namespace lf::app {

// The window backend of the platform; throws platform::NoDisplay when there is no display for it.
using WindowBackendFactory = std::function<std::unique_ptr<platform::Backend>(const platform::BackendOptions&)>;
using FilesFactory = std::function<std::unique_ptr<platform::FileSystem>()>;

struct ProgramPlatform {
    std::vector<std::string> arguments;  // after the program's name, in UTF-8
    std::string programDir;              // the folder of the program file
    std::string workingDir;
    std::optional<std::string> dataHome;  // where per-user data lives (XDG_DATA_HOME, LOCALAPPDATA); unset: none
    std::optional<std::string> home;
    shell::PathStyle pathStyle = shell::PathStyle::Posix;  // how dataHome and home are spelt
    // A platform whose system directory is always the same place (the page's /system); empty: the
    // first of `system` beside the program and the user's data directory.
    std::string fixedSystemDir;
    // Where F12 and F9 put their files; empty: `screenshots` in the system directory.
    std::string screenshotDir;
    WindowBackendFactory makeWindowBackend;
    FilesFactory makeFiles = platform::MakeNativeFiles;
    // Saves of a window run are stored off the frame thread by the background writer.
    bool backgroundSaves = false;
    // Quit requests from outside (signals, the console closing), where the platform has them.
    void (*catchQuitSignals)() = nullptr;
    bool (*takeQuitSignal)() = nullptr;
    // Not empty: --render-map and --configure-keys are refused with this message (a usage error).
    std::string refusesMapAndKeySetup;
};

// Runs the program to its end; returns the process exit status.
int RunProgram(const ProgramPlatform& platform);

}  // namespace lf::app
