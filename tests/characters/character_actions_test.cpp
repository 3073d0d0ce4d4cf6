// The character's actions in the collision world's step: close combat (the
// sensor's look-out rhythm, the cadence of strikes, what a strike makes,
// the choice between enemies, no enemies, a missing attribute, the blow's
// sound), the
// player's item pull, the interaction detector's sparkles, the animation
// weights through a model carrying the named animations, rolling and
// righting, and a replica's correction.
#include "actions_fixture.h"

#include "objects/effects/explosion.h"
#include "objects/effects/push_circle.h"
#include "objects/physical_items/physical_item.h"
#include "physics/rigid_body.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "tests/scene/model_fixtures.h"
#include "tests/terrain/contact_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace charfx;

namespace {

// A step of 1/16 s keeps the timers' sums exact.
constexpr float kDt = 0.0625f;

// What one step's strike made.
struct Blast {
    Vec3 position;
    float timeA, timeB, damage;
    bool flag;
    std::int32_t sparedFactions;
};
struct Push {
    float diameter;
    Vec3 push;
    CCollisionShape* ignored;
    bool flag;
};
struct StrikeSeen {
    int step;
    Blast explosion;
    Push push;
    Vec3 attacker; // where the attacker stood after the step
};

class CloseCombat : public ActionsTest {
protected:
    // Steps n times, taking every explosion and push circle a step made.
    void Run(int n) {
        for (int i = 0; i < n; ++i, ++m_step) {
            Step(kDt);
            std::vector<CWorldEntity*> made = world.Entities();
            const CExplosion* blast = nullptr;
            const CPushCircle* push = nullptr;
            for (CWorldEntity* e : made) {
                if (!blast) blast = dynamic_cast<CExplosion*>(e);
                if (!push) push = dynamic_cast<CPushCircle*>(e);
            }
            if (blast) {
                ASSERT_NE(push, nullptr);
                EXPECT_FLOAT_EQ(push->GetX(), blast->GetX());
                EXPECT_FLOAT_EQ(push->GetY(), blast->GetY());
                strikes.push_back({m_step,
                                   {Vec3{blast->GetX(), blast->GetY(), blast->GetZ()}, blast->maxRadius,
                                    blast->duration, blast->damage, blast->quiet, blast->factionMask},
                                   {push->GetSize(), push->push, push->ignored, push->noSwirl != 0},
                                   m_fighter ? m_fighter->GetPosition() : Vec3{}});
            }
            for (CWorldEntity* e : made) world.DeleteEntity(e);
        }
    }

    CCharacter* Fighter(float x, float y) {
        CCharacter* c = Make("fighter", x, y, 1);
        c->CombatSensor().enemyMask = 2;
        m_fighter = c;
        Set(*c, "ccrange", 2.0);
        Set(*c, "ccdamage", 10.0);
        Set(*c, "ccspeed", 2.0);
        return c;
    }

