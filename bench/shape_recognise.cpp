// Cost of recognising one released stroke: ShapeRecognise scoring the
// stroke as all six shapes (the spiral's ray test runs 16 rays over the
// smoothed points, twice when the outward pass fails), with an empty spell
// map so that no script runs. Generated strokes of 200, 2,000 and 10,000
// points: a circle, a spiral of 2.5 turns, a pentagram, a scribble (a dense
// tangle) and a closed zigzag. Logic only: no window needed.
#include "controllers/shapes/shape_registry.h"

#include "core/math_constants.h"
#include "tests/controllers/stroke_fixtures.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

using namespace strokes;


// Each kind of stroke with about n points.
const std::function<std::vector<Vec2>(int)> kStrokes[] = {
    [](int n) { return Circle(n, 4.0f); },
    [](int n) { return Spiral(2.5f, 2.0f, kPiF * 2.0f * 2.5f * 2.5f / static_cast<float>(n), false, false); },
    [](int n) { return Pentagram(5.0f, {}, 2, 9.5106f * 5.0f / static_cast<float>(n)); },
    [](int n) { return Tangle(n, 3.0f); },
    [](int n) {
        return Polygon({{0, 0}, {6, 1}, {0, 2}, {6, 3}, {0, 4}, {6, 5}}, 38.6f / static_cast<float>(n));
    },
};
const char* const kNames[] = {"circle", "spiral", "star", "scribble", "zigzag"};

void BM_ShapeRecognise(benchmark::State& state) {
    CKestWorld world;
    CShape stroke;
    stroke.points = kStrokes[state.range(0)](static_cast<int>(state.range(1)));
    const SpellMap none;
    for (auto _ : state) benchmark::DoNotOptimize(ShapeRecognise(stroke, world, none));
    state.SetLabel(kNames[state.range(0)]);
    state.counters["points"] = static_cast<double>(stroke.points.size());
}

BENCHMARK(BM_ShapeRecognise)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {200, 2000, 10000}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
