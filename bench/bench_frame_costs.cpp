// Frame costs, measured in one run so that their ratios hold on a busy machine:
// - the real PlayFrame (player, 50 bouncers, 100 walkers) against a lean frame that draws the same
//   scene (view copy, sprites, the time text) with plain loops over the pixels;
// - a play frame with the save key held, as the window runs it: the frame builds the record and
//   hands it to the background writer, which stores it through the real files into a temp dir;
// - that store itself (directory, old tail, crash-safe replacement), the work the frame no longer does;
// - the title frame of a loaded game with a save, with 2 and with 10,000 files in the system folder.
// - the title frame of a game without a save, its title 5 bytes or 1 MiB long.
// Usage: bench_frame_costs [--frames N]  (frames per measured block, default 300)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "core/Random.h"
#include "core/Surface.h"
#include "menus/TitleFrame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/posix/PosixFiles.h"
#include "play/PlayFrame.h"
#include "save/SaveCodec.h"
#include "save/SaveFile.h"
#include "save/SaveWriter.h"
#include "state/Engine.h"

namespace fs = std::filesystem;

namespace {

using namespace lf;

constexpr int Tile = state::CellSize;
constexpr int View = state::ScreenSize;
constexpr int PlayerScreenPos = 96;

// Keys that hold down a chosen set of codes.
class HeldKeys : public platform::Keyboard {
public:
    bool Query(int key) override { return std::find(held.begin(), held.end(), key) != held.end(); }
    void Inject(int, bool) override {}
    void SetKeyObserver(std::function<void(int, bool)>) override {}
    std::vector<int> held;
};

class SilentSound : public platform::SoundService {
public:
    std::string Send(const std::string&) override { return "playing"; }
};

// A round in a walled arena of a 40 x 30 map: the player on the floor, 50 bouncers, 100 walkers.
struct PlayScene {
    platform::HeadlessBackend backend{platform::BackendOptions{}};
    core::SeededRandom random{1};
    HeldKeys keys;
    SilentSound sound;
    state::Engine e;
    long failures = 0;

    PlayScene() {
        e.io = backend.GetServices();
        e.io.keyboard = &keys;
        e.io.sound = &sound;
        e.io.random = &random;
        auto& g = e.Game;
        const int columns = 40, rows = 30;
        save::SetGameTitle(g, "Bench");
        g.MapLastCol = static_cast<int16_t>(columns - 1);
        g.MapLastRow = rows - 1;
        g.AnimInterval = 4;
        g.MapData =
            core::MapCells(std::vector<int16_t>(static_cast<size_t>(columns) * rows, state::CellEmpty), columns);
        auto cell = [&](int row, int col) -> int16_t& { return g.MapData[static_cast<size_t>(row) * columns + col]; };
        const int top = 4, left = 4, width = 30, height = 20;
        for (int c = left; c <= left + width; ++c) cell(top, c) = cell(top + height, c) = state::CellWall;
        for (int r = top; r <= top + height; ++r) cell(r, left) = cell(r, left + width) = state::CellWall;
        // A tileset with distinct pixels, so that the lean copy and the real one do the same work.
        auto tileset = std::make_shared<core::Surface>(640, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 640; ++x)
                tileset->At(x, y) = y < 32 ? state::RGB(x % 256, y * 4, 90) : ((x + y) % 3 ? 0xFFFFFF : 0);
        e.Display.Tileset = tileset;
        e.Display.MapPicture.SetTileset(tileset);
        e.Display.MapPicture.Resize(columns, rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                e.Display.MapPicture.SetTile(c, r, cell(r, c) == state::CellWall ? 12 : 11);
        e.Enemies.BouncerLast = 49;
        for (int i = 0; i < 50; ++i) {
            auto& b = e.Enemies.Bouncers[i];
            b.Alive = true;
            b.X = static_cast<int16_t>(Tile * (left + 2 + i % 25));
            b.Y = static_cast<int16_t>(Tile * (top + 2 + i / 25 * 4));
            b.SpeedX = static_cast<int16_t>(2 + i % 4);
            b.SpeedY = static_cast<int16_t>(2 + (i + 1) % 3);
        }
        e.Enemies.WalkerLast = 99;
        for (int i = 0; i < 100; ++i) {
            auto& w = e.Enemies.Walkers[i];
            w.State = state::WalkerState::Walking;
            w.X = static_cast<int16_t>(Tile * (left + 1) + 8 * i);
            w.Y = static_cast<int16_t>(Tile * (top + height - 1));
            w.Speed = 1.5f + 0.015f * static_cast<float>(i);
            w.Facing = state::WalkerFacing::Right;
        }
        e.Player.X = static_cast<int16_t>(Tile * (left + 15));
        e.Player.Y = static_cast<int16_t>(Tile * (top + height - 1));
        e.Loop.Mode = state::GameMode::Play;
        e.Round.TimeLeft = 30000;
    }

    void Frame() {
        Play();
        KeepGoing();
    }

    void Play() {
        try {
            play::PlayFrame(e);
        } catch (const std::exception&) {
            ++failures;  // a failing frame skips its drawing and would flatter the figure
        }
    }

    // Keep the round going: outcomes and the clock are reset, the motion carries on.
    void KeepGoing() {
        ++e.Loop.FrameCount;
        e.Loop.Mode = state::GameMode::Play;
        if (e.Round.TimeLeft < 100) e.Round.TimeLeft = 30000;
        for (int i = 0; i < 100; ++i) e.Enemies.Walkers[i].State = state::WalkerState::Walking;
    }
};

// What a play frame's picture shows: where the player and the enemies are, and the time left.
struct Scene {
    state::PlayerState player;
    state::EnemyTables enemies;
    int16_t timeLeft = 0;