    std::vector<StrikeSeen> strikes;

private:
    int m_step = 0;
    CCharacter* m_fighter = nullptr;
};

TEST_F(CloseCombat, AnEnemyInRangeIsStruckOnceTheSensorLooksThenEveryPeriod) {
    CCharacter* a = Fighter(10.0f, 10.0f);
    CCharacter* b = Make("enemy", 11.5f, 10.0f, 2 | 4);
    b->Body()->mass = 1e6f; // stands its ground
    a->CombatSensor().sounds = {"thud", "clang"};
    contacttest::SoundRecorder audio;
    SetStringVar("path_sound", "sounds/");
    SetScriptAudio(&audio);
    Run(48); // 3 s
    SetScriptAudio(nullptr);
    GlobalVars().Remove("path_sound");

    // The idle timer runs below -0.4 in step 6; the sensor looks in step 7,
    // finds the enemy in step 8's touches and the blow falls at once; then
    // every 1 / ccspeed = 0.5 s (8 steps).
    ASSERT_GE(strikes.size(), 4u);
    EXPECT_EQ(strikes[0].step, 8);
    for (std::size_t i = 1; i < strikes.size(); ++i) EXPECT_EQ(strikes[i].step - strikes[i - 1].step, 8) << i;

    const StrikeSeen& s = strikes[0];
    EXPECT_FLOAT_EQ(s.explosion.position.x, 11.5f);
    EXPECT_FLOAT_EQ(s.explosion.position.y, 10.0f);
    EXPECT_FLOAT_EQ(s.explosion.timeA, 0.1f); // passed unchanged
    EXPECT_FLOAT_EQ(s.explosion.timeB, 0.002f);
    EXPECT_FLOAT_EQ(s.explosion.damage, 10.0f); // no ccdamagerange: exactly ccdamage
    EXPECT_TRUE(s.explosion.flag);
    EXPECT_EQ(s.explosion.sparedFactions, 1); // the attacker's own factions
    EXPECT_FLOAT_EQ(s.push.diameter, 0.2f);
    EXPECT_EQ(s.push.ignored, a->shape);
    EXPECT_TRUE(s.push.flag);
    // Along the offset from the attacker to the target on the ground, 7.5 ×
    // damage long.
    const Vec3 offset = s.explosion.position - s.attacker;
    const Vec3 along = offset.Scaled(75.0f / std::sqrt(offset.Dot(offset)));
    EXPECT_NEAR(s.push.push.x, along.x, 1e-3f);
    EXPECT_NEAR(s.push.push.y, along.y, 1e-3f);
    EXPECT_NEAR(s.push.push.z, along.z, 1e-3f);
    EXPECT_FLOAT_EQ(s.explosion.position.z, world.GroundHeight(11.5f, 10.0f));
    // The attacker turned to face the enemy: +x is heading pi / 2.
    EXPECT_NEAR(a->rotation, 1.5707963f, 1e-4f);
    EXPECT_FLOAT_EQ(a->CombatSensor().CircleShape()->radius, 2.0f);

    // One of the close-combat sounds at each blow, where the attacker stands.
    ASSERT_EQ(audio.sounds.size(), strikes.size());
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        EXPECT_TRUE(audio.sounds[i].file == "thud" || audio.sounds[i].file == "clang") << audio.sounds[i].file;
        EXPECT_FLOAT_EQ(audio.sounds[i].position.x, strikes[i].attacker.x);
    }
}

TEST_F(CloseCombat, NoEnemyFactionNeverLooksNorReadsTheRange) {
    CCharacter* a = Make("calm", 10.0f, 10.0f, 1);
    Make("enemy", 11.0f, 10.0f, 2);
    Run(40);
    EXPECT_TRUE(strikes.empty());
    EXPECT_FALSE(a->CombatSensor().collides);
    EXPECT_EQ(a->Attributes().Find("ccrange"), nullptr);
    EXPECT_EQ(a->CombatSensor().countdown, 0);
}

TEST_F(CloseCombat, AMissingRangeOrSpeedGivesTheLeastRadiusAndPeriodNeverNaN) {
    CCharacter* a = Make("fighter", 10.0f, 10.0f, 1);
    a->CombatSensor().enemyMask = 2;
    a->CombatSensor().attackTimer = 0.5f;
    Set(*a, "ccrange", 0.0);
    Set(*a, "ccspeed", 0.0);
    Set(*a, "ccdamage", 1.0);
    Step(kDt);
    EXPECT_FLOAT_EQ(a->CombatSensor().CircleShape()->radius, 0.01f);
    // A target held with no attack speed: the period is 1 / 0.01.
    a->CombatSensor().countdown = 2;
    a->CombatSensor().target = {12.0f, 10.0f, 0.0f};
    a->CombatSensor().attackTimer = 0.0f;
    a->UpdateCloseCombat(kDt);
    EXPECT_FLOAT_EQ(a->CombatSensor().attackTimer, 100.0f - kDt);
    a->UpdateAnimation(kDt);
    EXPECT_TRUE(std::isfinite(a->CombatSensor().CircleShape()->radius));
}

TEST_F(CloseCombat, DamageRangeVariesInThousandthsAroundTheDamage) {
    CCharacter* a = Fighter(10.0f, 10.0f);
    Set(*a, "ccdamagerange", 4.0);
    Make("enemy", 11.0f, 10.0f, 2)->Body()->mass = 1e6f;
    Run(120);
    ASSERT_GE(strikes.size(), 5u);
    bool varied = false;
    for (const StrikeSeen& s : strikes) {
        const float offset = s.explosion.damage - 10.0f;
        EXPECT_LE(std::fabs(offset), 2.0f + 1e-4f);
        // Whole steps of 0.004.
        EXPECT_NEAR(offset / 0.004f, std::round(offset / 0.004f), 1e-2f);
        varied = varied || std::fabs(offset) > 1e-3f;
    }
    EXPECT_TRUE(varied);
}

