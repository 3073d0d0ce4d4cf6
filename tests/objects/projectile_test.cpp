// Projectiles in a 40 by 40 world: the flight and its trail, the end below
// the ground or out of life, the hit on the nearest pushable on the segment
// (stand-in pushables: unit cubes with a recording damage receiver or none),
// the shooter skipped, projectile_make and the record.
#include "objects/effects/projectile.h"

#include "effects/particle_system.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "platform/msgbox.h"
#include "scene/pushable.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "tests/common/action_world.h"
#include "tests/common/temp_dir.h"
#include "tests/scene/mesh_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Damage is the call that leaves a trace here: TakeDamage and Heal return the amount but record
// nothing, so a projectile that dealt its damage through them would leave hits empty.
class RecordingReceiver : public CDamageReceiver {
public:
    float Damage(float amount, DamageType kind, const Vec3& direction) override {
        hits.push_back(amount);
        // Kinds are OR-ed over the hits, so a later comparison with kDamagePiercing alone also
        // fails if another kind was mixed in.
        kinds |= kind;
        lastDirection = direction;
        return amount;
    }
    float TakeDamage(float amount, DamageType) override { return amount; }
    float Heal(float amount) override { return amount; }
    std::vector<float> hits;
    DamageType kinds = 0;
    Vec3 lastDirection;
};

// A cube of half size 1 centred at a point, with or without a receiver.
class Target : public CPushable {
public:
    void Push(float, float, float, float, float, float) override {}
    CModelInstance* GetModelInstance() override { return &instance; }
    CRenderable* GetRenderable() override { return &instance; }
    // A null result stands for a pushable that cannot be hurt. The tests need both sorts, since a
    // projectile has to end on either.
    CDamageReceiver* GetDamageReceiver() override { return hasReceiver ? &receiver : nullptr; }

    meshfx::PlacedInstance instance;
    RecordingReceiver receiver;
    bool hasReceiver = true;
};

class ProjectileTest : public ::testing::Test {
protected:
    // The particle folder has to exist as a global variable, with the descriptions written into
    // it, before a projectile lays its first particle. The variable is removed first, so a value
    // left by another test cannot survive, and TearDown removes it again.
    void SetUp() override {
        GlobalVars().Remove("path_particle");
        GlobalVars().AddGlobalVar("path_particle", GVT_STRING, false);
        *GlobalVars().GetGlobalVarString("path_particle") = dir.Path();
        // Equal lower and upper bounds leave no spread in a particle's life, so the counts in the
        // tests do not depend on chance.
        for (const char* name : {"laser_01", "fire_01", "smoke"})
            dir.Write(std::string(name) + ".qel", "*min_life = 50; *max_life = 50;\n");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an unread
        // cube.
        ASSERT_TRUE(meshfx::ReadModel(cube, meshfx::ModelOf(meshfx::Cube())));
        world.NewLevel(40, 40);
        // One sample at (10, 10) serves the whole suite, including launches at x = 1 and at (20,
        // 20). Uneven terrain would need a sample for each launch point.
        ground = world.GroundHeight(10.0f, 10.0f);
        actionWorld.Set(&world);
        // Cleared last, so that messages raised while the world was built do not count as script
        // faults in Errors.
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        GlobalVars().Remove("path_particle");
    }

    // The fixture owns the target and the world's list gets a plain pointer. Holding it through
    // unique_ptr keeps its address fixed when the vector grows, so a reference from an earlier
    // call stays good after the next one.
    Target& AddTarget(const Vec3& centre, bool receiver = true) {
        targets.push_back(std::make_unique<Target>());
        Target& t = *targets.back();
        EXPECT_TRUE(cube.Attach(&t.instance));
        t.instance.offset = centre;
        t.hasReceiver = receiver;
        world.Pushables().Add(&t);
        return t;
    }
    // The object is made by class id through the world, as a script would have it, and then
    // launched with a damage of 12. The returned pointer is good only until a step ends the
    // projectile, so tests ask Projectiles() afterwards instead of reading it.
    CProjectile* Launch(const Vec3& at, const Vec3& velocity, const CPushable* shooter = nullptr) {
        auto* p = dynamic_cast<CProjectile*>(world.CreateObject(kProjectileClassId));
        if (!p) return nullptr;
        ProjectileLaunch launch;
        launch.position = at;
        launch.velocity = velocity;
        launch.damage = 12.0f;
        launch.shooter = shooter;
        p->Launch(launch);
        return p;
    }
    int Projectiles() {
        TObjectList* list = world.GetTypeList(kProjectileClassId);
        // Before the first projectile there may be no list for the type, which counts as zero.
        return list ? list->Count() : 0;
    }
    std::vector<Vec3> Particles(const std::string& name) {
        std::vector<Vec3> at;
        for (CParticle* p : world.ParticleSystem().Particles())
            if (p->Description() && p->Description()->name == name) at.push_back(p->position);
        return at;
    }
    // Projectiles are driven by the collision world's update, so a step here moves them without
    // running a whole game frame.
    void Step(float dt) { world.CollisionWorld().Update(dt); }
    // The value of one call.
    double Run(const std::string& call) {
        CScriptInstance script;
        std::istringstream in("*r = " + call + ";");
        // Starting from 0 makes a result of 1 proof that the script ran through and wrote it; a
        // call that faults leaves 0.
        double result = 0.0;
        script.RunBindingValue(in, &result, "r");
        return result;
    }
    // The script faults reported (a failing call is followed by the run's own
    // "Error In" line, left out here).
    Strings Errors() {
        Strings v;
        // rfind with position 0 matches at the very start of the text only, so it works as a
        // prefix test.
        for (const MessageBoxRecord& r : MessageBoxJournal())
            if (r.caption == "QEL Parsing Error" && r.text.rfind("Error In", 0) != 0) v.push_back(r.text);
        return v;
    }

