#include "app/ProgramStart.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "chrome/ChromeBackend.h"
#include "core/CodePage.h"
#include "core/Random.h"
#include "game/LoadGame.h"
#include "game/RenderMap.h"
#include "platform/headless/HeadlessBackend.h"
#include "save/SaveWriter.h"
#include "shell/CheckCommand.h"
#include "shell/InstalledGames.h"
#include "shell/KeySetup.h"
#include "shell/Options.h"
#include "shell/ProgramSettings.h"
#include "shell/QuitSignalWindow.h"
#include "shell/Recording.h"
#include "shell/Runner.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/SystemDir.h"
#include "shell/UsageChecks.h"

namespace lf::app {

namespace {

constexpr int CannotRun = 1;
constexpr int BadUsage = 2;

// What the start-up has found out so far.
struct Start {
    const ProgramPlatform& platform;
    std::unique_ptr<platform::FileSystem> files;
    shell::Options options;
    state::Engine e;
};

// One step of the start-up: an exit status when the program ends there.
using Step = std::optional<int> (*)(Start&);

int Refuse(int status, const std::string& message) {
    std::cerr << "leapforge: " << message << "\n";
    return status;
}

int RefuseUsage(const std::string& message) {
    std::cerr << "leapforge: " << message << "\n" << shell::UsageText();
    return BadUsage;
}

int RunCheck(const ProgramPlatform& platform) {
    std::unique_ptr<platform::ImageLoader> images = platform::MakeNativeImages();
    std::unique_ptr<platform::FileSystem> files = platform.makeFiles();
    return shell::RunCheckCommand(std::vector<std::string>(platform.arguments.begin() + 1, platform.arguments.end()),
                                  images.get(), *files, std::cout, std::cerr);
}

// --- the command line, before anything runs ------------------------------------------------------

std::optional<int> ParseArguments(Start& start) {
    try {
        start.options = shell::ParseOptions(start.platform.arguments);
    } catch (const std::invalid_argument& error) {
        return RefuseUsage(error.what());
    }
    start.options.workingDir = start.platform.workingDir;
    return std::nullopt;
}

std::optional<int> PrintHelpOrVersion(Start& start) {
    if (!start.options.help && !start.options.version) return std::nullopt;
    std::cout << (start.options.help ? shell::UsageText() : shell::VersionText());
    return 0;
}

std::optional<int> TakeReplayOptions(Start& start) {
    if (start.options.replayFile.empty()) return std::nullopt;
    try {
        start.options = shell::OptionsForReplay(start.options, *start.files);
    } catch (const std::exception& error) {
        return Refuse(BadUsage, error.what());
    }
    return std::nullopt;
}

std::optional<int> CheckUsage(Start& start) {
    try {
        shell::CheckUsage(start.options, *start.files);
    } catch (const std::invalid_argument& error) {
        return RefuseUsage(error.what());
    }
    return std::nullopt;
}

std::optional<int> RefuseWhatThePlatformLacks(Start& start) {
    const std::string& refusal = start.platform.refusesMapAndKeySetup;
    if (refusal.empty() || (start.options.renderMap.empty() && !start.options.configureKeys)) return std::nullopt;
    return Refuse(BadUsage, refusal);
}

constexpr std::array<Step, 5> CommandLineSteps{ParseArguments, PrintHelpOrVersion, TakeReplayOptions, CheckUsage,
                                               RefuseWhatThePlatformLacks};

// --- the places, and what is refused before a backend exists ---------------------------------------

void ChoosePlaces(Start& start) {
    const ProgramPlatform& platform = start.platform;
    start.e.Paths.ProgramDir = platform.programDir;
    shell::OpenFirstInstalledGame(start.options, *start.files, platform.programDir);
    if (!start.options.systemDir.empty() || platform.fixedSystemDir.empty())
        start.e.Paths.SystemDir = shell::ChooseSystemDir(
            {start.options.systemDir, platform.programDir, platform.dataHome, platform.home, platform.pathStyle},
            *start.files);
    else
        start.e.Paths.SystemDir = platform.fixedSystemDir;
}

platform::BackendOptions BackendOptionsFor(Start& start) {
    const shell::Options& options = start.options;
    platform::BackendOptions backendOptions;
    backendOptions.scale = options.scale;
    backendOptions.fullscreen = options.fullscreen;
    backendOptions.hasAnswer = options.hasAnswer;
    backendOptions.answerDialog = options.answerDialog;
    backendOptions.dialogShots = options.dialogShots;
    backendOptions.programDir = start.e.Paths.ProgramDir;
    backendOptions.keySettings = [&e = start.e] {
        std::array<int, 8> keys{};
        std::copy(e.Settings.Keys.begin(), e.Settings.Keys.end(), keys.begin());
        return keys;
    };
    backendOptions.screenshotDir =
        start.platform.screenshotDir.empty() ? start.e.Paths.SystemDir + "/screenshots" : start.platform.screenshotDir;
    return backendOptions;
}

// An author's overview: load the named game without a window and write its whole map.
int RenderMapAndExit(Start& start, const platform::BackendOptions& backendOptions) {
    const shell::Options& options = start.options;
    if (options.commandLine.empty()) return Refuse(BadUsage, "--render-map needs a game file");
    platform::HeadlessBackend backend(backendOptions);
    start.e.io = backend.GetServices();
    game::LoadOutcome outcome = game::LoadGameOutcome(start.e, options.commandLine);
    if (outcome.result != game::LoadOutcome::Loaded) return Refuse(CannotRun, core::AnsiToUtf8(outcome.boxText));
    if (!game::RenderMap(start.e, options.renderMap, options.renderObjects)) {
        const std::string reason = platform::RequireFiles(start.e.io).LastError();
        return Refuse(CannotRun, "cannot write " + options.renderMap + (reason.empty() ? "" : ": " + reason));
    }
    return 0;
}

std::optional<int> CheckReplayGameLoads(Start& start) {
    if (start.options.replayFile.empty()) return std::nullopt;
    std::unique_ptr<platform::ImageLoader> images = platform::MakeNativeImages();
    if (!shell::ReplayGameLoads(start.options, *start.files, *images)) return CannotRun;
    return std::nullopt;
}

std::optional<int> KeySetupNeedsTheWindow(Start& start) {
    if (!start.options.configureKeys || !start.options.headless) return std::nullopt;
    return Refuse(BadUsage, "--configure-keys needs the window");
}

constexpr std::array<Step, 2> BeforeBackendSteps{CheckReplayGameLoads, KeySetupNeedsTheWindow};

// --- the backend and the run -------------------------------------------------------------------------

std::unique_ptr<platform::Backend> MakeBackend(Start& start, platform::BackendOptions& backendOptions) {
    if (start.options.headless) return std::make_unique<platform::HeadlessBackend>(backendOptions);
    // The volume is the window's alone: a headless run neither reads nor writes it.
    platform::FileSystem& files = *start.files;
    state::Engine& e = start.e;
    backendOptions.volume = shell::ReadProgramSettings(files, e.Paths.SystemDir).volume;
    backendOptions.volumeChanged = [&files, &e](int level) {
        shell::WriteProgramSettings(files, e.Paths.SystemDir, shell::ProgramSettings{level});
    };
    return chrome::WithChrome(start.platform.makeWindowBackend(backendOptions), backendOptions);
}

// --configure-keys: a copy that is playing would write its own keys over ours when it quits.
int ConfigureKeys(state::Engine& e) {
    shell::SingleInstance instance;
    if (!instance.Acquire(e.Paths.SystemDir))
        return Refuse(shell::AnotherCopyRunningStatus,
                      "quit the running game first; it writes its keys back when it quits");
    shell::ObservedKeyPresses presses(e);
    if (!shell::RunKeySetup(e, presses)) std::cerr << "leapforge: keys left unchanged\n";
    return 0;
}

// The game itself: the seed, the runner options and the frame loop.
int Play(Start& start) {
    shell::Options& options = start.options;
    const unsigned long long seed =
        options.seed ? *options.seed
                     : static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    options.seed = seed;  // a recording keeps it
    core::SeededRandom random(seed);
    start.e.io.random = &random;

    std::unique_ptr<shell::Runner> runner;
    try {
        runner = std::make_unique<shell::Runner>(start.e, options);
    } catch (const std::invalid_argument& error) {  // a malformed key script
        return Refuse(BadUsage, error.what());
    } catch (const std::exception& error) {
        return Refuse(CannotRun, error.what());
    }
    try {
        const int status = shell::Main(start.e, options, runner->Hooks());
        // A full disk under the trace, the sound log or the recording was told as it happened.
        return runner->FinishOutputs() || status != 0 ? status : CannotRun;
    } catch (const std::exception& error) {
        return Refuse(CannotRun, error.what());
    }
}

int RunWithBackend(Start& start, platform::BackendOptions& backendOptions) {
    std::unique_ptr<platform::Backend> backend;
    try {
        backend = MakeBackend(start, backendOptions);
    } catch (const platform::NoDisplay& reason) {
        return Refuse(CannotRun,
                      std::string("no display: ") + reason.what() + "; use --headless to run without a window");
    } catch (const std::exception& error) {
        return Refuse(CannotRun, error.what());
    }
    // Every way out from here ends the process right after the backend, so none waits for what the
    // system releases anyway (the audio device): key set-up, a failed start, the frame loop's end.
    struct LeaveToTheSystem {
        platform::Backend& backend;
        ~LeaveToTheSystem() { backend.PrepareProgramExit(); }
    } leaveToTheSystem{*backend};
    state::Engine& e = start.e;
    e.io = backend->GetServices();
    // A save handed to the background writer is stored through files of its own; a headless run
    // stores it within its frame, so its outputs and failures fall exactly where they always did.
    std::unique_ptr<platform::FileSystem> saveFiles;
    std::optional<save::SaveWriter> saveWriter;
    if (start.platform.backgroundSaves && !start.options.headless) {
        saveFiles = start.platform.makeFiles();
        e.BackgroundSaves = &saveWriter.emplace(*saveFiles);
    }
    std::optional<shell::QuitSignalWindow> quitSignalWindow;
    if (start.platform.takeQuitSignal)
        e.io.window = &quitSignalWindow.emplace(e.io.window, start.platform.takeQuitSignal);
    // The default place is made at once, parents and all: the settings file makes its folder only
    // when the parent is there, as it must for --system-dir.
    if (start.options.systemDir.empty()) start.files->CreateDirectories(e.Paths.SystemDir);
    if (start.options.configureKeys) return ConfigureKeys(e);
    return Play(start);
}

std::optional<int> RunSteps(Start& start, const auto& steps) {
    for (Step step : steps)
        if (std::optional<int> status = step(start)) return status;
    return std::nullopt;
}

}  // namespace

int RunProgram(const ProgramPlatform& platform) {
    if (!platform.arguments.empty() && platform.arguments[0] == "check") return RunCheck(platform);
    // Before any backend: SDL leaves the signals alone when they are handled already.
    if (platform.catchQuitSignals) platform.catchQuitSignals();
    Start start{platform, platform.makeFiles(), {}, {}};
    if (std::optional<int> status = RunSteps(start, CommandLineSteps)) return *status;
    // The game path and the chooser's answer stay native: they are paths of the desktop.
    const core::CodePageInUse codePage(start.options.codePage);
    ChoosePlaces(start);
    platform::BackendOptions backendOptions = BackendOptionsFor(start);
    if (!start.options.renderMap.empty()) return RenderMapAndExit(start, backendOptions);
    if (std::optional<int> status = RunSteps(start, BeforeBackendSteps)) return *status;
    return RunWithBackend(start, backendOptions);
}

}  // namespace lf::app
