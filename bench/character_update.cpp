// Cost of the characters' update on one core: 200 characters of two enemy
// factions on a 128 by 128 level, stepped through the collision world as the
// game steps them. The first half stand in pairs within each other's
// close-combat reach and fight; the rest stand apart in a grid. Each wears
// the bundled figure, breathing and walking.
//
// Two cases: with the models animated, and with the animation left out (no
// model attached). The counters split each step: update_ms is the per-shape
// update pass (the characters' updates, with their sensors following them),
// col_ms the broad and narrow phase before it, blows the strikes a step.
#include "character_fixture.h"
#include "figure_fixture.h"

#include "characters/character.h"
#include "core/frame_timer.h"
#include "physics/collision_world.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCharacters = 200;
constexpr int kLevelSize = 128;
constexpr float kStep = 1.0f / 60.0f;

using benchchar::LocalRegistry;
using benchchar::Set;

float Timing(const char* name) {
    const auto* value = static_cast<const float*>(GlobalVars().GetGlobalVar(name, GVT_FLOAT));
    return value ? *value : 0.0f;
}

struct Crowd {
    explicit Crowd(CModelDesc* figure) {
        SetMessageBoxLogMode(true);
        g_FrameTimer.Reset(); // the step's timings come from it
        for (const char* name : {"col_time", "update_time", "ch_int_detect_range"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        registry.RegisterContext(&world);
        world.NewLevel(kLevelSize, kLevelSize);
        for (int i = 0; i < kCharacters; ++i) {
            // Nobody falls: the fight goes on for the whole run.
            CCharacter* c = benchchar::MakeFighter(world, i, 1.0e9);
            const bool red = i % 2 == 0;
            Set(*c, "regen", 1.0);
            // Pairs 0.8 apart in the first half, the rest 6 apart in a grid.
            const int k = i / 2;
            const float x = i < kCharacters / 2 ? 4.0f + 6.0f * static_cast<float>(k % 20) + (red ? 0.0f : 0.8f)
                                                : 4.0f + 6.0f * static_cast<float>(i % 20);
            const float y = i < kCharacters / 2 ? 4.0f + 6.0f * static_cast<float>(k / 20)
                                                : 40.0f + 6.0f * static_cast<float>(i / 20);
            c->SetPosition(x, y);
            c->SetZ(world.GroundHeight(x, y));
            c->shape->height = 2.0f;
            if (figure && figure->Attach(&c->Model())) benchfigure::StartBlend(c->Model());
            c->QueuePushControl("do nothing", "", 1);
            characters.push_back(c);
        }
        for (int i = 0; i < 30; ++i) Step(); // the sensors join and start looking
    }

    // One step; answers how many objects the strikes made in it, which go
    // as at the world's entity pass.
    int Step() {
        world.CollisionWorld().Update(kStep);
        const int made = static_cast<int>(world.Entities().size());
        while (!world.Entities().empty()) world.DeleteEntity(world.Entities().back());
        return made;
    }

    LocalRegistry registry;
    CKestWorld world;
    std::vector<CCharacter*> characters;
};

void BM_CharacterStep(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    CModelDesc* figure = animated ? benchfigure::Figure() : nullptr;
    if (animated && !figure) {
        state.SkipWithError("no window for the figure's textures");
        return;
    }
    Crowd crowd(figure);
    double update = 0.0, collision = 0.0, made = 0.0;
    for (auto _ : state) {
        made += crowd.Step();
        update += Timing("update_time");
        collision += Timing("col_time");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = update / n;
    state.counters["col_ms"] = collision / n;
    // An explosion and a push circle a blow: the fighting half's strikes.
    state.counters["blows"] = made / 2.0 / n;
}
BENCHMARK(BM_CharacterStep)->ArgName("animated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
