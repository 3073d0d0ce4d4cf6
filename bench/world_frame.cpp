// The world's frame: a 128 by 128 level of the bundled grass, its ground
// painted in tiles at the game's default terrain detail, held by a game's
// session object, with 200 characters of two enemy factions wearing the
// bundled figure (the first half in pairs within each other's close-combat
// reach, fighting), 2,000 glowing particles a unit above the ground among
// them, 100 entities of a test type that drift and turn, and one
// shadow-casting light, drawn with the game's default graphics settings and
// the game window's GL extensions.
//
// BM_WorldUpdate is CWorldUniverse::Update on one core: the session's own
// update, then the whole CKestWorld::Update (terrain, collision step with
// every character's update, particles, light sprites, the entity pass, the
// overlays, the player's brush, the camera). It should stay well under
// 2 ms. BM_WorldFrame is a steady frame, the update and then
// CKestWorld::Draw at 800x600 ended by glFinish, through a camera held above
// the fighting half; 40 frames a second is 25 ms. It runs twice: for 3 s,
// and for exactly 40 frames (scripts/frame_work.sh busy counts their work). Both need a GL window (the
// figure's and the particles' textures): run under scripts/headless.sh with
// LP_NUM_THREADS=2.
#include "bench/character_fixture.h"
#include "bench/figure_fixture.h"
#include "bench/land_fixture.h"
#include "net/game/world_universe.h"
#include "physics/collision_world.h"
#include "platform/binstream.h"
#include "platform/gl.h"
#include "platform/random.h"
#include "render/frame_clear.h"
#include "scene/light.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "terrain/terrain.h"
#include "world/world_entity.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kCharacters = 200;
constexpr int kParticles = 2000;
constexpr int kEntities = 100;
constexpr float kStep = 1.0f / 60.0f;
// The game's default "gfx_terrain_detail" and its paint tiles' size, as a
// level starts.
constexpr int kTerrainDetail = 4;
constexpr int kPaintTileSize = 256;

// A world entity that drifts in a circle and turns: a little work per
// update, as a projectile or a push circle does.
class DriftingEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000044, 0x0044, 0x00be, {0xbe, 4, 4, 4, 4, 4, 4, 4}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<DriftingEntity>(id); }
    DriftingEntity() { classId = GetClass()->Id(); }
    bool Save(std::ostream& out) const override { return bin::WriteF32(out, angle); }
    bool Load(std::istream& in) override { return bin::ReadF32(in, angle); }
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    void Update(float dt) override {
        angle += dt;
        position = {64.0f + 20.0f * std::cos(angle), 64.0f + 20.0f * std::sin(angle), 0.0f};
    }

    float angle = 0.0f;
    Vec3 position;
};

const TClassRegistrar<DriftingEntity> s_driftingEntity(DriftingEntity::kId);

void SetVar(const char* name, int code) {
    if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, code, false);
}

// The particle description in a fresh folder, the bundled grass and the
// variables the frame reads, once; false without a window or the grass.
bool Ready() {
    static const bool ready = [] {
        if (!benchfigure::Figure()) return false;
        if (!benchland::LoadGrass()) return false;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kest_bench_world_frame";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "bench_spark.qel")
            << "*texture = \"particles_01.tga\"; *tex_right = 0.5; *tex_bottom = 0.5;\n"
            << "*width = 0.3; *height = 0.3; *min_life = 1000; *max_life = 1000; *lit = 0; *additive = 1;\n"
            << "*col_emission = colorRGB( 1.0, 0.70, 0.30 ); *col_diffuse = colorRGB( 1.0, 0.70, 0.30 );\n";
        SetVar("path_particle", GVT_STRING);
        *GetGlobalVarString("path_particle") = folder.string() + "/";
        for (const char* name : {"col_time", "update_time", "maps_time", "part_time", "light_time", "world_time",
                                 "ch_int_detect_range"})
            SetVar(name, GVT_FLOAT);
        // The graphics settings and the pull of the bundled globals: outlines,
        // shadows and highlights on, and gravity pulling down (the engine's
        // own default pulls up: the crowd rose out of view within 300 frames,
        // so later frames drew next to nothing).
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) {
            SetVar(name, GVT_INT);
            *static_cast<std::int32_t*>(GetGlobalVar(name, GVT_INT)) = 1;
        }
        g_PhysicsGravity = -9.81f;
        return true;
    }();
    return ready;
}

