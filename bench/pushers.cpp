// Cost of the pushers on one core: 20 characters under "pusher" among 200
// loose rocks (mass 10, all answered for by a collision-property caster)
// and 5 targets in one world of 64 by 64, timed as whole frames: the
// collision step, in which every character's update runs (so every
// pusher's search, walk and stroke) and every push field and push circle
// touches what it overlaps. The same world with the 20 characters standing
// idle (no controller) is timed alike; the difference is the pushers'
// share. The shoved rocks fly about and come to rest as the frames run, as
// they would in a level.
//
// Reported: the mean time of a frame (the benchmark's time), the worst
// frame seen ("worst_ms", processor time of the thread). Target: the
// pushers' share under 0.5 ms.
#include "character_fixture.h"

#include "characters/character.h"
#include "controllers/internal/pusher_controller.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "world/faction_file.h"
#include "world/kest_world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPushers = 20;
constexpr int kTargets = 5;
constexpr int kRocks = 200;
constexpr float kStep = 1.0f / 60.0f;

using benchchar::LocalRegistry;

// A loose rock: a round body with collision properties.
class Rock : public CWorldObject, public CDamageReceiver, public CCollisionProps {
public:
    Rock(float x, float y) {
        MakeCircle(x, y, 0.5f);
        MakeRigidBody();
        SetMass(10.0f);
        drag = 0.5f;
        staticFriction = 0.8f;
        kineticFriction = 0.3f;
        RegisterDamageCasters<Rock, &Rock::Find>();
    }
    static Rock* Find(CCollisionShape* shape) { return dynamic_cast<Rock*>(WorldObjectOwning(shape)); }
    float TakeDamage(float amount, DamageType) override { return amount; }
    float Heal(float) override { return 0.0f; }
    float GetHardness() const override { return 3.0f; }
    float GetDamageIgnore() const override { return 0.0f; }
    float GetDamageCap() const override { return 0.0f; }
};

struct Field {
    explicit Field(bool pushing) {
        SetMessageBoxLogMode(true);
        KestSeedRandom(11);
        for (const char* name : {"col_time", "update_time"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        Factions().Clear();
        Factions().Add("hero", 1);
        Factions().Add("brute", 2);
        registry.RegisterContext(&world);
        world.NewLevel(64, 64);
        for (int i = 0; i < kTargets; ++i)
            benchchar::MakeWalker(world, 12.0f + 10.0f * static_cast<float>(i), 32.0f, 1);
        for (int i = 0; i < kPushers; ++i) {
            CCharacter* c = benchchar::MakeWalker(world, 6.0f + 2.6f * static_cast<float>(i),
                                                  14.0f + 36.0f * static_cast<float>(i % 2), 2);
            if (!pushing) continue;
            auto* pusher = new CPusherController(c);
            pusher->ParseParameters("*faction = \"hero\"; *max_dist = 25;", "inline");
            c->PushController(pusher);
        }
        // Two belts of rocks between the pushers and the targets.
        for (int i = 0; i < kRocks; ++i) {
            const float x = 4.0f + 1.4f * static_cast<float>(i % 40);
            const float y = (i / 40 % 2 == 0 ? 18.0f : 40.0f) + 2.0f * static_cast<float>(i / 80);
            auto* rock = new Rock(x, y); // the collision world deletes it with its world
            rock->SetZ(world.GroundHeight(x, y));
            world.CollisionWorld().Add(rock->shape);
        }
    }

    // Spent push fields and push circles are deleted by the step that
    // removes their circles.
    void Frame() { world.CollisionWorld().Update(kStep); }

    LocalRegistry registry;
    CKestWorld world;
};

void RunFrames(benchmark::State& state, bool pushing) {
    Field field(pushing);
    field.Frame(); // every rock and character joins the collision world
    benchchar::TimeFrames(state, [&] { field.Frame(); });
}

void BM_PushersFrame(benchmark::State& state) { RunFrames(state, true); }
void BM_IdleFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_PushersFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
