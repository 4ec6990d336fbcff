// A whole headless turn against the frame procedure alone, measured in one run:
// - the turn: the real frame loop (shell::RunTurn) with the runner's hooks (key script, trace and
//   sound log written line by line), the author loop's hook, on the headless backend (its keys, its
//   sound model, its window and its virtual clock), playing a demo game round;
// - the plain loop: the same frame procedure (shell::DispatchFrame) on a copy of the same round, the
//   key script applied to a plain table of keys, a sound that answers "playing", no window, no trace.
// Both play the very same frames (checked at the end), block after block, so the ratio is the cost
// of everything around the frame procedure.
// Usage: bench_turn [--turns N]  (turns per measured block, default 2000)
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "core/Random.h"
#include "game/LoadGame.h"
#include "game/StartRound.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/AuthorLoop.h"
#include "shell/FrameLoop.h"
#include "shell/Runner.h"
#include "state/Engine.h"

namespace fs = std::filesystem;

namespace {

using namespace lf;

constexpr uint64_t Seed = 7;

struct KeyChange {
    int frame, key;
    bool down;
};

// Walking right and back, jumping now and then: the player, the enemies and the music all move.
std::vector<KeyChange> KeyChanges(int turns) {
    constexpr int Jump = 32, Left = 37, Right = 39;
    std::vector<KeyChange> changes;
    for (int frame = 0; frame < turns; frame += 80) {
        changes.push_back({frame, Right, true});
        changes.push_back({frame + 40, Right, false});
        changes.push_back({frame + 40, Left, true});
        changes.push_back({frame + 79, Left, false});
        changes.push_back({frame + 20, Jump, true});
        changes.push_back({frame + 26, Jump, false});
    }
    std::sort(changes.begin(), changes.end(), [](const KeyChange& a, const KeyChange& b) { return a.frame < b.frame; });
    return changes;
}

void WriteKeyScript(const fs::path& file, const std::vector<KeyChange>& changes) {
    std::ofstream out(file);
    for (const KeyChange& c : changes) out << c.frame << ' ' << c.key << ' ' << (c.down ? "down" : "up") << '\n';
}

// The settings and the round start-up gives a game opened on the command line with --play.
void StartDemoRound(state::Engine& e, const std::string& game) {
    e.Display.Colors = state::DefaultColors();
    e.KeyWait.fill(10);
    e.Settings.SoundOn = true;
    e.Settings.BgmOn = true;
    e.Settings.Keys = {32, 88, 37, 39, 40, 38, 81, 82};
    game::LoadGame(e, game);
    e.Loop.Mode = state::GameMode::Title;
    e.Loop.FrameCount = 100;
    if (!e.GameLoaded || !game::StartRound(e, false)) throw std::runtime_error("the demo game does not start");
    e.Loop.Mode = state::GameMode::Play;
}

// The keys of the plain loop: a table the key script's changes are written into.
class KeyTable : public platform::Keyboard {
public:
    bool Query(int key) override { return key >= 0 && key < 256 && down[static_cast<size_t>(key)]; }
    void Inject(int key, bool isDown) override { down[static_cast<size_t>(key & 0xFF)] = isDown; }
    void SetKeyObserver(std::function<void(int, bool)>) override {}
    std::array<bool, 256> down{};
};

class PlayingSound : public platform::SoundService {
public:
    std::string Send(const std::string&) override { return "playing"; }
};

struct WholeTurns {
    platform::HeadlessBackend backend{platform::BackendOptions{}};
    core::SeededRandom random{Seed};
    state::Engine e;
    std::unique_ptr<shell::Runner> runner;
    std::unique_ptr<shell::AuthorLoop> author;
    shell::LoopHooks hooks;

    WholeTurns(const std::string& game, const fs::path& dir) {
        e.io = backend.GetServices();
        e.io.random = &random;
        e.Paths.SystemDir = (dir / "system").string();
        fs::create_directories(e.Paths.SystemDir);
        shell::Options options;
        options.headless = true;
        options.inputFile = (dir / "keys.txt").string();
        options.traceFile = (dir / "trace.jsonl").string();
        options.soundLog = (dir / "sound.log").string();
        options.seed = Seed;
        runner = std::make_unique<shell::Runner>(e, options);
        StartDemoRound(e, game);
        // As shell::Main hangs it on, without --watch.
        author = std::make_unique<shell::AuthorLoop>(e, false);
        hooks = runner->Hooks();
        hooks.beforeFrame = [this] { author->BeforeFrame(); };
    }

    bool Turns(int turns) {
        for (int i = 0; i < turns; ++i)
            if (!shell::RunTurn(e, hooks)) return false;
        return true;
    }
};

struct PlainFrames {
    platform::HeadlessBackend backend{platform::BackendOptions{}};  // files, images and text only
    core::SeededRandom random{Seed};
    KeyTable keys;
    PlayingSound sound;
    state::Engine e;
    const std::vector<KeyChange>& changes;
    size_t next = 0;

    PlainFrames(const std::string& game, const fs::path& dir, const std::vector<KeyChange>& keyChanges)
        : changes(keyChanges) {
        platform::Services io = backend.GetServices();
        e.io.files = io.files;
        e.io.images = io.images;
        e.io.text = io.text;
        e.io.clock = io.clock;
        e.io.keyboard = &keys;
        e.io.sound = &sound;
        e.io.random = &random;
        e.Paths.SystemDir = (dir / "plain-system").string();
        fs::create_directories(e.Paths.SystemDir);
        StartDemoRound(e, game);
    }

    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            while (next < changes.size() && changes[next].frame <= e.Loop.FrameCount) {
                keys.Inject(changes[next].key, changes[next].down);
                ++next;
            }
            shell::DispatchFrame(e);
            ++e.Loop.FrameCount;
        }
    }
};

int TurnsOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--turns") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return 2000;
}

double Microseconds(const std::function<void()>& block, int calls) {
    auto start = std::chrono::steady_clock::now();
    block();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const int turns = TurnsOption(argc, argv);
    constexpr int Rounds = 7;
    const std::string game = LEAPFORGE_GAMES_DIR "/1-meadow/meadow.lfa";
    const fs::path dir = fs::temp_directory_path() / ("leapforge-bench-turn-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<KeyChange> changes = KeyChanges(100 + (Rounds + 1) * turns);
    WriteKeyScript(dir / "keys.txt", changes);

    int status = 0;
    {
        WholeTurns whole(game, dir);
        PlainFrames plain(game, dir, changes);
        double bestTurn = 1e300, bestFrame = 1e300;
        bool ran = whole.Turns(turns);  // caches, glyphs, the first writes
        plain.Frames(turns);
        for (int round = 0; round < Rounds && ran; ++round) {
            bestTurn = std::min(bestTurn, Microseconds([&] { ran = whole.Turns(turns); }, turns));
            bestFrame = std::min(bestFrame, Microseconds([&] { plain.Frames(turns); }, turns));
        }
        const state::Engine &a = whole.e, &b = plain.e;
        if (!ran) {
            std::fprintf(stderr, "the frame loop quit\n");
            status = 1;
        } else if (a.Loop.FrameCount != b.Loop.FrameCount || a.Player.X != b.Player.X || a.Player.Y != b.Player.Y ||
                   a.Loop.Mode != b.Loop.Mode || a.Round.TimeLeft != b.Round.TimeLeft ||
                   !(a.Display.ScreenBuffer == b.Display.ScreenBuffer)) {
            std::fprintf(stderr, "the plain loop played other frames than the frame loop\n");
            status = 1;
        } else {
            bench::Figure("headless turn", bestTurn, "us");
            bench::Figure("plain frame loop", bestFrame, "us");
            bench::Figure("headless turn / plain frame", bestTurn / bestFrame, "x");
            bench::Figure("headless turns per second", 1e6 / bestTurn, "1/s");
        }
    }
    fs::remove_all(dir);
    return status;
}
