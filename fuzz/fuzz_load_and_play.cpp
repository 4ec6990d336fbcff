// Any bytes as a game file and the keys of a run, loaded and played the way a run does: start-up
// with the file's path on the headless backend's services (virtual clock), then a bounded number
// of turns of the frame loop through the title, the round, pause, the menus and the end of a round.
//
// The input is the game, then its key part, then one last byte: its low six bits count the key
// bytes before it (fewer when the input is shorter), and bit 6 starts the round at once (--play).
// Every turn the next key byte picks one of the game's keys, which goes down when it is up and up
// when it is down, or moves the window's focus (a key held over a turn and let go acts as a tap);
// the run lasts a turn a key and two more, or ten turns at most when the game does not load.
// A change to the keys alone leaves the game's bytes as they were: the file is not written again,
// and its tileset is not decoded again.
//
// The turns are few, so that an input costs little: what a game does later is the scenario tests' part.
// No crash, no sanitizer report, and the run ends within its turns.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

constexpr size_t MaxKeys = 63;
constexpr uint8_t PlayAtOnce = 0x40;
// Turns after the last key, for what it started to show (a menu, a box) before the close request.
constexpr int TurnsAfterKeys = 2;
// Without a game the title offers the same few things whatever the bytes were: Open's chooser,
// the options and Exit are all a few keys away.
constexpr int TurnsWithoutGame = 10;
// After the close request the quit sequence has this many turns to end the run; more is a hang.
constexpr int TurnsToQuit = 50;

// The default keys (jump, extra, arrows, pause, save), Enter and Escape; one more stands for the focus.
constexpr int Keys[] = {32, 88, 37, 39, 40, 38, 81, 82, 13, 27};
constexpr int Actions = sizeof(Keys) / sizeof(Keys[0]) + 1;

struct Input {
    std::string_view game, keys;
    bool play = false;
};

Input Split(const uint8_t* data, size_t size) {
    Input input;
    if (size == 0) return input;
    const uint8_t last = data[size - 1];
    const size_t keys = std::min<size_t>(last & MaxKeys, size - 1);
    const char* bytes = reinterpret_cast<const char*>(data);
    input.game = std::string_view(bytes, size - 1 - keys);
    input.keys = std::string_view(bytes + input.game.size(), keys);
    input.play = (last & PlayAtOnce) != 0;
    return input;
}

// Decodes each file once for as long as its bytes stay the same: the tileset of one game bytes is
// decoded once, however many key parts play it.
class KeptImages : public lf::platform::ImageLoader {
public:
    bool Load(const std::string& path, lf::core::Surface& out) override {
        std::optional<std::string> bytes = files_.ReadFile(path);
        if (!bytes) return decoder_.Load(path, out);  // not a regular file: the decoder says why
        auto found = kept_.find(path);
        if (found == kept_.end() || found->second.bytes != *bytes) {
            Kept fresh{*bytes, {}, false};
            fresh.loaded = decoder_.Load(path, fresh.picture);
            found = kept_.insert_or_assign(path, std::move(fresh)).first;
        }
        if (found->second.loaded) out = found->second.picture;
        return found->second.loaded;
    }
    std::optional<std::string> EncodePng(const lf::core::Surface& picture) override {
        return decoder_.EncodePng(picture);
    }

private:
    struct Kept {
        std::string bytes;
        lf::core::Surface picture;
        bool loaded = false;
    };
    lf::platform::PosixFiles files_;
    lf::platform::ImageFileLoader decoder_;
    std::unordered_map<std::string, Kept> kept_;
};

// Memory-backed when the system has it: every input writes the game and clears the system folder.
fs::path WorkFolder() {
    const std::string name = "lf-fuzz-play-" + std::to_string(::getpid());
    std::error_code error;
    if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return fs::path("/dev/shm") / name;
    return fs::temp_directory_path() / name;
}

// What stays from one input to the next: the folders, the files service, the image loader and the
// text renderer (fontconfig and FreeType are slow to start). Everything with state is made afresh.
struct Fixed {
    fs::path root = WorkFolder();
    fs::path gameFile = root / "game" / "game.lfa";
    fs::path systemDir = root / "system";
    std::string writtenGame;
    bool gameWritten = false;
    lf::platform::PosixFiles files;
    KeptImages images;
    std::unique_ptr<lf::platform::TextRenderer> text = lf::platform::MakeFontText();

    Fixed() {
        fs::create_directories(gameFile.parent_path());
        fs::create_directories(systemDir);
        // A tiny tileset of 16 tiles over their masks, under the names the demo games use (the loader
        // knows a PNG by its bytes, whatever the name).
        lf::core::Surface tiles(32 * 16, 64, 0xFFFFFF);
        for (int x = 0; x < 32 * 16; ++x)
            for (int y = 0; y < 32; ++y) tiles.At(x, y) = static_cast<uint32_t>(0x102030 * (x / 32 + 1)) & 0xFFFFFF;
        std::string png = images.EncodePng(tiles).value();
        for (const char* name : {"tiles.png", "tiles.bmp"})
            std::ofstream(gameFile.parent_path() / name, std::ios::binary) << png;
    }

    void WriteGame(std::string_view game) {
        if (gameWritten && writtenGame == game) return;
        std::ofstream(gameFile, std::ios::binary | std::ios::trunc)
            .write(game.data(), static_cast<std::streamsize>(game.size()));
        writtenGame = game;
        gameWritten = true;
    }

    // Settings and saves a run writes would change the next one.
    void ClearSystemFolder() {
        if (fs::is_empty(systemDir)) return;
        fs::remove_all(systemDir);
        fs::create_directories(systemDir);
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

    explicit Run(Fixed& fixed) : sound(clock, fixed.files), dialogs(window, fixed.text.get(), fixed.files, false, "") {
        // No picture of the run is written: the window need not copy every frame.
        window.SetKeepsPresented(false);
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
    const Input input = Split(data, size);
    fixed.WriteGame(input.game);
    fixed.ClearSystemFolder();

    Run run(fixed);
    lf::shell::Options options;
    options.headless = true;
    options.play = input.play;
    options.commandLine = fixed.gameFile.string();

    int turnsToClose = static_cast<int>(input.keys.size()) + TurnsAfterKeys;
    int turns = 0;
    size_t nextKey = 0;
    bool active = true;
    bool held[Actions] = {};
    lf::shell::LoopHooks hooks;
    hooks.beforeEvents = [&] {
        ++turns;
        if (turns == 1 && !run.e.GameLoaded) turnsToClose = std::min(turnsToClose, TurnsWithoutGame);
        if (turns == turnsToClose) run.window.RequestClose();
        if (turns > turnsToClose + TurnsToQuit) std::abort();  // the close request did not end the run
        if (nextKey >= input.keys.size()) return;
        const uint8_t byte = static_cast<uint8_t>(input.keys[nextKey++]);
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