    static Scene Of(const state::Engine& e) { return {e.Player, e.Enemies, e.Round.TimeLeft}; }
};

// The same picture as a play frame draws, with no state machinery: the map is a flat pixel array,
// every step a loop over pixels with its own clipping, the text straight through the renderer.
struct LeanFrame {
    const state::Engine& e;
    std::vector<uint32_t> map;
    int mapWidth, mapHeight;
    core::Surface screen{View, View};

    explicit LeanFrame(const state::Engine& engine)
        : e(engine), mapWidth(engine.Display.MapPicture.Width()), mapHeight(engine.Display.MapPicture.Height()) {
        map.resize(static_cast<size_t>(mapWidth) * mapHeight);
        for (int y = 0; y < mapHeight; ++y)
            e.Display.MapPicture.ReadRow(0, y, mapWidth, map.data() + static_cast<size_t>(y) * mapWidth);
    }

    void Sprite(int dstX, int dstY, int spriteX, int maskX) {
        const core::Surface& tiles = *e.Display.Tileset;
        const int x0 = std::max(0, -dstX), x1 = std::min(Tile, View - dstX);
        const int y0 = std::max(0, -dstY), y1 = std::min(Tile, View - dstY);
        const uint32_t* pixels = tiles.Pixels().data();
        const size_t tilesWidth = static_cast<size_t>(tiles.Width());
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = screen.Pixels().data() + static_cast<size_t>(dstY + y) * View;
            const uint32_t* mask = pixels + static_cast<size_t>(Tile + y) * tilesWidth + maskX;
            const uint32_t* sprite = pixels + static_cast<size_t>(y) * tilesWidth + spriteX;
            for (int x = x0; x < x1; ++x) row[dstX + x] = (row[dstX + x] & mask[x]) ^ sprite[x];
        }
    }

