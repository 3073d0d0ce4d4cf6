// Cost of one water flow step on square terrains of 128, 256 and 512 cells a
// side: a lake filling a basin over a quarter of the grid (its bed 2000 raw
// below the land around it), its shore active, the rest dry and idle. The
// step runs at most once a frame, about 40 times a second; the 256 case is
// to stay under 1 ms on one core. No window needed.
#include "platform/random.h"
#include "terrain/terrain.h"

#include <benchmark/benchmark.h>

namespace {

// A terrain of side × side 1.0 cells: ground 6000 raw, a basin of 4000 in
// the middle quarter, flooded to world 10 (5000 raw), and a few steps run
// so that the shore is active and the water is moving.
CTerrain* Lake(int side) {
    auto* t = new CTerrain;
    t->Resize(side, side, 1.0f, 1.0f);
    const int lo = side / 4;
    const int hi = lo + side / 2;
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const bool basin = col >= lo && col < hi && row >= lo && row < hi;
            t->SetGround(col, row, basin ? 4000.0f : 6000.0f);
        }
    t->SetWaterLevel(10.0f);
    // A wave across the lake keeps every lake cell working.
    for (int row = lo; row < hi; ++row) t->AddWater(lo, row, 400.0f);
    KestSeedRandom(1);
    for (int i = 0; i < 10; ++i) t->FlowWater();
    return t;
}

void BM_FlowWater(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    CTerrain* t = Lake(side);
    for (auto _ : state) {
        t->FlowWater();
        benchmark::DoNotOptimize(t->WaterDepthLayer().data());
    }
    state.counters["cells"] = static_cast<double>(side) * side;
    delete t;
}
BENCHMARK(BM_FlowWater)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
