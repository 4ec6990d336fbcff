// The desktop program on Linux: the SDL window, POSIX files and signals, the XDG places.
#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/ProgramStart.h"
#include "platform/QuitSignals.h"
#include "platform/sdl/SdlBackend.h"

namespace {

std::string ProgramDirectory(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

std::string WorkingDirectory() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// $HOME, or the account's home directory when the variable is missing.
std::optional<std::string> HomeDirectory() {
    if (std::optional<std::string> home = Environment("HOME")) return home;
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) return std::string(account->pw_dir);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write then fails with EFBIG and is told like a full disk (a save's
    // box, an output's line on stderr) instead of the signal ending the program mid-write.
    ::signal(SIGXFSZ, SIG_IGN);
    lf::app::ProgramPlatform platform;
    platform.arguments.assign(argv + 1, argv + argc);
    platform.programDir = ProgramDirectory(argv[0]);
    platform.workingDir = WorkingDirectory();
    platform.dataHome = Environment("XDG_DATA_HOME");
    platform.home = HomeDirectory();
    platform.makeWindowBackend = lf::platform::MakeSdlBackend;
    platform.backgroundSaves = true;
    platform.catchQuitSignals = lf::platform::CatchQuitSignals;
    platform.takeQuitSignal = lf::platform::TakeQuitSignal;
    return lf::app::RunProgram(platform);
}
