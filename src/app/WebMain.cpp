// The page's program: the desktop program's start-up, with the page's backend, or the headless one
// for a replay run in the page (its trace is the desktop's). app.js calls main with the arguments;
// the page lays the demo games in /leapforge/games and the font in /leapforge/fonts.
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebFiles.h"

namespace {

// clang-format off
EM_JS(void, lf_web_program_ended, (int status), {
    if (Module.lfPage && Module.lfPage.programEnded) Module.lfPage.programEnded(status);
});
// clang-format on

lf::app::ProgramPlatform PagePlatform(int argc, char** argv) {
    lf::app::ProgramPlatform platform;
    platform.arguments.assign(argv + 1, argv + argc);
    platform.programDir = "/leapforge/bin";
    std::error_code ec;
    platform.workingDir = std::filesystem::current_path(ec).string();
    // Kept in the browser's IndexedDB by the page (app.js).
    platform.fixedSystemDir = "/system";
    // F12 and F9 files are downloads, kept in the page only until then (outside the saved /system).
    platform.screenshotDir = "/screenshots";
    platform.makeWindowBackend = [](const lf::platform::BackendOptions&) {
        return std::make_unique<lf::platform::WebBackend>();
    };
    // Files that tell the page of every change, so it stores the system directory.
    platform.makeFiles = [] { return std::make_unique<lf::platform::WebFiles>(); };
    // Saves are stored within their frame: the page has no second thread to hand them to.
    platform.backgroundSaves = false;
    platform.refusesMapAndKeySetup = "the page has no --render-map or --configure-keys";
    return platform;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = lf::app::RunProgram(PagePlatform(argc, argv));
    std::cout.flush();
    std::cerr.flush();
    lf_web_program_ended(status);
    return status;
}
