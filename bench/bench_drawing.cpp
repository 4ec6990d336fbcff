// Cost of one play frame of drawing at scale 1: the view, 30 sprites and the outlined time text,
// reported against the 25 ms a frame may take.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/Screen.h"
#include "platform/text/FontText.h"
#include "state/Engine.h"

namespace {

using namespace lf;

constexpr double FrameBudgetNs = 25e6;

struct Scene {
    std::unique_ptr<platform::TextRenderer> font = platform::MakeFontText();
    state::Engine e;

    Scene() {
        e.io.text = font.get();
        // A 40 x 30 cell map over a 16-tile tileset with a sprite row and a mask row.
        auto tileset = std::make_shared<core::Surface>(32 * 16, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < tileset->Width(); ++x)
                tileset->At(x, y) = y < 32 ? state::RGB(x % 256, y * 4, 90) : ((x + y) % 3 ? 0xFFFFFF : 0);
        e.Display.Tileset = tileset;
        e.Display.MapPicture.Resize(40, 30);
        for (int row = 0; row < 30; ++row)
            for (int column = 0; column < 40; ++column)
                engine::DrawMapTile(e, column, row, static_cast<int16_t>(11 + (row * 7 + column) % 5));
        e.Player.X = 600;
        e.Player.Y = 400;
        e.Player.Sprite = 4;
        // 29 enemies spread over the view and a little beyond: with the player, 30 sprites.
        e.Enemies.WalkerLast = 14;
        e.Enemies.BouncerLast = 13;
        for (int i = 0; i <= e.Enemies.WalkerLast; ++i) {
            e.Enemies.Walkers[i].State = i % 5 == 0 ? lf::state::WalkerState::Stomped : lf::state::WalkerState::Walking;
            e.Enemies.Walkers[i].Facing = static_cast<lf::state::WalkerFacing>(i % 2);
            e.Enemies.Walkers[i].X = static_cast<int16_t>(480 + 17 * i);
            e.Enemies.Walkers[i].Y = static_cast<int16_t>(300 + 13 * i);
        }
        for (int i = 0; i <= e.Enemies.BouncerLast; ++i) {
            e.Enemies.Bouncers[i].Alive = true;
            e.Enemies.Bouncers[i].X = static_cast<int16_t>(700 - 19 * i);
            e.Enemies.Bouncers[i].Y = static_cast<int16_t>(290 + 15 * i);
        }
    }

    void Frame() {
        engine::DrawView(e);
        engine::DrawObjects(e);
        engine::DrawOutlinedText(e, 60, 5, 16, e.Display.Colors[lf::state::ColorRole::Outline],
                                 e.Display.Colors[lf::state::ColorRole::Text], "Time:1234");
    }
};

void BM_PlayFrameDrawing(benchmark::State& state) {
    Scene scene;
    scene.Frame();  // fills the glyph cache, as the first frame of a round does
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.e.Display.ScreenBuffer.Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayFrameDrawing)->Unit(benchmark::kMicrosecond);

// Prints the figure that matters: what share of the frame budget the drawing takes.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::printf("%s: %.1f us per frame = %.4f of the 25 ms budget\n", run.benchmark_name().c_str(), ns / 1000.0,
                        ns / FrameBudgetNs);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
