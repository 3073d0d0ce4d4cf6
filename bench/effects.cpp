// Cost of the effect objects on one core: an explosion of radius 10 growing
// over 1 s, and a vortex of radius 8, each among 100 loose bodies on a flat
// 64 by 64 level. The time is one collision step of the world (1/60 s):
// the touches (push, swirl, lift, the vortex's wisps), the effect's own
// step (growth, particles and light; pulses with their swirl and burst)
// and the bodies' steps. Particles are made as the game makes them but
// never drawn. The bundled particle descriptions and the vortex's paint
// swirl need a GL window: run it under scripts/headless.sh.
//
// When the explosion has gone (after its 1 s) or the bodies have flown,
// the bodies are put back in their grid and a new effect is made, outside
// the timing.
#include "bench/bench_globals.h"
#include "objects/effects/explosion.h"
#include "objects/effects/vortex.h"

#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using benchglobals::SetFolder;

constexpr int kBodies = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kCentre = 32.0f;

bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        WindowRequest request;
        request.title = "effects benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        const std::string data = SourcePath("Data/");
        SetFolder("path_particle", data + "particles/");
        SetFolder("path_texture", data + "textures/");
        for (const char* name : {"col_time", "update_time"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        return true;
    }();
    return ready;
}

// 100 loose bodies of mass 3 in a 10 by 10 grid 1.4 apart about the centre.
struct Field {
    Field() {
        KestSeedRandom(3);
        world.NewLevel(64, 64);
        for (int i = 0; i < kBodies; ++i) {
            auto body = std::make_unique<CWorldObject>();
            body->MakeCircle(0.0f, 0.0f, 0.3f);
            body->MakeRigidBody();
            body->SetMass(3.0f);
            body->deleteWhenRemoved = false;
            world.CollisionWorld().Add(body->shape);
            bodies.push_back(std::move(body));
        }
        Reset();
    }
    void Reset() {
        for (int i = 0; i < kBodies; ++i) {
            CWorldObject& b = *bodies[static_cast<std::size_t>(i)];
            const float x = kCentre + 1.4f * static_cast<float>(i % 10 - 5);
            const float y = kCentre + 1.4f * static_cast<float>(i / 10 - 5);
            b.SetPosition(x, y);
            b.SetZ(world.GroundHeight(x, y));
            b.Body()->velocity = {0.0f, 0.0f};
            b.Body()->verticalVelocity = 0.0f;
        }
        world.ParticleSystem().DeleteAllParticles();
        world.EditTerrain().ClearPendingPaint();
    }

    CKestWorld world;
    std::vector<std::unique_ptr<CWorldObject>> bodies;
};

void BM_Explosion(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window");
        return;
    }
    Field field;
    CKestWorld& world = field.world;
    int blasts = 0;
    for (auto _ : state) {
        if (world.GetTypeList(kExplosionClassId)->Count() == 0) {
            state.PauseTiming();
            field.Reset();
            auto* e = dynamic_cast<CExplosion*>(world.CreateObject(kExplosionClassId));
            e->SetPosition(kCentre, kCentre);
            e->maxRadius = 10.0f;
            e->duration = 1.0f;
            e->damage = 5.0f;
            ++blasts;
            state.ResumeTiming();
        }
        world.CollisionWorld().Update(kStep);
    }
    state.counters["blasts"] = blasts;
    state.counters["particles"] = static_cast<double>(world.ParticleSystem().Particles().Count());
}

void BM_Vortex(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no GL window");
        return;
    }
    Field field;
    CKestWorld& world = field.world;
    int steps = 0;
    for (auto _ : state) {
        // Every 2 s the bodies go back and a fresh vortex starts.
        if (steps++ % 120 == 0) {
            state.PauseTiming();
            for (int i = world.GetTypeList(kVortexClassId)->Count(); i > 0; --i)
                world.GetTypeList(kVortexClassId)->As<CVortex>(0)->Kill();
            world.CollisionWorld().Update(0.0f);
            field.Reset();
            auto* v = dynamic_cast<CVortex*>(world.CreateObject(kVortexClassId));
            v->SetPosition(kCentre, kCentre);
            v->SetRadius(8.0f);
            v->radialStrength = 0.5f;
            v->swirlStrength = 1.5f;
            v->lift = 15.0f;
            v->balance = 1.0f;
            v->life = 10.0f;
            v->fadeTime = 8.0f;
            state.ResumeTiming();
        }
        world.CollisionWorld().Update(kStep);
    }
    state.counters["particles"] = static_cast<double>(world.ParticleSystem().Particles().Count());
}

} // namespace

BENCHMARK(BM_Explosion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vortex)->Unit(benchmark::kMicrosecond);
