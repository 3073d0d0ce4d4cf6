// The scene draw's blended pass over a cloud of the bundled particles, as
// the painting walk makes them around the hero: 200 puffs of steam (drawn
// over), 170 sparkles and 60 flames (added), none lit, each 80 to 200
// pixels across in an 800x600 window, on a cleared frame, ending with
// glFinish. The particle sheet's cells are mostly clear, so this is the
// rasteriser's fill of sprites more than anything the game thread does.
// Needs a GL window: run it under scripts/headless.sh with LP_NUM_THREADS=2.
#include "bench/bench_globals.h"
#include "effects/particle_system.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "render/frame_clear.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "shell/camera.h"
#include "shell/screen.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using benchglobals::SetFolder;

bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        WindowRequest request;
        request.title = "particle sprite benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        SetFolder("path_particle", SourcePath("Data/particles/"));
        SetFolder("path_texture", SourcePath("Data/textures/"));
        return true;
    }();
    return ready;
}

void BM_ParticleCloud(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    KestSeedRandom(1);
    SceneRenderer renderer;
    renderer.lightManager.SetAmbient(ColorRGBA(0.3f, 0.3f, 0.35f), 0.0f);
    CParticleSystem particles;
    std::vector<CParticleHandle> handles;
    const struct {
        const char* name;
        int count;
    } kinds[] = {{"steam_01", 200}, {"sparkle_01", 170}, {"fire_01", 60}};
    int i = 0;
    for (const auto& kind : kinds) {
        for (int k = 0; k < kind.count; ++k, ++i) {
            CParticleHandle h = particles.MakeParticle(kind.name);
            if (!h) {
                state.SkipWithError("the bundled particles did not load");
                return;
            }
            const float a = static_cast<float>(i) * 2.399963f; // the golden angle
            const float r = 0.1f * std::sqrt(static_cast<float>(i));
            h->SetPosition({r * std::cos(a), r * std::sin(a), 0.5f + 0.002f * static_cast<float>(i)});
            renderer.AddBlended(h.Particle());
            handles.push_back(h);
        }
    }
    particles.Update(0.3f); // past every fade-in, short of every fade-out
    CCamera3D camera;
    camera.eye = {0.0f, -9.0f, 14.0f};
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.targetAbsolute = 1;
    camera.up = {0.0f, 0.0f, 1.0f};
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    auto frame = [&] {
        ClearFrameBuffers();
        camera.Apply();
        renderer.SetView(camera.ViewMatrix(), camera.ProjectionMatrix());
        renderer.Draw();
        glFinish();
    };
    frame();
    for (auto _ : state) frame();
    state.counters["sprites"] = static_cast<double>(handles.size());
}
BENCHMARK(BM_ParticleCloud)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
