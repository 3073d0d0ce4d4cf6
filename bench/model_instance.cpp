// Cost of models: the animation step of 50 drawn figures blending two
// animations (walk at full weight, cast fading in), and one standing figure
// drawn from vertex arrays (as while its vertices change) and from its
// display lists (once they stand still), lit and textured at 800x600, each
// frame ending with glFinish. Needs a GL window:
// run it under scripts/headless.sh, with LP_NUM_THREADS=2 for a modest
// machine. Times are per frame.
#include "bench/figure_fixture.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/render_state.h"
#include "scene/light_manager.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/camera.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace benchfigure;

namespace {

void BM_UpdateFiftyBlendedFigures(benchmark::State& state) {
    CModelDesc* figure = Figure();
    if (!figure) {
        state.SkipWithError("no GL window or figure (run under scripts/headless.sh)");
        return;
    }
    std::vector<std::unique_ptr<CModelInstance>> figures;
    for (int i = 0; i < kFigures; ++i) {
        figures.push_back(std::make_unique<CModelInstance>());
        figure->Attach(figures.back().get());
        StartBlend(*figures.back());
        figures.back()->SetAnimationTime(0, static_cast<float>(i) / kFigures, true);
    }
    for (auto _ : state) {
        for (auto& f : figures) {
            f->animateFrames = 2; // drawn every frame
            f->Update(kFrameStep);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}

// One figure (none for the empty frame the others are measured against), lit
// by one light and the ambient term, under the game's camera.
void DrawFrame(benchmark::State& state, bool withFigure, bool still) {
    if (!Figure()) {
        state.SkipWithError("no GL window or figure (run under scripts/headless.sh)");
        return;
    }
    CModelDesc* figure = withFigure ? Figure() : nullptr;
    CModelInstance instance;
    if (figure) figure->Attach(&instance);
    CCamera3D camera;
    camera.eye = {0.0f, -5.0f, 2.0f};
    camera.target = {0.0f, 0.0f, 0.9f};
    camera.targetAbsolute = 1;
    camera.up = {0.0f, 0.0f, 1.0f};
    CLightManager lights;
    CLight light;
    light.position = {-3.0f, -6.0f, 6.0f};
    lights.Add(&light);
    CRenderState renderState;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera.Apply();
        lights.SetLighting(true);
        lights.SelectLights({0.0f, 0.0f, 0.9f}, 1.0f);
        // The renderer's warm-up count: vertices that changed within two
        // updates are drawn from the arrays, still ones from the lists.
        instance.warmupFrames = still ? -1 : 2;
        if (figure) instance.Draw(&renderState);
        lights.SetLighting(false);
        PlatformSwapBuffers();
        glFinish();
    }
    state.counters["lists"] = static_cast<double>(instance.listHolder.listCount);
}

void BM_EmptyFrame(benchmark::State& state) { DrawFrame(state, false, false); }
void BM_DrawFigureFromArrays(benchmark::State& state) { DrawFrame(state, true, false); }
void BM_DrawFigureFromLists(benchmark::State& state) { DrawFrame(state, true, true); }

} // namespace

BENCHMARK(BM_UpdateFiftyBlendedFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DrawFigureFromArrays)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DrawFigureFromLists)->Unit(benchmark::kMicrosecond)->UseRealTime();
