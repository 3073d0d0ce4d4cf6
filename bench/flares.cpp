// Cost of flares on one core. Flares are never removed, and each keeps a
// light that the light sprites update every frame and the scene weighs
// whenever it picks the lights of a lit object. Here 200 flares, thrown by
// the flare skill over a flat 64 by 64 level and landed, lie among 50 lit
// objects; each benchmark is one frame (1/60 s) of one part of their cost:
//
//   BM_FlareSteps      the collision step, in which every flare steps (its
//                      friction, spin and light position) and the landed
//                      flares touching each other are separated;
//   BM_LightSprites    the light sprites' update, every flare's emitter
//                      placing its light;
//   BM_LightSelection  the light selection of the 50 lit objects, each
//                      weighing all 200 flare lights and keeping the 8
//                      strongest;
//   BM_FlareFrame      the three together; BM_EmptyFrame the same frame
//                      with no flare, for the flares' share.
//
// The lit objects are the points the scene would light them at: the
// selection works on their point and radius only. The light selection
// issues GL calls and the flare model loads through the bundled models, so
// it runs under scripts/headless.sh.
#include "bench/bench_globals.h"
#include "controllers/skills/internal/flare_skill.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "world/kest_world.h"
#include "tests/common/source_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using benchglobals::SetFolder;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFlares = 200;
constexpr int kLitObjects = 50;
constexpr float kSide = 64.0f;

bool Ready() {
    static const bool ready = [] {
        SetMessageBoxLogMode(true);
        WindowRequest request;
        request.title = "flares benchmark";
        if (!PlatformCreateWindow(request, nullptr)) return false;
        const std::string data = SourcePath("Data/");
        SetFolder("path_model", data + "models/");
        SetFolder("path_texture", data + "textures/");
        for (const char* name : {"col_time", "update_time"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        if (GlobalVars().GetType("debug_flares") == 0) AddGlobalVar("debug_flares", GVT_INT, false);
        // The thrower's sensors read it.
        if (GlobalVars().GetType("ch_int_detect_range") == 0) AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        return true;
    }();
    return ready;
}

float Spread(int range) { return static_cast<float>(KestRand() % (range * 100)) * 0.01f; }

// The level, its lit objects and, unless empty, 200 flares thrown from
// random points toward random points and stepped until all are down.
struct FlareField {
    explicit FlareField(bool withFlares) {
        KestSeedRandom(5);
        world.NewLevel(static_cast<int>(kSide), static_cast<int>(kSide));
        for (int i = 0; i < kLitObjects; ++i) litObjects.push_back({4.0f + Spread(56), 4.0f + Spread(56), 20.5f});
        if (withFlares) Throw();
        // The lights join the scene at the light sprites' first update.
        world.LightSprites().Update(kStep);
    }
    void Throw() {
        auto* desc = dynamic_cast<CFlareSkillDesc*>(FindSkillDesc("flare"));
        auto* thrower = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (!desc || !thrower) return;
        desc->flareRadius = 8.0f;
        desc->flareHeight = 6.0f;
        desc->flareSoftness = 2.0f;
        desc->flareModel = "flare";
        desc->flareDemon = 0;
        for (const char* name : {"health", "res"}) {
            CStat& stat = thrower->Attributes().Insert(name);
            stat.base = 1e6;
            stat.dirty = true;
        }
        std::unique_ptr<CSkill> skill(desc->CreateSkill(thrower));
        for (int i = 0; i < kFlares; ++i) {
            thrower->SetPosition(2.0f + Spread(60), 2.0f + Spread(60));
            thrower->Profile().aimPoint = {2.0f + Spread(60), 2.0f + Spread(60)};
            skill->Activate();
            skill->Deactivate();
        }
        skill.reset();
        world.DeleteObject(thrower);
        for (int i = 0; i < 120; ++i) world.CollisionWorld().Update(kStep);
        TObjectList* list = world.GetTypeList(kFlareClassId);
        flares = list ? list->Count() : 0;
        for (int i = 0; i < flares; ++i) landed += list->As<CFlare>(i)->InFlight() ? 0 : 1;
    }
    void SelectLights() const {
        for (const Vec3& p : litObjects) world.Scene().lightManager.SelectLights(p, 1.0f);
    }

    CKestWorld world;
    std::vector<Vec3> litObjects;
    int flares = 0;
    int landed = 0;
};

template <typename Step>
void RunFrames(benchmark::State& state, bool withFlares, Step step) {
    if (!Ready()) {
        state.SkipWithError("no GL window");
        return;
    }
    FlareField field(withFlares);
    if (withFlares && field.landed != kFlares) {
        state.SkipWithError("the flares did not all land");
        return;
    }
    for (auto _ : state) step(field);
    state.counters["flares"] = field.flares;
    state.counters["lights"] = field.world.Scene().lightManager.Count();
}

void BM_FlareSteps(benchmark::State& state) {
    RunFrames(state, true, [](FlareField& f) { f.world.CollisionWorld().Update(kStep); });
}

void BM_LightSprites(benchmark::State& state) {
    RunFrames(state, true, [](FlareField& f) { f.world.LightSprites().Update(kStep); });
}

void BM_LightSelection(benchmark::State& state) {
    RunFrames(state, true, [](FlareField& f) { f.SelectLights(); });
}

void Frame(FlareField& f) {
    f.world.CollisionWorld().Update(kStep);
    f.world.LightSprites().Update(kStep);
    f.SelectLights();
}

void BM_FlareFrame(benchmark::State& state) { RunFrames(state, true, Frame); }
void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, false, Frame); }

} // namespace

BENCHMARK(BM_FlareSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightSelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlareFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
