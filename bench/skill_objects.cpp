// Cost of the skills' objects on one core, among 100 loose bodies on a
// flat 64 by 64 level, as the time of one collision step of the world
// (1/60 s): a doofus skill firing 60 shots a second (its firing, the shots'
// flight, touches and impacts, up to a second of them alive), and ten bomb
// blasts at once (their growth, then their damage and push). Nothing is
// drawn.
//
// The shooter stands in the middle of the bodies, its pointer sweeping
// round it; every 5 s the bodies go back to their grid. The blasts are made
// again, with the bodies put back, outside the timing once all ten have
// gone.
#include "controllers/skills/internal/boom_skill.h"
#include "controllers/skills/internal/doofus_skill.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBodies = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kCentre = 32.0f;

// 100 loose bodies of mass 3 in a 10 by 10 grid 1.4 apart about the centre,
// with room at the centre for the shooter.
struct Field {
    Field() {
        SetMessageBoxLogMode(true);
        KestSeedRandom(3);
        world.NewLevel(64, 64);
        for (int i = 0; i < kBodies; ++i) {
            auto body = std::make_unique<CWorldObject>();
            body->MakeCircle(0.0f, 0.0f, 0.3f);
            body->MakeRigidBody();
            body->SetMass(3.0f);
            body->SetCategoryFlags(kCategoryMatter | kCategoryDamageable); // no receiver: the search runs its course
            body->deleteWhenRemoved = false;
            world.CollisionWorld().Add(body->shape);
            bodies.push_back(std::move(body));
        }
        Reset();
    }
    void Reset() {
        for (int i = 0; i < kBodies; ++i) {
            CWorldObject& b = *bodies[static_cast<std::size_t>(i)];
            const float x = kCentre + 1.4f * (static_cast<float>(i % 10) - 4.5f);
            const float y = kCentre + 1.4f * (static_cast<float>(i / 10) - 4.5f);
            b.SetPosition(x, y);
            b.SetZ(world.GroundHeight(x, y));
            b.Body()->velocity = {0.0f, 0.0f};
        }
    }
    int Count(const ClassId& id) {
        TObjectList* list = world.GetTypeList(id);
        return list ? list->Count() : 0;
    }

    CKestWorld world;
    std::vector<std::unique_ptr<CWorldObject>> bodies;
};

void BM_DoofusSpray(benchmark::State& state) {
    Field field;
    CKestWorld& world = field.world;
    auto* desc = dynamic_cast<CDoofusSkillDesc*>(FindSkillDesc("doofus"));
    auto* shooter = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    if (!desc || !shooter) {
        state.SkipWithError("no doofus skill or character");
        return;
    }
    desc->damage = 1.0f;
    desc->speed = 20.0f;
    desc->rof = 60.0f;
    desc->spread = 0.2f;
    desc->naturalLife = 1.0f;
    // Enough health to stand through the run (a character without any is dead).
    for (const char* name : {"health", "res"}) {
        CStat& stat = shooter->Attributes().Insert(name);
        stat.base = name[0] == 'h' ? 1e6 : 1.0;
        stat.dirty = true;
    }
    shooter->SetPosition(kCentre, kCentre);
    std::unique_ptr<CSkill> skill(desc->CreateSkill(shooter));
    skill->Activate();
    int steps = 0, mostShots = 0;
    for (auto _ : state) {
        if (++steps % 300 == 0) {
            state.PauseTiming();
            field.Reset();
            state.ResumeTiming();
        }
        const float a = 0.05f * static_cast<float>(steps);
        shooter->Profile().aimPoint = {kCentre + 10.0f * std::cos(a), kCentre + 10.0f * std::sin(a)};
        skill->Update(kStep);
        world.CollisionWorld().Update(kStep);
        mostShots = std::max(mostShots, field.Count(kDoofusClassId));
    }
    state.counters["most_shots"] = mostShots;
    skill.reset();
}

void BM_TenBlasts(benchmark::State& state) {
    Field field;
    CKestWorld& world = field.world;
    int rounds = 0;
    for (auto _ : state) {
        if (field.Count(kBombBlastClassId) == 0) {
            state.PauseTiming();
            field.Reset();
            for (int i = 0; i < 10; ++i) {
                auto* blast = dynamic_cast<CBombBlast*>(world.CreateObject(kBombBlastClassId));
                blast->x = kCentre + 6.0f * std::cos(0.628f * static_cast<float>(i));
                blast->y = kCentre + 6.0f * std::sin(0.628f * static_cast<float>(i));
                blast->blastRadius = 5.0f;
                blast->growTime = 0.5f;
                blast->damage = 1.0f;
            }
            ++rounds;
            state.ResumeTiming();
        }
        world.CollisionWorld().Update(kStep);
    }
    state.counters["rounds"] = rounds;
}

} // namespace

BENCHMARK(BM_DoofusSpray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenBlasts)->Unit(benchmark::kMicrosecond);
