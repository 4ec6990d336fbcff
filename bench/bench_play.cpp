// Cost of one play frame (player, 50 bouncers, 100 walkers, drawing) as a share of the 25 ms
// frame budget, on a small map and on the largest one; the two should cost about the same.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Surface.h"
#include "play/PlayFrame.h"
#include "state/Engine.h"

namespace {

using namespace lf;

class NoKeys : public platform::Keyboard {
public:
    bool Query(int) override { return false; }
    void Inject(int, bool) override {}
    void SetKeyObserver(std::function<void(int, bool)>) override {}
};

class SilentSound : public platform::SoundService {
public:
    std::string Send(const std::string&) override { return "playing"; }
};

// The engine keeps pointers to keys and sound, which live in this same object, so a copied or
// moved PlayBench would still point into the old one.
struct PlayBench {
    state::Engine e;
    NoKeys keys;
    SilentSound sound;
    long failures = 0;

    PlayBench(int columns, int rows) {
        e.io.keyboard = &keys;
        e.io.sound = &sound;
        auto& g = e.Game;
        g.MapLastCol = static_cast<int16_t>(columns - 1);
        g.MapLastRow = rows - 1;
        g.AnimInterval = 4;
        g.MapData = core::MapCells(
            std::vector<int16_t>(static_cast<size_t>(columns) * static_cast<size_t>(rows), state::CellEmpty), columns);
        // Takes the row first and checks no range: in a map 40 columns wide, row 4, column 4 is
        // cell 164.
        auto set = [&](int row, int col, int16_t v) {
            g.MapData[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(col)] = v;
        };
        // A box of walls around an arena of 30 x 20 cells; the player stands on its floor.
        const int top = 4, left = 4, width = 30, height = 20;
        // Both ends are included, so the walls run over columns 4 to 34 and rows 4 to 24. A map
        // needs at least 35 columns and 25 rows to hold them.
        for (int c = left; c <= left + width; ++c) {
            set(top, c, state::CellWall);
            set(top + height, c, state::CellWall);
        }
        for (int r = top; r <= top + height; ++r) {
            set(r, left, state::CellWall);
            set(r, left + width, state::CellWall);
        }
        e.Display.Tileset = std::make_shared<core::Surface>(640, 64);
        e.Display.MapPicture.SetTileset(e.Display.Tileset);
        e.Display.MapPicture.Resize(columns, rows);
        // Reads the walls back from MapData, so it must follow the calls of set. SetTile takes the
        // column first, unlike set.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                e.Display.MapPicture.SetTile(
                    c, r,
                    g.MapData[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] ==
                            state::CellWall
                        ? 12
                        : 11);
        // An inclusive last index: 49 stands for 50 bouncers.
        e.Enemies.BouncerLast = 49;
        for (int i = 0; i < 50; ++i) {
            e.Enemies.Bouncers[i].Alive = true;
            // Two rows of 25: bouncer 0 starts at X 192, Y 192, and bouncer 25 at the same X four
            // cells lower, at Y 320.
            e.Enemies.Bouncers[i].X = static_cast<int16_t>(32 * (left + 2 + i % 25));
            e.Enemies.Bouncers[i].Y = static_cast<int16_t>(32 * (top + 2 + i / 25 * 4));
            // The two speeds repeat every 4 and every 3 bouncers, so 12 different directions occur
            // before a pair comes back.
            e.Enemies.Bouncers[i].SpeedX = static_cast<int16_t>(2 + i % 4);
            e.Enemies.Bouncers[i].SpeedY = static_cast<int16_t>(2 + (i + 1) % 3);
        }
        e.Enemies.WalkerLast = 99;
        for (int i = 0; i < 100; ++i) {
            e.Enemies.Walkers[i].State = lf::state::WalkerState::Walking;
            // Walkers start 8 pixels apart, from X 160 to 952, on row 23, just above the floor.
            // The player starts on that row too, at X 608, among them.
            e.Enemies.Walkers[i].X = static_cast<int16_t>(32 * (left + 1) + 8 * (i % 100));
            e.Enemies.Walkers[i].Y = static_cast<int16_t>(32 * (top + height - 1));
            e.Enemies.Walkers[i].Speed = 1.5f + 0.015f * static_cast<float>(i);
            e.Enemies.Walkers[i].Facing = lf::state::WalkerFacing::Right;
        }
        e.Player.X = static_cast<int16_t>(32 * (left + 15));
        e.Player.Y = static_cast<int16_t>(32 * (top + height - 1));
        e.Loop.Mode = state::GameMode::Play;
        e.Round.TimeLeft = 30000;
    }

    void Frame() {
        try {
            play::PlayFrame(e);
        } catch (const std::exception&) {
            ++failures;  // reported: a failing frame skips its drawing and would flatter the figure
        }
        ++e.Loop.FrameCount;
        // Keep the round going: outcomes and the clock are reset, the motion carries on.
        e.Loop.Mode = state::GameMode::Play;
        if (e.Round.TimeLeft < 100) e.Round.TimeLeft = 30000;
        // Puts every walker back to Walking, so later frames carry the same load of 100 as the
        // first.
        for (int i = 0; i < 100; ++i) e.Enemies.Walkers[i].State = lf::state::WalkerState::Walking;
    }
};

void BM_PlayFrame(benchmark::State& state) {
    // Built before the timed loop, so filling the map, over two million cells at the large size,
    // is not part of the frame time.
    PlayBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.Frame();
        benchmark::DoNotOptimize(bench.e.Display.ScreenBuffer);
    }
    state.counters["failed_frames"] = static_cast<double>(bench.failures);
    // Seconds per frame divided by the 25 ms budget.
    state.counters["budget_share"] =
        benchmark::Counter(0.025, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Arguments are columns, then rows. The arena is identical in both sizes, so a difference in time
// comes from the map around it.
BENCHMARK(BM_PlayFrame)->Args({40, 30})->Args({1023, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