TEST_F(CloseCombat, TheEnemyMostNearlyInFrontIsHeldAndANewcomerWinsWithinATenthRadian) {
    CCharacter* a = Fighter(10.0f, 10.0f);
    a->rotation = 0.0f; // facing -y
    CCombatSensor& s = a->CombatSensor();
    s.SetPosition(10.0f, 10.0f);
    CCharacter* ahead = Make("enemy", 10.2f, 8.5f, 2);
    CCharacter* aside = Make("enemy", 11.5f, 10.0f, 2);
    CCharacter* friendly = Make("friend", 10.0f, 8.8f, 1);

    s.OnTouch(aside->shape);
    EXPECT_EQ(s.countdown, 2);
    EXPECT_FLOAT_EQ(s.target.x, 11.5f);
    s.OnTouch(ahead->shape); // nearer to straight ahead
    EXPECT_FLOAT_EQ(s.target.x, 10.2f);
    s.OnTouch(aside->shape); // a quarter turn off: no
    EXPECT_FLOAT_EQ(s.target.x, 10.2f);
    s.OnTouch(friendly->shape); // not of the enemy faction
    EXPECT_FLOAT_EQ(s.target.x, 10.2f);
    s.OnTouch(a->shape); // never itself
    EXPECT_FLOAT_EQ(s.target.x, 10.2f);

    // Within 0.1 radian of the held bearing a newcomer wins, even when a
    // little further off.
    const float held = std::fabs(s.BearingOf(s.target));
    CCharacter* close = Make("enemy", 10.0f + 1.5f * std::sin(held + 0.05f), 10.0f - 1.5f * std::cos(held + 0.05f), 2);
    s.OnTouch(close->shape);
    EXPECT_FLOAT_EQ(s.target.x, close->GetX());

    // Two sensor steps later the target is let go, and anyone is taken.
    s.Update(kDt);
    s.Update(kDt);
    EXPECT_EQ(s.countdown, 0);
    s.OnTouch(aside->shape);
    EXPECT_FLOAT_EQ(s.target.x, 11.5f);
}

TEST_F(CloseCombat, ThePlayersItemPullDrawsAttractedItemsInAnArc) {
    SetStringVar("path_item", dir.Path() + "items/");
    dir.Write("items/drawn.itm", "#general\n*rad = 0.2; *mass = 2; *attracted = 1;\n");
    dir.Write("items/still.itm", "#general\n*rad = 0.2; *mass = 2;\n");
    CCharacter* player = Make("player", 10.0f, 10.0f, 1);
    Set(*player, "item range", 4.0);
    player->UpdateCloseCombat(kDt);
    EXPECT_FLOAT_EQ(player->ItemPullSensor().CircleShape()->radius, 4.0f);
    EXPECT_FLOAT_EQ(player->ItemPullSensor().GetX(), 10.0f);

    const auto item = [&](const char* name, float x, float y) {
        CItemDesc d;
        EXPECT_TRUE(d.LoadFile(name));
        auto* it = dynamic_cast<CPhysicalItem*>(world.CreateObject(kPhysicalItemClassId));
        it->ApplyDesc(d);
        it->SetPosition(x, y);
        it->SetZ(player->GetZ());
        return it;
    };
    CPhysicalItem* drawn = item("drawn", 12.0f, 10.0f);
    CPhysicalItem* still = item("still", 10.0f, 12.0f);
    CPhysicalItem* centre = item("drawn", 10.0f, 10.0f);
    CItemPullSensor& sensor = player->ItemPullSensor();
    for (CPhysicalItem* it : {drawn, still, centre}) it->Body()->force = {};

    sensor.OnTouch(drawn->shape);
    // 100 × mass towards the centre; halfway in, closeness 0.5.
    EXPECT_NEAR(drawn->Body()->force.x, -200.0f, 1e-3f);
    EXPECT_NEAR(drawn->Body()->force.y, 0.0f, 1e-3f);
    EXPECT_TRUE(drawn->Body()->airborne);
    EXPECT_NEAR(drawn->Body()->verticalVelocity, 2.0f * 1.8f * std::sin(3.14159265f * std::sqrt(0.5f)), 1e-4f);

    sensor.OnTouch(still->shape); // not attracted
    EXPECT_EQ(still->Body()->force.x, 0.0f);
    EXPECT_EQ(still->Body()->verticalVelocity, 0.0f);

    sensor.OnTouch(centre->shape); // at the centre: no horizontal pull, settles at the player's height
    EXPECT_EQ(centre->Body()->force.x, 0.0f);
    EXPECT_EQ(centre->Body()->force.y, 0.0f);
    EXPECT_NEAR(centre->Body()->verticalVelocity, 0.0f, 1e-5f);

    // A character that is not the player has no pull.
    CCharacter* other = Make("Player", 20.0f, 20.0f, 1);
    other->UpdateCloseCombat(kDt);
    EXPECT_EQ(other->ItemPullSensor().shape->world, nullptr);
}

