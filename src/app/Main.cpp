// The leapforge program: picks the backend, hangs the runner options on, and runs.
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chrome/ChromeBackend.h"
#include "core/CodePage.h"
#include "core/Random.h"
#include "game/LoadGame.h"
#include "game/RenderMap.h"
#include "platform/NativeServices.h"
#include "platform/QuitSignals.h"
#include "platform/headless/HeadlessBackend.h"
#include "save/SaveWriter.h"
#ifdef _WIN32
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Program.h"
#else
#include "platform/sdl/NoDisplay.h"
#include "platform/sdl/SdlBackend.h"
#endif
#include "shell/CheckCommand.h"
#include "shell/InstalledGames.h"
#include "shell/KeySetup.h"
#include "shell/Options.h"
#include "shell/ProgramSettings.h"
#include "shell/QuitSignalWindow.h"
#include "shell/Runner.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/SystemDir.h"
#include "shell/UsageChecks.h"

namespace {

#ifdef _WIN32
std::string ProgramDirectory(const char*) { return lf::platform::ProgramDirectory(); }
std::string WorkingDirectory() { return lf::platform::WorkingDirectory(); }
std::vector<std::string> Arguments(int, char**) { return lf::platform::Utf8Arguments(); }

// Read wide, so a user name beyond the ANSI code page survives.
std::optional<std::string> Environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value ? std::optional<std::string>(lf::platform::Utf8FromWide(value)) : std::nullopt;
}

std::optional<std::string> HomeDirectory() { return Environment(L"USERPROFILE"); }
// Where per-user data lives, in the place XDG_DATA_HOME has elsewhere.
std::optional<std::string> DataHome() { return Environment(L"LOCALAPPDATA"); }

