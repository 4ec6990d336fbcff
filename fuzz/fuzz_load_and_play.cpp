// Any bytes as a game file, loaded and played the way a run does: start-up with the file's path on the
// headless backend's services (virtual clock), then a bounded number of turns of the frame loop
// through the title, the round, pause and the menus. The keys come from the input's own bytes, read
// from its end: every second turn the next byte picks one of the game's keys, which goes down when it is up
// and up when it is down, or moves the window's focus. An input of odd length starts the round at once (--play).
// The turns are few, so that an input costs little: what a game does later is the scenario tests' part.
// No crash, no sanitizer report, and the run ends within its turns.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Random.h"
#include "core/SoundModel.h"
#include "core/Surface.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessKeyboard.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/VirtualClock.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/posix/PosixFiles.h"
#include "platform/text/FontText.h"
#include "shell/Startup.h"
#include "state/Engine.h"

namespace {

namespace fs = std::filesystem;

constexpr int Turns = 40;
constexpr int TurnsPerKey = 2;
// After the close request the quit sequence has this many turns to end the run; more is a hang.
constexpr int TurnsToQuit = 50;

// The default keys (jump, extra, arrows, pause, save), Enter and Escape; one more stands for the focus.
constexpr int Keys[] = {32, 88, 37, 39, 40, 38, 81, 82, 13, 27};
constexpr int Actions = sizeof(Keys) / sizeof(Keys[0]) + 1;

// What stays from one input to the next: the folders, the files service, the image loader and the
// text renderer (fontconfig and FreeType are slow to start). Everything with state is made afresh.
struct Fixed {
    fs::path root = fs::temp_directory_path() / ("lf-fuzz-play-" + std::to_string(::getpid()));
    fs::path gameFile = root / "game" / "game.lfa";
    fs::path systemDir = root / "system";
    lf::platform::PosixFiles files;
    lf::platform::ImageFileLoader images;
    std::unique_ptr<lf::platform::TextRenderer> text = lf::platform::MakeFontText();

    Fixed() {
        fs::create_directories(gameFile.parent_path());
        // A tiny tileset of 16 tiles over their masks, under the names the demo games use (the loader
        // knows a PNG by its bytes, whatever the name).
        lf::core::Surface tiles(32 * 16, 64, 0xFFFFFF);
        for (int x = 0; x < 32 * 16; ++x)
            for (int y = 0; y < 32; ++y) tiles.At(x, y) = static_cast<uint32_t>(0x102030 * (x / 32 + 1)) & 0xFFFFFF;
        std::string png = images.EncodePng(tiles).value();
        for (const char* name : {"tiles.png", "tiles.bmp"})
            std::ofstream(gameFile.parent_path() / name, std::ios::binary) << png;
    }
};

struct Run {
    lf::platform::VirtualClock clock;
    lf::platform::HeadlessKeyboard keyboard;
    lf::core::SoundModel sound;
    lf::platform::HeadlessWindow window;
    lf::platform::HeadlessDialogs dialogs;
    lf::core::SeededRandom random{1};
    lf::state::Engine e;

    explicit Run(Fixed& fixed)
        : sound(clock, fixed.files), dialogs(window, fixed.text.get(), &fixed.images, fixed.files, false, "") {
        e.io.clock = &clock;
        e.io.keyboard = &keyboard;
        e.io.sound = &sound;
        e.io.dialogs = &dialogs;
        e.io.window = &window;
        e.io.text = fixed.text.get();
        e.io.images = &fixed.images;
        e.io.random = &random;
        e.io.files = &fixed.files;
        e.Paths.ProgramDir = fixed.root.string();
        e.Paths.SystemDir = fixed.systemDir.string();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixed fixed;
    std::ofstream(fixed.gameFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Settings and saves a run writes would change the next one.
    fs::remove_all(fixed.systemDir);
    fs::create_directories(fixed.systemDir);

    Run run(fixed);
    lf::shell::Options options;
    options.headless = true;
    options.play = size % 2 == 1;
    options.commandLine = fixed.gameFile.string();

    int turns = 0;
    size_t nextByte = 0;
    bool active = true;
    bool held[Actions] = {};
    lf::shell::LoopHooks hooks;
    hooks.beforeEvents = [&] {
        ++turns;
        if (turns == Turns) run.window.RequestClose();
        if (turns > Turns + TurnsToQuit) std::abort();  // the close request did not end the run
        if (turns % TurnsPerKey != 0 || size == 0 || turns > Turns) return;
        const uint8_t byte = data[size - 1 - nextByte % size];
        ++nextByte;
        const int action = (byte & 0x7F) % Actions;
        if (action == Actions - 1) {
            active = !active;
            run.window.SetActive(active);
        } else {
            held[action] = !held[action];
            run.keyboard.Inject(Keys[action], held[action]);
        }
    };
    lf::shell::Main(run.e, options, hooks);
    return 0;
}
