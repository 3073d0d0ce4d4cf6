// Cost of silhouettes for 50 animated figures (the bundled figure, each at
// its own phase of a two-animation blend) standing on a grid under one
// light: the shadow volume of each built anew every frame, as for moving
// characters (silhouette from the light, sides and caps), and the outline
// strokes seen from the eye (soft silhouette and stroke quads). CPU only;
// the figure's textures still need a GL window, so run it under
// scripts/headless.sh. Times are per frame of 50 figures.
#include "bench/figure_fixture.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/silhouette.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace benchfigure;

namespace {

const Vec3 kLight{0.0f, 0.0f, 12.0f};
const Vec3 kEye{0.0f, -30.0f, 14.0f};

struct Crowd {
    std::vector<std::unique_ptr<CModelInstance>> figures;
    std::vector<Vec3> places;
};

// The figures posed at spread phases of the blend, two units apart.
bool MakeCrowd(Crowd& crowd, benchmark::State& state) {
    CModelDesc* figure = Figure();
    if (!figure) {
        state.SkipWithError("no GL window or figure (run under scripts/headless.sh)");
        return false;
    }
    for (int i = 0; i < kFigures; ++i) {
        auto instance = std::make_unique<CModelInstance>();
        figure->Attach(instance.get());
        StartBlend(*instance);
        instance->SetAnimationTime(0, static_cast<float>(i) / kFigures, true);
        instance->Update(kFrameStep);
        crowd.figures.push_back(std::move(instance));
        crowd.places.push_back({2.0f * static_cast<float>(i % 10) - 9.0f, 2.0f * static_cast<float>(i / 10) - 4.0f, 0.0f});
    }
    return true;
}

void BM_ShadowVolumesFiftyFigures(benchmark::State& state) {
    Crowd crowd;
    if (!MakeCrowd(crowd, state)) return;
    std::size_t points = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.figures.size(); ++i) {
            CModelInstance& f = *crowd.figures[i];
            auto record = std::make_unique<ShadowVolumeRecord>();
            record->lightPosition = kLight - crowd.places[i];
            record->instance = &f;
            f.desc->BuildShadowVolume(&f, *record);
            points = record->sides.size() + record->caps.size();
            benchmark::DoNotOptimize(record->sides.data());
        }
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_OutlinesFiftyFigures(benchmark::State& state) {
    Crowd crowd;
    if (!MakeCrowd(crowd, state)) return;
    std::vector<float> facing, weights;
    std::vector<std::uint32_t> edges;
    std::vector<OutlineCorner> corners;
    std::size_t strokes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.figures.size(); ++i) {
            CModelInstance& f = *crowd.figures[i];
            const Vec3 eye = kEye - crowd.places[i];
            weights.clear();
            f.desc->FindSilhouette(&f, eye, facing, edges, weights, kOutlineThreshold);
            BuildOutlineStrokes(f.vertices.positions, f.vertices.normals, edges, weights, eye, f.WorldBoxMin(),
                                f.WorldBoxMax(), corners);
            strokes = corners.size() / 4;
            benchmark::DoNotOptimize(corners.data());
        }
    }
    state.counters["strokes"] = static_cast<double>(strokes);
}

} // namespace

BENCHMARK(BM_ShadowVolumesFiftyFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlinesFiftyFigures)->Unit(benchmark::kMillisecond);
