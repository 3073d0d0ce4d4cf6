// Cost of the behaviour controllers' aiming on one core: 200 characters of
// two enemy factions on a 64 by 64 level, every one calling
// FindNearestFactionTarget once a frame as the pusher and range controllers
// do; the first half stand in pairs within each other's close-combat reach
// and fight, the rest stand apart.
//
// Two cases: the 200 look-ups of one frame alone (what the target is for,
// under 0.5 ms), and one whole collision step of the same world with the
// look-ups (the characters' updates, close combat's sensors and strikes, the
// world's broad phase).
#include "character_fixture.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCharacters = 200;
constexpr float kStep = 1.0f / 60.0f;

using benchchar::LocalRegistry;

struct FightingWorld {
    FightingWorld() {
        SetMessageBoxLogMode(true);
        for (const char* name : {"col_time", "update_time"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        registry.RegisterContext(&world);
        world.NewLevel(64, 64);
        for (int i = 0; i < kCharacters; ++i) {
            CCharacter* c = benchchar::MakeFighter(world, i, 100.0);
            const bool red = i % 2 == 0;
            // Pairs 0.8 apart in the first half, the rest 3 apart in a grid.
            const int k = i / 2;
            const float x = i < kCharacters / 2 ? 4.0f + 4.0f * static_cast<float>(k % 10) + (red ? 0.0f : 0.8f)
                                                : 4.0f + 3.0f * static_cast<float>(i % 19);
            const float y = i < kCharacters / 2 ? 4.0f + 3.0f * static_cast<float>(k / 10)
                                                : 24.0f + 3.0f * static_cast<float>(i / 19 - 5);
            c->SetPosition(x, y);
            c->SetZ(world.GroundHeight(x, y));
            c->PushController(new CController(c));
            characters.push_back(c);
        }
        for (int i = 0; i < 30; ++i) world.CollisionWorld().Update(kStep); // the sensors join and start looking
    }

    // Every character's look-up of the nearest enemy; how many found one.
    int LookUps() {
        int found = 0;
        for (CCharacter* c : characters)
            found += c->Controllers().back()->FindNearestFactionTarget(c->CombatSensor().enemyMask, c) != nullptr;
        return found;
    }

    LocalRegistry registry;
    CKestWorld world;
    std::vector<CCharacter*> characters;
};

void BM_NearestEnemyOfEveryCharacter(benchmark::State& state) {
    FightingWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(w.LookUps());
}
BENCHMARK(BM_NearestEnemyOfEveryCharacter)->Unit(benchmark::kMicrosecond);

void BM_StepWithLookUpsAndCloseCombat(benchmark::State& state) {
    FightingWorld w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.LookUps());
        w.world.CollisionWorld().Update(kStep);
        // What the strikes made goes at the world's entity pass.
        while (!w.world.Entities().empty()) w.world.DeleteEntity(w.world.Entities().back());
    }
}
BENCHMARK(BM_StepWithLookUpsAndCloseCombat)->Unit(benchmark::kMicrosecond);

} // namespace