std::unique_ptr<lf::platform::Backend> MakeWindowBackend(const lf::platform::BackendOptions& options) {
    return lf::platform::MakeWin32Backend(options);
}
#else
std::string ProgramDirectory(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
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

std::optional<std::string> DataHome() { return Environment("XDG_DATA_HOME"); }

std::string WorkingDirectory() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::unique_ptr<lf::platform::Backend> MakeWindowBackend(const lf::platform::BackendOptions& options) {
    return lf::platform::MakeSdlBackend(options);
}
#endif

// An author's overview: load the named game without a window and write its whole map.
int RenderMapAndExit(lf::state::Engine& e, const lf::shell::Options& options,
                     const lf::platform::BackendOptions& backendOptions) {
    using namespace lf;
    if (options.commandLine.empty()) {
        std::cerr << "leapforge: --render-map needs a game file\n";
        return 2;
    }
    platform::HeadlessBackend backend(backendOptions);
    e.io = backend.GetServices();
    game::LoadOutcome outcome = game::LoadGameOutcome(e, options.commandLine);
    if (outcome.result != game::LoadOutcome::Loaded) {
        std::cerr << "leapforge: " << core::AnsiToUtf8(outcome.boxText) << "\n";
        return 1;
    }
    if (!game::RenderMap(e, options.renderMap, options.renderObjects)) {
        std::cerr << "leapforge: cannot write " << options.renderMap << "\n";
        return 1;
    }
    return 0;
}

// --configure-keys: a copy that is playing would write its own keys over ours when it quits.
int ConfigureKeys(lf::state::Engine& e) {
    lf::shell::SingleInstance instance;
    if (!instance.Acquire(e.Paths.SystemDir)) {
        std::cerr << "leapforge: quit the running game first; it writes its keys back when it quits\n";
        return lf::shell::AnotherCopyRunningStatus;
    }
    lf::shell::ObservedKeyPresses presses(e);
    if (!lf::shell::RunKeySetup(e, presses)) std::cerr << "leapforge: keys left unchanged\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    lf::platform::WriteStandardStreamsAsBytes();
#endif
    const std::vector<std::string> arguments = Arguments(argc, argv);
    if (!arguments.empty() && arguments[0] == "check") {
        std::unique_ptr<lf::platform::ImageLoader> images = lf::platform::MakeNativeImages();
        std::unique_ptr<lf::platform::FileSystem> files = lf::platform::MakeNativeFiles();
        return lf::shell::RunCheckCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()),
                                          images.get(), *files, std::cout, std::cerr);
    }
    using namespace lf;
    // Before any backend: SDL leaves the signals alone when they are handled already.
    platform::CatchQuitSignals();
    shell::Options options;
    std::unique_ptr<platform::FileSystem> nativeFiles = platform::MakeNativeFiles();
    platform::FileSystem& files = *nativeFiles;
    try {
        options = shell::ParseOptions(arguments);
        options.workingDir = WorkingDirectory();
    } catch (const std::invalid_argument& error) {
        std::cerr << "leapforge: " << error.what() << "\n" << shell::UsageText();
        return 2;
    }
    if (options.help || options.version) {
        std::cout << (options.help ? shell::UsageText() : shell::VersionText());
        return 0;
    }
    if (!options.replayFile.empty()) {
        try {
            options = shell::OptionsForReplay(options, files);
        } catch (const std::exception& error) {
            std::cerr << "leapforge: " << error.what() << "\n";
            return 2;
        }
    }
    try {
        shell::CheckUsage(options, files);
    } catch (const std::invalid_argument& error) {
        std::cerr << "leapforge: " << error.what() << "\n" << shell::UsageText();
        return 2;
    }
    core::SetCodePage(options.codePage);
    // The game path and the chooser's answer stay native: they are paths of the desktop.

    state::Engine e;
    e.Paths.ProgramDir = ProgramDirectory(argv[0]);
    shell::OpenFirstInstalledGame(options, files, e.Paths.ProgramDir);
    e.Paths.SystemDir =
        shell::ChooseSystemDir({options.systemDir, e.Paths.ProgramDir, DataHome(), HomeDirectory()}, files);

    platform::BackendOptions backendOptions;
    backendOptions.scale = options.scale;
    backendOptions.fullscreen = options.fullscreen;
    backendOptions.hasAnswer = options.hasAnswer;
    backendOptions.answerDialog = options.answerDialog;
    backendOptions.dialogShots = options.dialogShots;
    backendOptions.programDir = e.Paths.ProgramDir;
    backendOptions.keySettings = [&e] {
        std::array<int, 8> keys{};
        std::copy(e.Settings.Keys.begin(), e.Settings.Keys.end(), keys.begin());
        return keys;
    };
    backendOptions.screenshotDir = e.Paths.SystemDir + "/screenshots";

    if (!options.renderMap.empty()) return RenderMapAndExit(e, options, backendOptions);
    if (!options.replayFile.empty()) {
        std::unique_ptr<platform::ImageLoader> images = platform::MakeNativeImages();
        if (!shell::ReplayGameLoads(options, files, *images)) return 1;
    }
    if (options.configureKeys && options.headless) {
        std::cerr << "leapforge: --configure-keys needs the window\n";
        return 2;
    }

    std::unique_ptr<platform::Backend> backend;
    try {
        if (options.headless) {
            backend = std::make_unique<platform::HeadlessBackend>(backendOptions);
        } else {
            // The volume is the window's alone: a headless run neither reads nor writes it.
            backendOptions.volume = shell::ReadProgramSettings(files, e.Paths.SystemDir).volume;
            backendOptions.volumeChanged = [&files, &e](int level) {
                shell::WriteProgramSettings(files, e.Paths.SystemDir, shell::ProgramSettings{level});
            };
            backend = chrome::WithChrome(MakeWindowBackend(backendOptions), backendOptions);
        }
    } catch (const platform::NoDisplay& reason) {
        std::cerr << "leapforge: no display: " << reason.what() << "; use --headless to run without a window\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "leapforge: " << error.what() << "\n";
        return 1;
    }
    // Every way out from here ends the process right after the backend, so none waits for what the
    // system releases anyway (the audio device): key set-up, a failed start, the frame loop's end.
    struct LeaveToTheSystem {
        platform::Backend& backend;
        ~LeaveToTheSystem() { backend.PrepareProgramExit(); }
    } leaveToTheSystem{*backend};
    e.io = backend->GetServices();
    // In the window a save is stored off the frame thread, through files of its own; a headless run
    // stores it within its frame, so its outputs and failures fall exactly where they always did.
    std::unique_ptr<platform::FileSystem> saveFiles = platform::MakeNativeFiles();
    std::optional<save::SaveWriter> saveWriter;
    if (!options.headless) e.BackgroundSaves = &saveWriter.emplace(*saveFiles);
    shell::QuitSignalWindow window(e.io.window, platform::TakeQuitSignal);
    e.io.window = &window;
    // The default place is made at once, parents and all: the settings file makes its folder only
    // when the parent is there, as it must for --system-dir.
    if (options.systemDir.empty()) files.CreateDirectories(e.Paths.SystemDir);
    if (options.configureKeys) return ConfigureKeys(e);

    unsigned long long seed =
        options.seed ? *options.seed
                     : static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    options.seed = seed;  // a recording keeps it
    core::SeededRandom random(seed);
    e.io.random = &random;

    std::unique_ptr<shell::Runner> runner;
    try {
        runner = std::make_unique<shell::Runner>(e, options);
    } catch (const std::invalid_argument& error) {  // a malformed key script
        std::cerr << "leapforge: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "leapforge: " << error.what() << "\n";
        return 1;
    }
    try {
        return shell::Main(e, options, runner->Hooks());
    } catch (const std::exception& error) {
        std::cerr << "leapforge: " << error.what() << "\n";
        return 1;
    }
}