TEST_F(CloseCombat, TheDetectorSparklesInteractablesByDistance) {
    SetStringVar("path_particle", dir.Path() + "particles/");
    dir.Write("particles/sparkle_01.qel", "*min_life = 5; *max_life = 5;\n");
    CCharacter* player = Make("player", 10.0f, 10.0f, 1);
    player->PlaceInteractionDetector();
    EXPECT_EQ(player->InteractionDetector().shape->world, &world.CollisionWorld());
    // Radius 2.5: strength 1 up to 1.25 from its centre, 0 at its edge.
    CInteractionDetector& detector = player->InteractionDetector();
    CCharacter* talker = Make("talker", 11.0f, 10.0f); // its surface 0.9 away
    talker->Profile().interactionEvent = "hello";
    CCharacter* mute = Make("mute", 10.5f, 10.0f); // nothing to interact with
    CCharacter* edge = Make("edge", 12.7f, 10.0f); // its surface 2.6 away, beyond the radius: none
    edge->Profile().interactionAction = "x = 1;";
    CCharacter* high = Make("high", 11.0f, 10.0f); // 0.9 away on the ground, but 3 up
    high->Profile().interactionEvent = "hi";
    high->SetZ(player->GetZ() + 3.0f);

    const auto sparkles = [&](CCharacter* c, int touches) {
        const int before = world.ParticleSystem().Particles().Count();
        for (int i = 0; i < touches; ++i) detector.OnTouch(c->shape);
        return world.ParticleSystem().Particles().Count() - before;
    };
    EXPECT_EQ(sparkles(talker, 10), 30); // every touch, three sparkles
    EXPECT_EQ(sparkles(mute, 10), 0);
    EXPECT_EQ(sparkles(edge, 10), 0);
    // Its surface 3.16 - 0.1 from the detector at the player's height: none.
    EXPECT_EQ(sparkles(high, 10), 0);
}

// ---- animation

DamFile Animated() {
    DamFile f = modelfx::Tetra();
    f.animations.clear();
    for (const char* name : {"attack", "breathe", "runf", "runb", "runl", "runr"})
        f.animations.push_back({name, 1.0f, {0, 1}, {0.5f, 0.5f}});
    return f;
}

class Animation : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        models.Write("runner", Animated());
        ModelLibrary::Request("runner");
        ModelLibrary::LoadRequested();
        c = Make("runner", 10.0f, 10.0f);
        ASSERT_TRUE(ModelLibrary::Find("runner")->Attach(&c->Model()));
        Set(*c, "ccspeed", 2.0);
    }
    void TearDown() override {
        ModelLibrary::Clear();
        ActionsTest::TearDown();
    }
    float Weight(const char* name) const {
        return c->Model().animationStates[static_cast<std::size_t>(c->Model().FindAnimation(name))].targetWeight;
    }

    modelfx::ModelFolder models;
    CCharacter* c = nullptr;
};

TEST_F(Animation, StandingBreathesAndRunningBlendsByDirection) {
    c->Body()->velocity = {};
    c->UpdateAnimation(kDt);
    EXPECT_FLOAT_EQ(Weight("breathe"), 1.0f);
    for (const char* run : {"runf", "runb", "runl", "runr", "attack"}) EXPECT_FLOAT_EQ(Weight(run), 0.0f) << run;
    // The body stands as tall as the model.
    EXPECT_FLOAT_EQ(c->shape->height, 1.0f);

    struct Case {
        Vec2 velocity;
        const char* on;
        float weight;
    };
    // Facing -y (rotation 0): moving along it runs forward at full speed 5.
    const Case cases[] = {{{0.0f, -5.0f}, "runf", 1.0f}, {{0.0f, 10.0f}, "runb", 1.0f},
                          {{2.5f, 0.0f}, "runr", 0.5f},  {{-2.5f, 0.0f}, "runl", 0.5f}};
    for (const Case& k : cases) {
        c->rotation = 0.0f;
        c->Body()->velocity = k.velocity;
        c->UpdateAnimation(kDt);
        EXPECT_NEAR(Weight(k.on), k.weight, 1e-5f) << k.on;
        const float speed = std::min(std::sqrt(k.velocity.Dot(k.velocity)) / 5.0f, 1.0f);
        EXPECT_NEAR(Weight("breathe"), 1.0f - speed, 1e-5f) << k.on;
    }
}