struct BusyWorld {
    BusyWorld() : universe(nullptr), world(universe.GetWorld()) {
        KestSeedRandom(1);
        world.NewLevel("bench", 128, 128);
        world.EditTerrain().SetPaintTiles(kTerrainDetail * 255, kTerrainDetail * 255, kPaintTileSize);
        for (int i = 0; i < kCharacters; ++i) {
            CCharacter* c = benchchar::MakeFighter(world, i, 100.0);
            // Pairs 0.8 apart in the first half, the rest 3 apart in a grid.
            const bool fighting = i < kCharacters / 2;
            const int k = i / 2;
            const float x = fighting ? 4.0f + 4.0f * static_cast<float>(k % 10) + static_cast<float>(i % 2) * 0.8f
                                     : 4.0f + 3.0f * static_cast<float>(i % 19);
            const float y = fighting ? 4.0f + 3.0f * static_cast<float>(k / 10)
                                     : 24.0f + 3.0f * static_cast<float>(i / 19 - 5);
            c->SetPosition(x, y);
            c->SetZ(world.GroundHeight(x, y));
            c->PushController(new CController(c));
            benchfigure::Figure()->Attach(&c->Model());
            benchfigure::StartBlend(c->Model());
        }
        for (int i = 0; i < kParticles; ++i) {
            CParticleHandle h = world.MakeParticle("bench_spark");
            if (!h) break;
            const float x = 4.0f + static_cast<float>(i % 50);
            const float y = 4.0f + static_cast<float>(i / 50);
            h->SetPosition({x, y, world.GroundHeight(x, y) + 1.0f});
            h->velocity = {0.0f, 0.0f, 0.01f};
        }
        for (int i = 0; i < kEntities; ++i)
            if (auto* e = static_cast<DriftingEntity*>(world.CreateObject(DriftingEntity::kId)))
                e->angle = static_cast<float>(i) * 0.0628f;
        // The camera over the fighting half, from the south.
        world.Camera().Reset();
        world.Camera().positionMode = CCameraController::kPositionFree;
        world.Camera().lookMode = CCameraController::kLookAbsolute;
        world.Camera().eye.Clear();
        const float ground = world.GroundHeight(24.0f, 14.0f);
        world.Camera().eye.AddKey({24.0f, -10.0f, ground + 20.0f}, 0.0f);
        world.Camera().absoluteLook.Clear();
        world.Camera().absoluteLook.AddKey({24.0f, 14.0f, ground}, 0.0f);
        world.Camera().fieldOfView.Clear();
        world.Camera().fieldOfView.AddKey(45.0f, 0.0f);
        // A sun over the middle of the fighting half, 10 above the ground,
        // casting shadows, as the demo level's light does.
        sun.position = {24.0f, 14.0f, ground + 10.0f};
        sun.diffuse.Set(1.0f, 0.95f, 0.85f, 1.0f);
        world.Scene().lightManager.Add(&sun);
        // The sensors join and the fights start.
        for (int i = 0; i < 30; ++i) universe.Update(kStep);
    }

    CWorldUniverse universe;
    CKestWorld& world;
    CLight sun;
};

void BM_WorldUpdate(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window or land type (run under scripts/headless.sh)");
        return;
    }
    BusyWorld w;
    for (auto _ : state) w.universe.Update(kStep);
    state.counters["characters"] = static_cast<double>(w.world.Characters().size());
    state.counters["particles"] = static_cast<double>(w.world.ParticleSystem().Particles().Count());
    state.counters["entities"] = static_cast<double>(w.world.Entities().size());
}
BENCHMARK(BM_WorldUpdate)->Unit(benchmark::kMicrosecond);

// Steady frames of the busy world as the game makes them: the update, then
// the draw at 800x600 ended by glFinish. The first frames (the paint tiles'
// first painting, the display lists) are made before the timing.
void BM_WorldFrame(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window or land type (run under scripts/headless.sh)");
        return;
    }
    BusyWorld w;
    const auto frame = [&w] {
        w.universe.Update(kStep);
        ClearFrameBuffers();
        w.world.Draw();
        glFinish();
    };
    for (int i = 0; i < 10; ++i) frame();
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    for (auto _ : state) frame();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    // The processor time of all the process's threads (the game's and the
    // renderer's) a frame: the steadier figure on a busy machine.
    const double cpuMs = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) * 1000.0 +
                         static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1.0e6;
    state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["characters"] = static_cast<double>(w.world.Characters().size());
    state.counters["particles"] = static_cast<double>(w.world.ParticleSystem().Particles().Count());
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// The same frames, exactly 40 of them after the 10 unmeasured: the frames
// scripts/frame_work.sh busy counts the GL work of, the same on any machine.
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace
