// Cost of the overlay around the player and the paint brush (the stroke
// renderer) as the demo walk draws it: the bundled figure walking, the
// grasper in its hand, seen by the game's mirrored camera from where it
// follows the hero, the glow's colour and pulse of play (the pulse stepped
// a 60 Hz frame at a time, so the run goes through every size of the glow).
// The frame is cleared outside the timing; a frame's time ends when the GL
// driver has drawn what the overlay asked for, and counts its threads' work:
// on the software renderer most of it is filling the glow's pixels. A
// second case draws the glow by the program for any sprite, to compare.
// Run it under scripts/headless.sh.
#include "effects/stroke_renderer.h"

#include "effects/internal/glow_plainly.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/gl_extensions.h"
#include "shell/screen.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The camera, the brush's and the body's placement of a frame of the demo
// walk (column-major, as GL keeps them).
constexpr float kProjection[16] = {-1.81066012f, 0, 0, 0, 0, 2.41421366f, 0, 0,
                                   0, 0, -0.999997973f, -1, 0, 0, -1.99999797f, 0};
constexpr float kModelview[16] = {-1, 0, 0, 0, 0, -0.920504749f, 0.390731484f, 0,
                                  0, 0.390731484f, 0.920504749f, 0, 24.4833031f, 14.8383007f, -42.2256012f, 1};
constexpr float kBrushPlace[16] = {-0.973808289f, 0.227370664f, 0, 0, -0.227364436f, -0.973781645f, -0.00739579741f, 0,
                                   -0.00168159616f, -0.00720208697f, 0.999972641f, 0, 24.533123f, 22.3469276f,
                                   20.3330002f, 1};
constexpr float kBodyPlace[16] = {0.999995112f, -0.00312214973f, 0, 0, 0.00312214973f, 0.999995112f, 0, 0,
                                  0, 0, 1, 0, 24.4833031f, 23.449955f, 20, 1};

// A model placed by a fixed world matrix.
class PlacedModel : public CModelInstance {
public:
    explicit PlacedModel(const float* place) : m_place(place) {}
    const float* ComputeWorldMatrix(float*) override { return m_place; }

private:
    const float* m_place;
};

CModelDesc* ReadModel(const char* path, const char* name) {
    auto desc = std::make_unique<CModelDesc>();
    std::ifstream in(path, std::ios::binary);
    desc->name = name;
    if (!desc->Read(in)) return nullptr;
    return desc.release(); // kept for the run
}

// The window (with the GL extensions the game's window loads) in the source
// folder, so the textures load; false without one.
bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        if (chdir(SourceDir()) != 0) return false;
        WindowRequest request;
        request.title = "stroke overlay benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        LoadGLExtensions();
        InitScreenLock();
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        return true;
    }();
    return ready;
}

// This thread's processor time, in milliseconds.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The state the scene draw leaves its overlays, the walk's camera, the
// frame cleared to the grass's green.
void StartFrame() {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(kProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(kModelview);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glStencilMask(~0u);
    glClearColor(0.3f, 0.45f, 0.2f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The overlay's frames, the glow drawn plainly (by the program for any
// sprite) or as the game does; counters: the game thread's processor time a
// frame (the rest of the time is the driver's rasterising threads).
void StrokeOverlayWalk(benchmark::State& state, bool plainGlow) {
    if (!Ready()) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    static CModelDesc* figure = ReadModel("Data/models/figure.dam", "figure");
    static CModelDesc* grasper = ReadModel("Data/models/grasper.dam", "grasper");
    if (!figure || !grasper) {
        state.SkipWithError("the bundled figure or grasper does not read");
        return;
    }
    PlacedModel body(kBodyPlace), brush(kBrushPlace);
    if (!figure->Attach(&body) || !grasper->Attach(&brush)) {
        state.SkipWithError("the models do not attach");
        return;
    }
    body.SetAnimationByName("walk", 1.0f, 0.0f);
    CStrokeRenderer renderer;
    renderer.character = &body;
    renderer.brushModel = &brush;
    renderer.strokeColour.Set(1.0f, 1.0f, 0.75f, 0.04f);
    KestSeedRandom(3);
    DrawGlowPlainly(plainGlow);
    double gameThread = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        body.Update(kFrame);
        renderer.Update(kFrame);
        StartFrame();
        glFinish();
        state.ResumeTiming();
        const double start = ThreadMs();
        renderer.Draw();
        glFinish();
        gameThread += ThreadMs() - start;
        ++frames;
    }
    DrawGlowPlainly(false);
    glStencilMask(~0u);
    state.counters["game_thread_ms"] = gameThread / static_cast<double>(std::max<std::int64_t>(frames, 1));
}

void BM_StrokeOverlayWalk(benchmark::State& state) { StrokeOverlayWalk(state, false); }
void BM_StrokeOverlayWalkPlainGlow(benchmark::State& state) { StrokeOverlayWalk(state, true); }

} // namespace

// The processor time counts every thread of the process: the GL driver's
// rasterising threads fill what the overlay draws.
BENCHMARK(BM_StrokeOverlayWalk)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeOverlayWalkPlainGlow)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