TEST_F(Animation, TheAttackRisesToTwentyFiveAndFallsBackOverItsPeriod) {
    const float period = 0.5f;
    struct Case {
        float phase;
        float weight;
    };
    const Case cases[] = {{0.01f, 2.5f}, {0.05f, 12.5f}, {0.1f, 25.0f}, {0.5f, 25.0f}, {0.9f, 25.0f}, {0.95f, 12.5f}};
    for (const Case& k : cases) {
        c->CombatSensor().attackTimer = (1.0f - k.phase) * period;
        c->UpdateAnimation(kDt);
        EXPECT_NEAR(Weight("attack"), k.weight, 1e-3f) << k.phase;
    }
    // At the end of the attack the weight is back to 0.
    c->CombatSensor().attackTimer = 0.0f;
    c->UpdateAnimation(kDt);
    EXPECT_FLOAT_EQ(Weight("attack"), 0.0f);
}

TEST_F(Animation, TheWalkClockRunsWithSpeedAndWraps) {
    c->Body()->velocity = {0.0f, -8.0f};
    c->Profile().animationClock = 0.0f;
    c->UpdateAnimation(0.1f);
    EXPECT_NEAR(c->Profile().animationClock, 0.25f * 0.1f * 8.0f, 1e-6f);
    c->Body()->velocity = {};
    c->Profile().animationClock = 0.9f;
    c->UpdateAnimation(0.1f); // at least speed 5 counts: + 0.125
    EXPECT_NEAR(c->Profile().animationClock, 0.025f, 1e-5f);
}

// ---- rolling

TEST_F(ActionsTest, ARollingCharacterTurnsOverAsItMovesAndRightsItselfWhenSlow) {
    CCharacter* c = Make("ball", 10.0f, 10.0f);
    c->Profile().roll = 1;
    const float diameter = c->GetSize();
    c->Body()->velocity = {4.0f, 0.0f}; // heading pi / 2: about (cos, sin) = (0, 1)
    c->UpdateRoll(0.1f);
    const float angle = 4.0f * 0.1f / diameter;
    EXPECT_NEAR(c->Profile().orientation[0], std::cos(angle / 2.0f), 1e-5f);
    EXPECT_NEAR(c->Profile().orientation[1], 0.0f, 1e-5f);
    EXPECT_NEAR(c->Profile().orientation[2], std::sin(angle / 2.0f), 1e-5f);
    EXPECT_NEAR(c->Profile().orientation[3], 0.0f, 1e-5f);

    // Slow: eased towards upright at rate 7 a second.
    c->Body()->velocity = {0.0f, 0.0f};
    c->rotation = 0.0f;
    const float w = c->Profile().orientation[0], y = c->Profile().orientation[2];
    c->UpdateRoll(0.1f); // k = 1 - 7 × 0.1: 0.7 of upright, 0.3 of the old
    EXPECT_NEAR(c->Profile().orientation[2] / c->Profile().orientation[0], 0.3f * y / (0.7f + 0.3f * w), 1e-5f);
    for (int i = 0; i < 60; ++i) c->UpdateRoll(0.1f);
    EXPECT_NEAR(c->Profile().orientation[0], 1.0f, 1e-4f);

    // Not rolling, or held by a puller: the orientation stays.
    c->Profile().roll = 0;
    c->Body()->velocity = {4.0f, 0.0f};
    c->UpdateRoll(0.1f);
    EXPECT_NEAR(c->Profile().orientation[0], 1.0f, 1e-4f);
}

// ---- a replica's correction

TEST_F(ActionsTest, OnlyAReplicaIsSteeredTowardsItsTarget) {
    CCharacter* served = Make("served", 10.0f, 10.0f);
    served->Body()->force = {};
    world.CollisionWorld().Update(kDt);
    EXPECT_NEAR(served->GetX(), 10.0f, 0.05f); // on the server side: no correction

    CCharacter replica;
    replica.SetPosition(2.0f, 3.0f);
    replica.Replica().Receive({4.0f, 3.0f}, {1.0f, 0.0f}, 0.05f);
    replica.Body()->mass = 2.0f;
    replica.ApplyNetCorrection(kDt);
    EXPECT_FLOAT_EQ(replica.Body()->velocity.x, 0.5f); // half the target's at f = 0.5
    EXPECT_FLOAT_EQ(replica.Body()->force.x, 2.0f * 2.0f * 15.0f);
    EXPECT_FLOAT_EQ(replica.Replica().BlendTime(), 0.0f);
    replica.SetPosition(4.0f, 3.0f);
    replica.Body()->force = {};
    replica.ApplyNetCorrection(kDt); // on target: nothing
    EXPECT_EQ(replica.Body()->force.x, 0.0f);
}

} // namespace
