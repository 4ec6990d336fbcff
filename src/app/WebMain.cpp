// The page's program: the desktop program's options and start-up, with the page's backend, or the
// headless one for a replay run in the page (its trace is the desktop's). app.js calls main with
// the arguments; the page lays the demo games in /leapforge/games and the font in /leapforge/fonts.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chrome/ChromeBackend.h"
#include "core/CodePage.h"
#include "core/Random.h"
#include "game/LoadGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/web/WebBackend.h"
#include "shell/InstalledGames.h"
#include "shell/Options.h"
#include "shell/ProgramSettings.h"
#include "shell/Runner.h"
#include "shell/Startup.h"
#include "shell/UsageChecks.h"

namespace {

constexpr const char* ProgramDir = "/leapforge/bin";
constexpr const char* DefaultSystemDir = "/system";

// clang-format off
EM_JS(void, lf_web_program_ended, (int status), {
    if (Module.lfPage && Module.lfPage.programEnded) Module.lfPage.programEnded(status);
});
// clang-format on

int Run(int argc, char** argv) {
    using namespace lf;
    shell::Options options;
    platform::WebFiles files;
    platform::ImageFileLoader images;
    try {
        options = shell::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        std::error_code ec;
        options.workingDir = std::filesystem::current_path(ec).string();
        if (!options.replayFile.empty()) options = shell::OptionsForReplay(options, files);
    } catch (const std::exception& error) {
        std::cerr << "leapforge: " << error.what() << "\n";
        return 2;
    }
    try {
        shell::CheckUsage(options, files);
    } catch (const std::invalid_argument& error) {
        std::cerr << "leapforge: " << error.what() << "\n";
        return 2;
    }
    if (!options.renderMap.empty() || options.configureKeys) {
        std::cerr << "leapforge: the page has no --render-map or --configure-keys\n";
        return 2;
    }
    core::SetCodePage(options.codePage);

    state::Engine e;
    e.Paths.ProgramDir = ProgramDir;
    shell::OpenFirstInstalledGame(options, files, ProgramDir);
    e.Paths.SystemDir = options.systemDir.empty() ? DefaultSystemDir : options.systemDir;
    files.CreateDirectories(e.Paths.SystemDir);
    if (!options.replayFile.empty() && !shell::ReplayGameLoads(options, files, images)) return 1;

    platform::BackendOptions backendOptions;
    backendOptions.hasAnswer = options.hasAnswer;
    backendOptions.answerDialog = options.answerDialog;
    backendOptions.dialogShots = options.dialogShots;
    backendOptions.programDir = e.Paths.ProgramDir;
    std::unique_ptr<platform::Backend> backend;
    if (options.headless) {
        backend = std::make_unique<platform::HeadlessBackend>(backendOptions);
    } else {
        // The window chrome's: F12 and F9 files are downloads, kept in the page only until then.
        backendOptions.screenshotDir = "/screenshots";
        backendOptions.keySettings = [&e] {
            std::array<int, 8> keys{};
            std::copy(e.Settings.Keys.begin(), e.Settings.Keys.end(), keys.begin());
            return keys;
        };
        backendOptions.volume = shell::ReadProgramSettings(files, e.Paths.SystemDir).volume;
        backendOptions.volumeChanged = [&files, &e](int level) {
            shell::WriteProgramSettings(files, e.Paths.SystemDir, shell::ProgramSettings{level});
        };
        backend = chrome::WithChrome(std::make_unique<platform::WebBackend>(), backendOptions);
    }
    // Saves are stored within their frame: the page has no second thread to hand them to.
    e.io = backend->GetServices();

    unsigned long long seed =
        options.seed ? *options.seed
                     : static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    options.seed = seed;
    core::SeededRandom random(seed);
    e.io.random = &random;
    try {
        shell::Runner runner(e, options);
        return shell::Main(e, options, runner.Hooks());
    } catch (const std::exception& error) {
        std::cerr << "leapforge: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int status = Run(argc, argv);
    std::cout.flush();
    std::cerr.flush();
    lf_web_program_ended(status);
    return status;
}
