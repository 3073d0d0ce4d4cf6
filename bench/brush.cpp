// Cost of the paint brush on one core: a painting brush with the bundled
// grasper model crossing a 256 x 256 terrain (4 x 4 paint tiles of 256), two
// updates a 60 Hz frame (the hand controls' and the world frame's), the
// cursor jumping 0.5 to 5 units an update in a random direction from the
// seeded random source. The time is the brush's update alone: the queued
// paint is thrown away unpainted between frames (the terrain paints it at
// its own flush), the steam particles are stepped and the stroke restarted
// every two seconds outside the timing, and the paint is kept full (as the
// refill keeps it in play). Each frame's time ends when the GL driver has
// drawn what the updates asked for, and counts its threads' work.
//
// Counters: microseconds per update, decals queued per frame (swirls and
// splats), and the decals the segment walk would queue without its cap of 64
// steps. A second case jumps 20 to 50 units an update (a cursor thrown
// across the ground) to show the cap at work. The swirl captures the paint
// under it and the steam needs its texture, so this needs a GL window: run
// it under scripts/headless.sh.
#include "bench/bench_globals.h"
#include "characters/paint_brush.h"

#include "effects/particle_system.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "shell/gl_extensions.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using benchglobals::SetFolder;

constexpr int kSide = 256;
constexpr int kTileSize = 256;
constexpr int kPaintTile = 4 * 255; // 4 x 4 chunks of 64 cells
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStrokeFrames = 120;
// With the paint full the walk steps 0.25 units.
constexpr float kFullStep = 0.25f;

// The window, the bundled data's folders and the grasper model, once.
bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        WindowRequest request;
        request.title = "brush benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        LoadGLExtensions(); // as the game's window does
        const std::string data = SourcePath("Data/");
        for (const char* folder : {"texture", "particle", "sound", "model"})
            SetFolder((std::string("path_") + folder).c_str(), data + folder + "s/");
        SetFolder("path_var", data + "var/");
        AddGlobalVar("spell_add_point_dist", GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar("spell_add_point_dist", GVT_FLOAT)) = 0.5f;
        ModelLibrary::Request("grasper");
        ModelLibrary::LoadRequested();
        return ModelLibrary::Find("grasper") != nullptr;
    }();
    return ready;
}

float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f; }

// Jumps the cursor by lo..hi units, turning back from the edges.
Vec2 Jump(const Vec2& at, float lo, float hi) {
    const float length = Uniform(lo, hi), angle = Uniform(0.0f, 6.2831853f);
    Vec2 next{at.x + length * std::cos(angle), at.y + length * std::sin(angle)};
    const float edge = static_cast<float>(kSide) - 1.0f;
    if (next.x < 1.0f || next.x > edge) next.x = at.x - length * std::cos(angle);
    if (next.y < 1.0f || next.y > edge) next.y = at.y - length * std::sin(angle);
    next.x = std::clamp(next.x, 1.0f, edge);
    next.y = std::clamp(next.y, 1.0f, edge);
    return next;
}

void BrushPaint(benchmark::State& state, float lo, float hi) {
    if (!Ready()) {
        state.SkipWithError("no GL window or grasper model (run under scripts/headless.sh)");
        return;
    }
    KestSeedRandom(1);
    CKestWorld world;
    world.NewLevel(kSide, kSide);
    world.EditTerrain().SetPaintTiles(kPaintTile, kPaintTile, kTileSize);
    world.EditTerrain().BuildChunks();
    CPaintBrush brush;
    if (!ModelLibrary::Find("grasper")->Attach(&brush.grasper)) {
        state.SkipWithError("the grasper model does not attach");
        return;
    }
    brush.grasper.paintLevel = brush.grasper.paintMax;
    Vec2 cursor{128.0f, 128.0f};
    brush.SetTarget(cursor.x, cursor.y);
    brush.Queue(HandCommand::Push, new CPaintingPose(), 8.0f);
    for (int i = 0; i < 60 && !brush.Commands().empty(); ++i) brush.Update(kFrame, world);
    if (brush.CurrentPoseName() != "painting") {
        state.SkipWithError("the brush did not start painting");
        return;
    }
    world.EditTerrain().ClearPendingPaint();

    std::int64_t frames = 0, decals = 0, uncapped = 0;
    for (auto _ : state) {
        for (int update = 0; update < 2; ++update) {
            const Vec2 next = Jump(cursor, lo, hi);
            const float length = std::hypot(next.x - cursor.x, next.y - cursor.y);
            // Along the segment, the three at the target and the swirl.
            uncapped += static_cast<std::int64_t>(std::ceil(length / kFullStep)) + 4;
            cursor = next;
            brush.SetTarget(cursor.x, cursor.y);
            brush.grasper.paintLevel = brush.grasper.paintMax;
            brush.Update(kFrame, world);
        }
        // The drawing the updates asked for is done within the frame's time.
        glFinish();
        state.PauseTiming();
        ++frames;
        decals += static_cast<std::int64_t>(world.Terrain().PendingPaint().size());
        world.EditTerrain().ClearPendingPaint();
        world.ParticleSystem().Update(kFrame);
        if (frames % kStrokeFrames == 0) brush.stroke.ClearPoints();
        state.ResumeTiming();
    }
    const double f = static_cast<double>(std::max<std::int64_t>(frames, 1));
    // Seconds per update (CPU time), shown with its SI prefix.
    state.counters["s/update"] = benchmark::Counter(2.0 * f, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["decals/frame"] = static_cast<double>(decals) / f;
    state.counters["uncapped/frame"] = static_cast<double>(uncapped) / f;
    brush.ClearPoses();
}

void BM_BrushPaint(benchmark::State& state) { BrushPaint(state, 0.5f, 5.0f); }
void BM_BrushPaintLongJumps(benchmark::State& state) { BrushPaint(state, 20.0f, 50.0f); }

// The swirl's capture of the paint under it alone, as each painting update
// makes one (radius 1.35 to 1.575: a 256 x 256 capture), to set apart from
// the update's own work. Ends with glFinish, as the capture's copies wait
// for the drawing before them.
void BM_SwirlCapture(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window or grasper model (run under scripts/headless.sh)");
        return;
    }
    KestSeedRandom(1);
    CTerrain terrain;
    terrain.MakeFlat(kSide, kSide, 1.0f, 1.0f, nullptr, 10000.0f);
    terrain.SetPaintTiles(kPaintTile, kPaintTile, kTileSize);
    terrain.BuildChunks();
    std::unique_ptr<CPaintSwirl> swirl;
    for (auto _ : state) {
        state.PauseTiming(); // the last swirl and its texture go
        swirl = std::make_unique<CPaintSwirl>();
        swirl->centre = {Uniform(8.0f, 248.0f), Uniform(8.0f, 248.0f)};
        swirl->radius = Uniform(1.35f, 1.575f);
        state.ResumeTiming();
        swirl->CaptureFromTerrain(terrain);
        glFinish();
    }
}

} // namespace

// The processor time counts every thread of the process: the GL driver's
// rasterising threads draw what the brush asks for.
BENCHMARK(BM_BrushPaint)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushPaintLongJumps)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwirlCapture)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
