// One frame of the scene draw at 800x600 through the game's camera: a ground
// grid of 32,768 triangles (128 by 128 cells of heights in a display list,
// standing in for the terrain), 50 animated figures, one shadow-casting
// point light and the ambient term, outlines and highlights on, and 200 lit
// billboards. The figures' animation step and the renderer's update are part
// of each frame, which ends with glFinish. Measured with shadows on and off,
// and the blended pass alone (the billboards and the light, no renderables).
// Needs a GL window: run it under scripts/headless.sh with LP_NUM_THREADS=2.
#include "bench/figure_fixture.h"
#include "render/frame_clear.h"
#include "render/texture_manager.h"
#include "scene/placed_model.h"
#include "scene/scene_renderer.h"
#include "shell/camera.h"
#include "terrain/ground_grid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using benchfigure::Figure;
using benchfigure::kFigures;
using benchfigure::kFrameStep;

constexpr int kBillboards = 200;

// Rolling hills a few units high.
float Hills(float x, float y) { return 0.6f * std::sin(x * 0.35f) * std::cos(y * 0.3f) + 0.2f * std::sin(x * 1.1f + y); }

struct BenchScene {
    explicit BenchScene(bool withRenderables) : ground(128, 0.5f, Hills) {
        renderer.lightManager.SetAmbient(ColorRGBA(0.3f, 0.3f, 0.35f), 0.0f);
        light.position = {-6.0f, -8.0f, 10.0f};
        renderer.lightManager.Add(&light);
        if (withRenderables) {
            renderer.AddRenderable(&ground);
            for (int i = 0; i < kFigures; ++i) {
                auto f = std::make_unique<CPlacedModel>();
                Figure()->Attach(f.get());
                const float x = -9.0f + 2.0f * static_cast<float>(i % 10);
                const float y = -4.0f + 2.0f * static_cast<float>(i / 10);
                f->Place({x, y, Hills(x, y)}, 0.4f * static_cast<float>(i));
                benchfigure::StartBlend(*f);
                f->SetAnimationTime(0, static_cast<float>(i) / kFigures, true);
                renderer.AddRenderable(f.get());
                figures.push_back(std::move(f));
            }
        }
        CTexture* puff = GetTexture("Data/textures/splat_round.tga");
        for (int i = 0; i < kBillboards; ++i) {
            auto q = std::make_unique<CBlendedRenderable>();
            const float a = static_cast<float>(i) * 2.399963f; // the golden angle
            const float r = 1.0f + 0.06f * static_cast<float>(i);
            q->position = {r * std::cos(a), r * std::sin(a) * 0.6f, 1.5f + 0.01f * static_cast<float>(i)};
            q->halfWidth = q->halfHeight = 0.4f;
            q->texture = puff;
            q->diffuse.Set(1.0f, 0.9f, 0.7f, 0.6f);
            q->emission.Set(0.1f, 0.05f, 0.0f, 1.0f);
            renderer.AddBlended(q.get());
            quads.push_back(std::move(q));
        }
        camera.eye = {0.0f, -22.0f, 12.0f};
        camera.target = {0.0f, 0.0f, 0.0f};
        camera.targetAbsolute = 1;
        camera.up = {0.0f, 0.0f, 1.0f};
    }

    void Frame() {
        for (auto& f : figures) f->Update(kFrameStep);
        renderer.Update(kFrameStep);
        ClearFrameBuffers();
        camera.Apply();
        renderer.SetView(camera.ViewMatrix(), camera.ProjectionMatrix());
        renderer.Draw();
        glFinish();
    }

    // Declared first, destroyed last: the members leave it as they go.
    SceneRenderer renderer;
    CGroundGrid ground;
    CLight light;
    std::vector<std::unique_ptr<CPlacedModel>> figures;
    std::vector<std::unique_ptr<CBlendedRenderable>> quads;
    CCamera3D camera;
};

void Run(benchmark::State& state, bool withRenderables, bool shadows) {
    if (!Figure()) {
        state.SkipWithError("no GL window or figure (run under scripts/headless.sh)");
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    BenchScene scene(withRenderables);
    scene.renderer.shadowsEnabled = shadows;
    scene.Frame(); // compiles the ground's list, makes the highlight map
    for (auto _ : state) scene.Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SceneFrameWithShadows(benchmark::State& state) { Run(state, true, true); }
void BM_SceneFrameWithoutShadows(benchmark::State& state) { Run(state, true, false); }
void BM_BlendedPassAlone(benchmark::State& state) { Run(state, false, true); }

} // namespace

BENCHMARK(BM_SceneFrameWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneFrameWithoutShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlendedPassAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