    TempDir dir;
    CModelDesc cube;
    CKestWorld world;
    TestActionWorld actionWorld;
    std::vector<std::unique_ptr<Target>> targets; // after the world: leave its list first
    float ground = 0.0f;
};

TEST_F(ProjectileTest, FliesLayingOneTrailParticlePerFifthOfAUnitFromWhereItWas) {
    const float z = ground + 5.0f;
    CProjectile* p = Launch({10.0f, 10.0f, z}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // The acceleration is applied before the move: 1 + 1 × 0.5 gives 1.5, and 10 + 1.5 × 0.5 gives
    // 10.75. Moving with the old velocity would end at 10.5.
    p->acceleration = {1.0f, 0.0f, 0.0f};
    Step(0.5f); // velocity 1.5, half a second: 0.75 travelled
    EXPECT_NEAR(p->position.x, 10.75f, 1e-5f);
    EXPECT_NEAR(p->velocity.x, 1.5f, 1e-6f);
    const std::vector<Vec3> trail = Particles("laser_01");
    ASSERT_EQ(trail.size(), 4u); // 0, 0.2, 0.4, 0.6
    for (std::size_t i = 0; i < trail.size(); ++i) {
        EXPECT_NEAR(trail[i].x, 10.0f + 0.2f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(trail[i].z, z, 1e-4f);
    }
    // Trail particles drift with a tenth of the projectile's updated velocity: 1.5 gives 0.15.
    for (CParticle* particle : world.ParticleSystem().Particles()) EXPECT_NEAR(particle->velocity.x, 0.15f, 1e-6f);

    // Standing still lays nothing.
    p->velocity = p->acceleration = {};
    Step(0.5f);
    EXPECT_EQ(Particles("laser_01").size(), 4u);
    EXPECT_EQ(Projectiles(), 1);
}

TEST_F(ProjectileTest, AVeryFastStepSpreadsItsCappedTrailOverTheSegment) {
    CProjectile* p = Launch({1.0f, 10.0f, ground + 5.0f}, {2990.0f, 0.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // 29.9 / 0.2 is 149.5, and the particle at the start point makes it 150, still under the cap.
    Step(0.01f); // 29.9 units: 150 particles
    EXPECT_EQ(Particles("laser_01").size(), 150u);
    // The same projectile is used again, so its old trail is deleted and its position put back
    // before the second count.
    world.ParticleSystem().DeleteAllParticles();
    p->position = {1.0f, 10.0f, ground + 5.0f};
    p->velocity = {100000.0f, 0.0f, 0.0f};
    // At a fifth of a unit this would take 5000 particles. The cap widens the spacing instead of
    // cutting the trail short.
    Step(0.01f); // 1000 units
    std::vector<Vec3> trail = Particles("laser_01");
    ASSERT_EQ(trail.size(), static_cast<std::size_t>(kMaxTrailParticlesPerStep));
    float first = 1e9f, last = -1e9f;
    for (const Vec3& v : trail) {
        first = std::min(first, v.x);
        last = std::max(last, v.x);
    }
    EXPECT_NEAR(first, 1.0f, 1e-3f);
    // With 256 particles the spacing is 1000 / 256 = 3.906, and the last lies one spacing before
    // the end, at about 997.1. The literals follow kMaxTrailParticlesPerStep and must change with
    // it.
    EXPECT_NEAR(last, 1.0f + 1000.0f * 255.0f / 256.0f, 0.1f);
}

TEST_F(ProjectileTest, EndsBelowTheGroundOrWhenItsLifeRunsOut) {
    Launch({10.0f, 10.0f, ground - 1.0f}, {0.0f, 0.0f, 0.0f});
    Step(0.1f);
    EXPECT_EQ(Projectiles(), 0);
    // Ending in the ground leaves no impact particles; those belong to a hit on a pushable.
    EXPECT_TRUE(Particles("fire_01").empty());

    // Still, above the ground: the default 7 s.
    Launch({10.0f, 10.0f, ground + 1.0f}, {0.0f, 0.0f, 0.0f});
    // Fourteen halves add up to 7 without rounding, so the life lands on exactly 0. It has to fall
    // below 0 to end the flight, which the fifteenth step does.
    for (int i = 0; i < 14; ++i) Step(0.5f); // life exactly 0: still flying
    EXPECT_EQ(Projectiles(), 1);
    Step(0.5f);
    EXPECT_EQ(Projectiles(), 0);
}

TEST_F(ProjectileTest, HitsTheNearerOfTwoTargetsOnceWithPiercingDamage) {
    const float z = ground + 5.0f;
    // Both in the window of a 2-unit step from 10: the far face (12.5) at
    // t = 1.25, the near one (11.5) at t = 0.75; the far one is listed first.
    Target& far = AddTarget({13.5f, 10.0f, z});
    // Added second on purpose: taking the first match in the list would damage the far target
    // instead.
    Target& near = AddTarget({12.5f, 10.0f, z});
    Launch({10.0f, 10.0f, z}, {4.0f, 0.0f, 0.0f});
    Step(0.5f);
    EXPECT_EQ(Projectiles(), 0);
    // One entry of 12 shows both that the damage from Launch arrived unchanged and that it arrived
    // once.
    EXPECT_EQ(near.receiver.hits, std::vector<float>{12.0f});
    EXPECT_EQ(near.receiver.kinds, kDamagePiercing);
    // The direction is handed over at unit length, although the velocity is 4.
    EXPECT_NEAR(near.receiver.lastDirection.x, 1.0f, 1e-6f);
    EXPECT_TRUE(far.receiver.hits.empty());
    const std::vector<Vec3> impact = Particles("fire_01");
    ASSERT_EQ(impact.size(), 5u);
    for (const Vec3& v : impact) {
        // The burst scatters around the point of impact on the near face, x = 12.5 - 1 = 11.5, not
        // around the target's centre.
        EXPECT_NEAR(v.x, 11.5f, 0.376f);
        EXPECT_NEAR(v.y, 10.0f, 0.376f);
        EXPECT_NEAR(v.z, z, 0.376f);
    }
}

TEST_F(ProjectileTest, TheWindowReachesHalfAStepBeyondTheSegment) {
    const float z = ground + 5.0f;
    struct Case {
        float face; // where the target's near face lies, from 10 with a 2-unit step
        bool hit;
    };
    // The step covers 2 units and the window 1.5 times that, so it ends at 10 + 3 = 13. The two
    // faces lie 0.1 on either side of that limit.
    for (const Case& c : {Case{12.9f, true}, Case{13.1f, false}}) {
        AddTarget({c.face + 1.0f, 10.0f, z});
        Launch({10.0f, 10.0f, z}, {4.0f, 0.0f, 0.0f});
        Step(0.5f);
        EXPECT_EQ(targets.back()->receiver.hits.size(), c.hit ? 1u : 0u) << c.face;
        // The fixture keeps old targets alive, so this one has to leave the world's list or the
        // next launch could meet it. The 10-second steps that follow then outlast the 7-second
        // life of a projectile that missed.
        world.Pushables().Remove(targets.back().get());
        while (Projectiles() > 0) Step(10.0f);
    }
}

TEST_F(ProjectileTest, ATargetWithoutAReceiverStillEndsItAndItsShooterIsSkipped) {
    const float z = ground + 5.0f;
    // The near face is at x = 11, exactly where the half-second step at speed 2 ends.
    AddTarget({12.0f, 10.0f, z}, false);
    Launch({10.0f, 10.0f, z}, {2.0f, 0.0f, 0.0f});
    Step(0.5f);
    EXPECT_EQ(Projectiles(), 0);
    EXPECT_EQ(Particles("fire_01").size(), 5u);

    // Fired from inside its shooter: the shooter is passed by.
    Target& shooter = AddTarget({20.0f, 20.0f, z});
    Target& victim = AddTarget({23.0f, 20.0f, z});
    Launch({20.0f, 20.0f, z}, {2.0f, 0.0f, 0.0f}, &shooter);
    Step(0.5f);
    // The victim's face is at 22. The first step goes from 20 to 21 with a window to 21.5 and
    // misses it; the second goes from 21 to 22 and hits.
    Step(0.5f);
    EXPECT_TRUE(shooter.receiver.hits.empty());
    EXPECT_EQ(victim.receiver.hits.size(), 1u);
}

TEST_F(ProjectileTest, ProjectileMakeTakesTenToTwelveArguments) {
    // Position, velocity (1, 2, 3), acceleration (0, 0, -1) and damage 4. The bracket is left open
    // so that each tail can add the optional particle names and close it.
    const std::string base = "projectile_make(10, 10, " + std::to_string(ground + 5.0f) + ", 1, 2, 3, 0, 0, -1, 4";
    struct Case {
        std::string tail;
        const char* trail;
        const char* impact;
    };
    const Case cases[] = {
        {")", "laser_01", "fire_01"}, {", \"smoke\")", "smoke", "fire_01"}, {", \"smoke\", \"laser_01\")", "smoke", "laser_01"}};
    for (const Case& c : cases) {
        ClearMessageBoxJournal();
        EXPECT_EQ(Run(base + c.tail), 1.0) << c.tail;
        EXPECT_TRUE(Errors().empty()) << c.tail;
        TObjectList* list = world.GetTypeList(kProjectileClassId);
        ASSERT_EQ(list->Count(), 1);
        auto* p = list->As<CProjectile>(0);
        EXPECT_EQ(p->trailParticle, c.trail);
        EXPECT_EQ(p->impactParticle, c.impact);
        EXPECT_FLOAT_EQ(p->velocity.y, 2.0f);
        EXPECT_FLOAT_EQ(p->acceleration.z, -1.0f);
        EXPECT_FLOAT_EQ(p->damage, 4.0f);
        EXPECT_FLOAT_EQ(p->life, 7.0f);
        EXPECT_EQ(p->shooter, nullptr);
        // Deleted so that the next case again finds exactly one projectile in the list.
        world.DeleteEntity(p);
    }

    struct Fault {
        std::string call;
        const char* message;
    };
    // Types are checked without conversion: a quoted "10" is refused as a number and a bare 11 as
    // a particle name.
    const Fault faults[] = {
        {"projectile_make(1, 2, 3, 4, 5, 6, 7, 8, 9)", "QEL projectile_make: Requires 10 To 12 Args."},
        {"projectile_make(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)", "QEL projectile_make: Arg 11 Must Be A String."},
        {"projectile_make(1, 2, 3, 4, 5, 6, 7, 8, 9, \"10\")", "QEL projectile_make: Arg 10 Must Be A Number."},
    };
    for (const Fault& f : faults) {
        ClearMessageBoxJournal();
        Run(f.call);
        EXPECT_EQ(Errors(), Strings{f.message}) << f.call;
    }
    // Done last, because the calls above need the world. The call that follows is well formed, so
    // the missing world is its one fault.
    actionWorld.Set(nullptr);
    ClearMessageBoxJournal();
    Run(base + ")");
    EXPECT_EQ(Errors(), Strings{"QEL projectile_make: No Action World Specified."});
    // The faulty calls must not leave a half-made projectile behind either.
    EXPECT_EQ(Projectiles(), 0);
}

TEST_F(ProjectileTest, ItsRecordIsOneZeroByteAndALoadedOneIsGoneAtTheNextStep) {
    CProjectile* p = Launch({10.0f, 10.0f, ground + 5.0f}, {1.0f, 0.0f, 0.0f});
    std::ostringstream out;
    ASSERT_TRUE(p->Save(out));
    EXPECT_EQ(out.str(), std::string(1, '\0'));
    std::istringstream zero(out.str()), one("\x01"), none("");
    EXPECT_TRUE(p->Load(zero));
    // Loading marks the projectile as ended at once; the next step merely removes it.
    EXPECT_TRUE(p->Ended());
    // A byte other than zero and an empty stream are both refused.
    EXPECT_FALSE(p->Load(one));
    EXPECT_FALSE(p->Load(none));
    Step(0.1f);
    EXPECT_EQ(Projectiles(), 0);
    // At speed 1 this step would have laid a particle at the start point, so an empty trail shows
    // that the ended projectile did not fly.
    EXPECT_TRUE(Particles("laser_01").empty());
}

} // namespace
