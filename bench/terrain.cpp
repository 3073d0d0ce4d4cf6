// Cost of the terrain's ground: a 512 x 512 terrain of 1.0 cells under the
// bundled grass at terrain detail 8 (8 x 8 chunks of 64, 15 x 15 quads each,
// 28,800 triangles). Three cases: the first textured draw, which paints
// every tile from its splats and builds every mesh (a level-load cost); the
// rebuild of one invalidated chunk (after a cell's splats change); and one
// frame of the visibility marks and the ground draw under the game's camera,
// lit by one light and the ambient term. Each ends with glFinish. Needs a GL
// window: run it under scripts/headless.sh, with LP_NUM_THREADS=2 for a
// modest machine.
#include "bench/land_fixture.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "render/render_state.h"
#include "scene/light.h"
#include "scene/light_manager.h"
#include "scene/view_volume.h"
#include "shell/camera.h"
#include "shell/gl_extensions.h"
#include "shell/screen.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/terrain.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kSide = 512;
constexpr int kDetail = 8;
constexpr int kTileSize = 256;

// The window, the bundled land types and the terrain, made once in the
// source folder so the data loads.
CTerrain* Ground() {
    static CTerrain* terrain = []() -> CTerrain* {
        SetMessageBoxLogMode(true);
        if (chdir(SourceDir()) != 0) return nullptr;
        WindowRequest request;
        request.title = "terrain benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return nullptr;
        LoadGLExtensions(); // as the game's window does
        InitScreenLock();
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        CLandType* grass = benchland::LoadGrass();
        KestSeedRandom(1);
        auto* t = new CTerrain;
        t->MakeFlat(kSide, kSide, 1.0f, 1.0f, grass, 10000.0f);
        t->SetPaintTiles(kDetail * 255, kDetail * 255, kTileSize);
        return t;
    }();
    return terrain;
}

// The game's view of the ground: from above one edge, looking in.
void ApplyCamera() {
    CCamera3D camera;
    camera.eye = {256.0f, -20.0f, 60.0f};
    camera.target = {256.0f, 120.0f, 20.0f};
    camera.targetAbsolute = 1;
    camera.up = {0.0f, 0.0f, 1.0f};
    camera.fov = 45.0;
    camera.farClip = 2000.0;
    camera.Apply();
}

void BuildView(CConvexVolume& volume) {
    Matrix4 projection, view;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    BuildViewVolume(volume, MultiplyMatrix4(projection, view));
}

void BM_FirstTexturedDraw(benchmark::State& state) {
    CTerrain* t = Ground();
    if (!t) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    CRenderState textured;
    for (auto _ : state) {
        state.PauseTiming();
        t->SetPaintTiles(kDetail * 255, kDetail * 255, kTileSize); // fresh chunks, none built
        t->MarkVisibleChunks(PlaneSet{});
        glFinish();
        state.ResumeTiming();
        t->DrawGround(textured);
        glFinish();
    }
    int triangles = 0;
    for (const auto& chunk : t->Chunks()) triangles += static_cast<int>(chunk->indices.size() / 3);
    state.counters["chunks"] = static_cast<double>(t->Chunks().size());
    state.counters["triangles"] = triangles;
}

void BM_RebuildOneChunk(benchmark::State& state) {
    CTerrain* t = Ground();
    if (!t) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    t->BuildChunks();
    // A cell in the middle of chunk (3, 4): its splats stay inside that chunk.
    const int cell = (3 * 64 + 32) + (4 * 64 + 32) * kSide;
    for (auto _ : state) {
        t->GenerateCellSplats(cell);
        t->BuildChunks();
        glFinish();
    }
}

void BM_FrameMarksAndGround(benchmark::State& state) {
    CTerrain* t = Ground();
    if (!t) {
        state.SkipWithError("no GL window (run under scripts/headless.sh)");
        return;
    }
    t->BuildChunks();
    CLightManager lights;
    CLight light;
    light.position = {256.0f, 100.0f, 80.0f};
    lights.Add(&light);
    CRenderState textured;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    int visible = 0;
    CConvexVolume view;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ApplyCamera();
        BuildView(view);
        t->MarkVisibleChunks(view);
        t->MarkVisibleCells(view);
        lights.SetLighting(true);
        lights.SelectLights({256.0f, 100.0f, 20.0f}, 400.0f);
        t->DrawGround(textured);
        lights.SetLighting(false);
        PlatformSwapBuffers();
        glFinish();
    }
    for (const auto& chunk : t->Chunks()) visible += chunk->visible ? 1 : 0;
    state.counters["visible_chunks"] = visible;
}

} // namespace

BENCHMARK(BM_FirstTexturedDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RebuildOneChunk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameMarksAndGround)->Unit(benchmark::kMillisecond)->UseRealTime();