    void Draw(platform::TextRenderer& text, const Scene& scene) {
        const state::PlayerState& player = scene.player;
        const state::EnemyTables& enemies = scene.enemies;
        const int left = player.X - PlayerScreenPos, top = player.Y - PlayerScreenPos;
        const int x0 = std::max(0, -left), x1 = std::max(x0, std::min(View, mapWidth - left));
        for (int y = 0; y < View; ++y) {
            uint32_t* row = screen.Pixels().data() + static_cast<size_t>(y) * View;
            const int my = top + y;
            if (my < 0 || my >= mapHeight) {
                std::fill(row, row + View, 0u);
                continue;
            }
            const uint32_t* source = map.data() + static_cast<size_t>(my) * mapWidth;
            std::fill(row, row + x0, 0u);
            for (int x = x0; x < x1; ++x) row[x] = source[left + x];
            std::fill(row + x1, row + View, 0u);
        }
        auto at = [&](int pos, int player) { return pos - player + PlayerScreenPos; };
        for (int i = 0; i <= enemies.WalkerLast; ++i) {
            const auto& w = enemies.Walkers[i];
            int tileX = 256 + Tile * static_cast<int>(w.Facing);
            if (w.State == state::WalkerState::Walking)
                Sprite(at(w.X, player.X), at(w.Y, player.Y), tileX, tileX);
            else if (w.State == state::WalkerState::Stomped)
                Sprite(at(w.X, player.X), at(w.Y, player.Y), 320, 320);
        }
        for (int i = 0; i <= enemies.BouncerLast; ++i) {
            const auto& b = enemies.Bouncers[i];
            if (b.Alive) Sprite(at(b.X, player.X), at(b.Y, player.Y), 224, 224);
        }
        Sprite(PlayerScreenPos, PlayerScreenPos, Tile * player.Sprite, Tile * player.Sprite);
        const auto& c = e.Display.Colors;
        const std::string time = "Time:" + std::to_string(scene.timeLeft);
        const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
        for (int k = 0; k < 4; ++k)
            text.DrawText(screen, 60 + dx[k], 5 + dy[k], 16, c[state::ColorRole::Outline], time);
        text.DrawText(screen, 60, 5, 16, c[state::ColorRole::Text], time);
    }
};

double MicrosecondsPerCall(int calls, const std::function<void()>& call) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

// The play frame against the lean frame on the same scenes: a block of play frames, each frame
// timed apart so that the scene it drew can be kept outside the time, then a block of lean frames
// drawing those scenes. (Lean frames of the one scene the play frames left behind would pair the
// play frames' average scene with whatever that one shows.) Keeps each one's best block.
struct PlayAndLean {
    double play = 1e300, lean = 1e300;
};

PlayAndLean BestOfSameScenes(int rounds, int frames, PlayScene& play, LeanFrame& lean) {
    using Clock = std::chrono::steady_clock;
    auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    std::vector<Scene> scenes(static_cast<size_t>(frames));
    PlayAndLean best;
    for (int round = 0; round < rounds; ++round) {
        Clock::duration playTime{};
        for (Scene& scene : scenes) {
            auto start = Clock::now();
            play.Play();
            auto drawn = Clock::now();
            scene = Scene::Of(play.e);
            auto kept = Clock::now();
            play.KeepGoing();
            playTime += (drawn - start) + (Clock::now() - kept);
        }
        best.play = std::min(best.play, us(playTime) / frames);
        auto start = Clock::now();
        for (const Scene& scene : scenes) lean.Draw(*play.e.io.text, scene);
        best.lean = std::min(best.lean, us(Clock::now() - start) / frames);
    }
    return best;
}

// Interleaves the measured procedures block by block and keeps each one's best block: the least
// disturbed figure of each, taken under the same load.
struct Measured {
    std::function<void()> procedure;
    int calls;  // per block
};

std::vector<double> BestOfInterleaved(int rounds, const std::vector<Measured>& measured) {
    std::vector<double> best(measured.size(), 1e300);
    for (const Measured& m : measured) m.procedure();  // caches, glyphs, first file writes
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < measured.size(); ++i)
            best[i] = std::min(best[i], MicrosecondsPerCall(measured[i].calls, measured[i].procedure));
    return best;
}

void FillFolder(const fs::path& folder, int files) {
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) std::ofstream(folder / ("other" + std::to_string(i) + ".dat")) << i;
}

int FramesOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return 300;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = FramesOption(argc, argv);
    constexpr int Rounds = 5;
    fs::path dir = fs::temp_directory_path() / ("leapforge-bench-frames-" + std::to_string(getpid()));

    // Play frame against the lean frame on the same state; the real frame moves the objects on,
    // the lean one draws the state the real one has left.
    PlayScene play;
    play.e.Paths.SystemDir = (dir / "play").string();
    LeanFrame lean(play.e);

    // The save key held: every frame hands a record to the writer, as in the window.
    PlayScene saving;
    saving.e.Paths.SystemDir = (dir / "save").string();
    saving.keys.held = {saving.e.Settings.Keys[state::KeyRole::Save]};
    platform::PosixFiles writerFiles;
    std::optional<save::SaveWriter> writer(std::in_place, writerFiles);
    saving.e.BackgroundSaves = &*writer;

    // The store the writer's thread does for each record, timed on its own.
    platform::PosixFiles storeFiles;
    const std::string storeDir = (dir / "store").string();
    const std::string storePath = storeDir + "/Bench.sav";
    long storeFailures = 0;
    auto store = [&] {
        if (save::StoreSave(storeFiles, storeDir, storePath, save::EncodeRecord(saving.e.LastSave))) ++storeFailures;
    };

    // The title frame of a loaded game whose save exists, among 1 or 9,999 other files.
    auto titleScene = [&](const std::string& name, int others) {
        auto scene = std::make_unique<PlayScene>();
        scene->e.Paths.SystemDir = (dir / name).string();
        scene->e.GameLoaded = true;
        scene->e.Loop.Mode = state::GameMode::Title;
        FillFolder(scene->e.Paths.SystemDir, others);
        save::WriteSave(scene->e);
        return scene;
    };
    auto title2 = titleScene("title2", 1), title10000 = titleScene("title10000", 9999);
    // The title frame of a game without a save, its title as short as a real one or 1 MiB long.
    auto titledScene = [&](const std::string& name, std::string title) {
        auto scene = std::make_unique<PlayScene>();
        scene->e.Paths.SystemDir = (dir / name).string();
        fs::create_directories(scene->e.Paths.SystemDir);
        save::SetGameTitle(scene->e.Game, std::move(title));
        scene->e.GameLoaded = true;
        scene->e.Loop.Mode = state::GameMode::Title;
        return scene;
    };
    auto shortTitle = titledScene("short", "Bench"), longTitle = titledScene("long", std::string(1 << 20, 'W'));
    auto titleFrame = [](PlayScene& scene) {
        return [&scene] {
            try {
                menus::TitleFrame(scene.e);
            } catch (const std::exception&) {
                ++scene.failures;
            }
            ++scene.e.Loop.FrameCount;
        };
    };

    // The lean frame must draw the very picture the real one does, or the ratio compares nothing.
    play::PlayFrame(play.e);  // the state as it drew it, before the round is kept going
    lean.Draw(*play.e.io.text, Scene::Of(play.e));
    if (!(lean.screen == play.e.Display.ScreenBuffer)) {
        std::fprintf(stderr, "the lean frame draws another picture than the play frame\n");
        return 1;
    }
    play.e.Loop.Mode = state::GameMode::Play;

    // The slow frames get fewer calls a block, so the whole run stays short.
    play.Frame();  // caches and glyphs
    const PlayAndLean paired = BestOfSameScenes(Rounds, frames, play, lean);
    auto best = BestOfInterleaved(Rounds, {{[&] { saving.Frame(); }, frames},
                                           {store, std::max(1, frames / 10)},
                                           {titleFrame(*title2), frames},
                                           {titleFrame(*title10000), std::max(1, frames / 30)},
                                           {titleFrame(*shortTitle), frames},
                                           {titleFrame(*longTitle), std::max(1, frames / 100)}});
    // The last record is stored before the folder goes, and every store must have worked.
    writer->Wait();
    const std::optional<save::SaveWriteFailure> writeFailure = writer->TakeFailure();
    writer.reset();
    fs::remove_all(dir);
    if (writeFailure || storeFailures != 0) {
        std::fprintf(stderr, "the save could not be stored\n");
        return 1;
    }
    for (const PlayScene* scene : {&play, &saving, title2.get(), title10000.get(), shortTitle.get(), longTitle.get()})
        if (scene->failures != 0) {
            std::fprintf(stderr, "%ld frames failed\n", scene->failures);
            return 1;
        }

    bench::Figure("play frame", paired.play, "us");
    bench::Figure("lean frame", paired.lean, "us");
    bench::Figure("play frame / lean frame", paired.play / paired.lean, "x");
    bench::Figure("save-key frame", best[0], "us");
    bench::Figure("save-key frame / play frame", best[0] / paired.play, "x");
    bench::Figure("save-key frame - play frame", best[0] - paired.play, "us");
    bench::Figure("save store (writer thread)", best[1], "us");
    bench::Figure("title frame, 2 files", best[2], "us");
    bench::Figure("title frame, 10000 files", best[3], "us");
    bench::Figure("title 10000 / title 2", best[3] / best[2], "x");
    bench::Figure("title frame, 5-byte title", best[4], "us");
    bench::Figure("title frame, 1 MiB title", best[5], "us");
    bench::Figure("title 1 MiB / title 5 bytes", best[5] / best[4], "x");
    return 0;
}
