// Explosions: the record (layout, round trip, truncated and bad end byte),
// growth (never a zero radius nor a NaN), the push by depth with its cap,
// damage and stun exactly once in the step after growth, faction sparing,
// quiet runs, the particle cap per frame, explosion_make's arguments and
// messages, and close combat's set-up.
#include "objects/effects/explosion.h"

#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "tests/common/saved_bytes.h"
#include "tests/objects/effect_fixtures.h"
#include "world/class_id.h"
#include "world/world_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using effectfx::EffectTest;
using effectfx::Loose;

// Tests either step one explosion by hand and call OnTouch themselves, which keeps timing and
// touch apart, or run the collision world's update, where the two come together in their real
// order.
class ExplosionTest : public EffectTest {
protected:
    // The world makes the object from its class id, so it stands in the world's type list, and
    // tests that loop delete it before the next case. A failed creation or cast gives nullptr. The
    // radius and duration are set after creation, so the circle keeps its least radius until the
    // first step.
    CExplosion* Make(float x, float y, float maxRadius, float duration, float damage = 0.0f) {
        auto* e = dynamic_cast<CExplosion*>(world.CreateObject(kExplosionClassId));
        if (!e) return nullptr;
        e->SetPosition(x, y);
        e->maxRadius = maxRadius;
        e->duration = duration;
        e->damage = damage;
        return e;
    }
    // Calls the update directly through the CEffectBody base instead of through the collision
    // world, which leaves the touches to the test.
    static void Step(CExplosion& e, float dt) { static_cast<CEffectBody&>(e).Update(dt); }
    int Explosions() { return world.GetTypeList(kExplosionClassId)->Count(); }
};

} // namespace

// The expected bytes are spelled out by hand, so a change of field order, width or end byte shows
// up even when Save and Load still agree with each other.
TEST_F(ExplosionTest, TheRecordFollowsTheWorldObjectAndEmitterAndReadsBackWithoutDamageOrStun) {
    std::ostringstream id;
    ASSERT_TRUE(WriteClassId(id, CExplosion::GetClass()->Id()));
    EXPECT_EQ(id.str(), std::string("\x37\x30\xA8\x2D\x28\x8E\xEB\x47\x9D\x17\x2D\x06\x64\x14\xD6\x6A", 16));

    CExplosion e;
    EXPECT_EQ(e.categoryFlags, kExplosionCategory);
    EXPECT_EQ(e.shape->categoryFlags, kExplosionCategory);
    EXPECT_FLOAT_EQ(e.Radius(), 0.001f);
    EXPECT_EQ(e.emitter.maximum, 50.0f);
    EXPECT_EQ(e.emitter.glowLevel, 1.0f);
    EXPECT_EQ(e.emitter.light.diffuse.g, 0.8f);
    e.SetPosition(3.0f, 4.0f);
    e.maxRadius = 2.5f;
    e.duration = 0.5f;
    e.elapsed = 0.25f;
    e.firstParticle = "a";
    e.secondParticle = "bc";
    // The fields from here on take values unlike their defaults, so the read-back below can tell a
    // restored field from an untouched one.
    e.quiet = true;
    e.factionMask = 2;
    e.damage = 9.0f;
    e.stunTime = 3.0f;
    const std::string record = SavedBytes(e);
    std::ostringstream head;
    // The qualified call writes only the world object's part, where a plain Save would write the
    // whole explosion. The emitter must come second, because that is the order in the record.
    ASSERT_TRUE(e.CWorldObject::Save(head) && e.emitter.Save(head));
    ASSERT_GT(record.size(), head.str().size());
    EXPECT_EQ(record.substr(0, head.str().size()), head.str());
    // After the shared head come three little-endian floats: 2.5 is 0x40200000, 0.5 is 0x3F000000
    // and 0.25 is 0x3E800000. Then follow the two particle names with their NULs, the quiet byte,
    // the faction mask 2 as the name "evil" with its NUL, and a zero end byte. That is 12 + 6 + 6
    // = 24 bytes. The length is passed because the text holds NULs, at which a plain literal would
    // stop.
    EXPECT_EQ(record.substr(head.str().size()),
              std::string("\x00\x00\x20\x40"
                          "\x00\x00\x00\x3F"
                          "\x00\x00\x80\x3E"
                          "a\0bc\0\x01"
                          "evil\0\0",
                          24));

    CExplosion back;
    std::istringstream in(record);
    ASSERT_TRUE(back.Load(in));
    // Saving the copy again must give the same bytes, which also covers the fields not compared
    // one by one below.
    EXPECT_EQ(SavedBytes(back), record);
    EXPECT_FLOAT_EQ(back.GetX(), 3.0f);
    EXPECT_EQ(back.factionMask, 2);
    EXPECT_TRUE(back.quiet);
    // The original held 9 and 3. Neither is in the record, so the loaded explosion keeps the zeros
    // it was constructed with.
    EXPECT_EQ(back.damage, 0.0f);
    EXPECT_EQ(back.stunTime, 0.0f);

    // Cuts at each length from 0 to one byte short of the end. The last cut drops only the end
    // byte, so a complete set of fields is not enough without it.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        CExplosion shortOne;
        std::istringstream part(record.substr(0, cut));
        EXPECT_FALSE(shortOne.Load(part)) << cut;
    }
    std::string badEnd = record;
    badEnd.back() = '\x01';
    CExplosion bad;
    std::istringstream badIn(badEnd);
    EXPECT_FALSE(bad.Load(badIn));

    // A size below the least radius's (a growth that ended, duration below
    // 0, never grows it again) reads as the least radius.
    std::string speck = record;
    const float size = 0.0005f;
    // The four bytes at offset 16 hold the saved size. Half of the least radius 0.001 is put
    // there, and both the radius and the scale must come back at their starting values, or later
    // growth would be scaled from a wrong base.
    std::memcpy(speck.data() + 16, &size, 4);
    CExplosion small;
    std::istringstream speckIn(speck);
    ASSERT_TRUE(small.Load(speckIn));
    EXPECT_FLOAT_EQ(small.Radius(), 0.001f);
    EXPECT_FLOAT_EQ(small.scale, 1.0f);
}

// While growing, the radius is maxRadius × elapsed / duration, held between 0.001 and maxRadius.
// With 4, 1 and two steps of 0.25 that is 4 × 0.5 = 2.
TEST_F(ExplosionTest, GrowthFollowsTheTimeAndNeverLeavesAZeroOrBrokenRadius) {
    struct Case {
        float maxRadius, duration, dt;
        int steps;
        float radius;
        bool grown; // duration became -1: the decal is down
    };
    // Growth ends only when the elapsed time has passed the duration. Two steps of 0.6 reach 1.2,
    // past 1, so the radius stops at 4 and the decal is laid. With duration 0 and a step of 0, the
    // time equals the duration: the radius is already full but growth has not ended. The last row
    // would be 0 / 0 without a guard.
    const Case cases[] = {
        {4.0f, 1.0f, 0.25f, 1, 1.0f, false},  {4.0f, 1.0f, 0.25f, 2, 2.0f, false},
        {4.0f, 1.0f, 0.6f, 2, 4.0f, true},    {0.0f, 1.0f, 0.25f, 1, 0.001f, false},
        {4.0f, 1.0f, 0.0f, 1, 0.001f, false}, {4.0f, 0.0f, 0.1f, 1, 4.0f, true},
        {4.0f, 0.0f, 0.0f, 1, 4.0f, false},   {0.0f, 0.0f, 0.0f, 1, 0.001f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxRadius << " " << c.duration << " " << c.dt << " x" << c.steps);
        // Pending paint outlives the explosion that made it, so a decal left from an earlier case
        // would spoil the count below.
        world.EditTerrain().ClearPendingPaint();
        CExplosion* e = Make(20.0f, 20.0f, c.maxRadius, c.duration);
        ASSERT_NE(e, nullptr);
        for (int i = 0; i < c.steps; ++i) Step(*e, c.dt);
        EXPECT_FLOAT_EQ(e->Radius(), c.radius);
        // The scale is measured against the least radius, so a radius of 4 means a scale near
        // 4000. The tolerance equals the radius, one part in a thousand of the scale, which leaves
        // room for float rounding.
        EXPECT_NEAR(e->scale, c.radius / 0.001f, c.radius);
        EXPECT_EQ(e->duration == -1.0f, c.grown);
        EXPECT_EQ(Pending<CGroundDecal>(), c.grown ? 1 : 0);
        world.DeleteEntity(e);
    }
    // An elapsed time far below 0, as a record may hold it, grows from none:
    // a negative max radius does not turn into a vast circle.
    CExplosion* early = Make(20.0f, 20.0f, -1e-30f, 1e-9f);
    ASSERT_NE(early, nullptr);
    // The two negative signs would cancel: -1e-30 × -2e37 / 1e-9 is about 2e16. Adding a step of
    // 0.02 does not change so large a float, so the time has to be held at 0 before it is
    // multiplied.
    early->elapsed = -2e37f;
    Step(*early, 0.02f);
    EXPECT_FLOAT_EQ(early->Radius(), 0.001f);
}

// Depth is the radius less the distance between the centres, and each unit of it is worth 80 of
// velocity, up to 600.
TEST_F(ExplosionTest, ItPushesLooseBodiesOutwardByDepthUpToTheCap) {
    CExplosion* e = Make(20.0f, 20.0f, 10.0f, 1.0f);
    ASSERT_NE(e, nullptr);
    // The elapsed time now equals the duration without passing it, so the radius is full while
    // touches still push without hurting.
    Step(*e, 1.0f); // fully grown, still growing
    ASSERT_FLOAT_EQ(e->Radius(), 10.0f);
    struct Case {
        float dx, dy;
        Vec2 velocity;
    };
    // At (5, 0) the depth is 10 - 5 = 5, which gives 400 along +x. At (-3, 4) the distance is also
    // 5, so the same 400 splits by -0.6 and 0.8 into -240 and 320. At the centre the depth of 10
    // would give 800, and there is no direction to normalise, so a fixed one is used.
    const Case cases[] = {
        {0.0f, 0.0f, {0.0f, 600.0f}},    // at the centre: along +y, capped
        {0.0f, -2.5f, {0.0f, -600.0f}},  // 7.5 deep: exactly the cap
        {5.0f, 0.0f, {400.0f, 0.0f}},    {-3.0f, 4.0f, {-240.0f, 320.0f}},
        {12.0f, 0.0f, {0.0f, 0.0f}},     // centre beyond the rim
    };
    for (const Case& c : cases) {
        // A new body for each case starts at rest, so the velocity read afterwards comes from this
        // one touch.
        Loose body(20.0f + c.dx, 20.0f + c.dy, 3.0f, 2.0f);
        e->OnTouch(body.shape);
        EXPECT_NEAR(body.Body()->velocity.x, c.velocity.x, 0.01f) << c.dx << "," << c.dy;
        EXPECT_NEAR(body.Body()->velocity.y, c.velocity.y, 0.01f) << c.dx << "," << c.dy;
        EXPECT_TRUE(body.hits.empty()); // no damage while growing
    }
    // At distance 2 a movable body would get the full 600, so the zero below comes from the
    // movable flag and not from the depth.
    Loose fixed(22.0f, 20.0f, 1.0f, 2.0f);
    fixed.shape->movable = false;
    e->OnTouch(fixed.shape);
    EXPECT_EQ(fixed.Body()->velocity, (Vec2{0.0f, 0.0f}));
    // A world object with only a shape stands inside the blast. The check is that OnTouch copes
    // with it.
    CWorldObject bodiless;
    bodiless.MakeCircle(21.0f, 20.0f, 1.0f);
    e->OnTouch(bodiless.shape); // nothing to push, nothing to hurt
}

TEST_F(ExplosionTest, DamageAndStunLandOnceInTheStepAfterGrowthThenItGoes) {
    // Bodies that stay put (not movable), so that only the timing counts.
    auto hurt = AddBody(20.5f, 20.0f, 1.0f, 5.0f);
    auto plain = AddBody(19.5f, 20.0f, 1.0f, 5.0f, false);
    hurt->shape->movable = plain->shape->movable = false;
    CExplosion* e = Make(20.0f, 20.0f, 2.0f, 0.1f, 12.0f);
    ASSERT_NE(e, nullptr);
    // With steps of 0.06 the time is 0.06 and then 0.12, which passes the duration of 0.1 in the
    // second step. Damage arrives in the third, and the fourth must add no second hit.
    const std::size_t hitsAfter[] = {0, 0, 1, 1};
    for (std::size_t step = 0; step < 4; ++step) {
        // The whole collision world runs here, so this test depends on the real order of updates
        // and touches, which Step would hide.
        world.CollisionWorld().Update(0.06f);
        EXPECT_EQ(hurt->hits.size(), hitsAfter[step]) << step;
    }
    EXPECT_FLOAT_EQ(hurt->hits[0].amount, 12.0f);
    EXPECT_EQ(hurt->hits[0].kind, kDamageHeat);
    // The explosion has removed itself. No test code deletes it.
    EXPECT_EQ(Explosions(), 0);
    EXPECT_TRUE(world.Entities().empty());
}

// A default text stream keeps six significant digits, drops trailing zeros and turns to an
// exponent below 1e-4 or from 1e6 up. So 3.14159274 becomes 3.14159, and 1234567 becomes
// 1.23457e+06. The result is a script statement, sent as the parameters of the stun command.
TEST_F(ExplosionTest, StunTimesAreWrittenAsATextStreamWritesAFloat) {
    const std::pair<float, const char*> cases[] = {
        {2.5f, "*time = 2.5;"},   {1.0f, "*time = 1;"},           {0.1f, "*time = 0.1;"},
        {3.14159274f, "*time = 3.14159;"}, {1234567.0f, "*time = 1.23457e+06;"}, {0.000012f, "*time = 1.2e-05;"},
    };
    CExplosion e;
    for (const auto& [time, text] : cases) {
        e.stunTime = time;
        EXPECT_EQ(e.StunParameters(), text);
    }
}

TEST_F(ExplosionTest, CharactersAreHurtAndStunnedUnlessTheyBelongToEverySparedFaction) {
    struct Case {
        std::int32_t mask, bits;
        float stun;
        bool spared, stunned;
    };
    // A character is spared when it has all the bits of a mask that is not 0. Bits 3 contain mask
    // 1, so it is spared, but bits 1 do not cover mask 3. Mask 0 needs its own rule, since a plain
    // subset test would find it in any bits and spare everybody.
    const Case cases[] = {
        {0, 1, 2.0f, false, true},  // no faction argument spares nobody
        {1, 1, 2.0f, true, false},  {1, 3, 2.0f, true, false},
        {3, 1, 2.0f, false, true},  {1, 2, 2.0f, false, true},
        {0, 1, 0.0f, false, false}, // no stun time, no stun
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " " << c.bits << " " << c.stun);
        CCharacter* ch = AddCharacter(21.0f, 20.0f, c.bits);
        ASSERT_NE(ch, nullptr);
        CExplosion* e = Make(20.0f, 20.0f, 3.0f, 0.0f, 10.0f);
        e->factionMask = c.mask;
        e->stunTime = c.stun;
        // With a duration of 0, one step is enough to pass it and set the duration to -1, the
        // state in which a touch does damage.
        Step(*e, 0.05f); // grown: the next touch hurts
        ASSERT_EQ(e->duration, -1.0f);
        e->OnTouch(ch->shape);
        // The character stands on the +x side, so a positive x velocity means it was pushed.
        // Sparing covers the push as well as the damage.
        EXPECT_EQ(ch->Body()->velocity.x > 0.0f, !c.spared);
        EXPECT_EQ(ch->Vitals().hurtTotal > 0.0f, !c.spared);
        std::vector<CControlCommand> stuns;
        // Only commands named stun are counted, so others in the queue do not matter.
        for (const CControlCommand& command : ch->CommandQueue())
            if (command.name == "stun") stuns.push_back(command);
        ASSERT_EQ(stuns.size(), c.stunned ? 1u : 0u);
        if (c.stunned) {
            EXPECT_EQ(stuns[0].op, CControlCommand::Push);
            EXPECT_EQ(stuns[0].parameters, "*time = 2;");
            EXPECT_EQ(stuns[0].flag, 0);
        }
        world.DeleteEntity(e);
        world.DeleteObject(ch);
    }
}

TEST_F(ExplosionTest, AQuietOneMakesNoParticlesLightOrScorchButALoudOneDoesAndCapsItsParticles) {
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet);
        world.ParticleSystem().DeleteAllParticles();
        world.EditTerrain().ClearPendingPaint();
        CExplosion* e = Make(20.0f, 20.0f, 0.5f, 1.0f);
        e->quiet = quiet;
        Step(*e, 0.1f);
        // k is 1 below a radius of 1: one particle per 0.03 s of frame time.
        const int made = Particles("fire_01") + Particles("dust_01");
        // 0.1 / 0.03 is 3.33, and the started fourth interval makes a particle too, hence 4. The
        // two kinds are added together so that the test does not depend on how they are shared
        // out.
        EXPECT_EQ(made, quiet ? 0 : 4);
        EXPECT_EQ(e->emitter.level, quiet ? 0.0f : 10.0f);
        // Range, offset and spot exponent are the same in both passes. Only the level keeps a
        // quiet explosion dark.
        EXPECT_FLOAT_EQ(e->emitter.range, 14.0f);
        EXPECT_FLOAT_EQ(e->emitter.offset, 2.0f);
        EXPECT_FLOAT_EQ(e->emitter.light.spotExponent, 5.8f);
        // Eleven steps of 0.1 make 1.1, clearly past the duration of 1 even with rounding, so the
        // loud one must have laid its single decal.
        for (int i = 0; i < 10; ++i) Step(*e, 0.1f);
        EXPECT_EQ(Pending<CGroundDecal>(), quiet ? 0 : 1);
        world.DeleteEntity(e);
    }
    // A wide blast spaces particles by duration × 0.03 / radius: this
    // frame's time would make over 1,600; it makes the cap.
    world.ParticleSystem().DeleteAllParticles();
    CExplosion* e = Make(20.0f, 20.0f, 100.0f, 1.0f);
    // The spacing is 1 × 0.03 / 100 = 0.0003 s, so 0.5 s would ask for about 1,667 particles.
    Step(*e, 0.5f);
    EXPECT_EQ(Particles("fire_01") + Particles("dust_01"), kExplosionParticlesPerFrame);
}

TEST_F(ExplosionTest, TheScorchIsADarkeningDecalTwiceTheRadiusWide) {
    CExplosion* e = Make(12.0f, 14.0f, 3.0f, 0.0f);
    // One step passes the zero duration, so the explosion reaches radius 3 and lays its decal, 6
    // wide, at once.
    Step(*e, 0.05f);
    ASSERT_EQ(world.Terrain().PendingPaint().size(), 1u);
    const auto* decal = dynamic_cast<const CGroundDecal*>(world.Terrain().PendingPaint()[0].get());
    ASSERT_NE(decal, nullptr);
    EXPECT_NE(decal->texture, nullptr);
    EXPECT_EQ(decal->position, (Vec2{12.0f, 14.0f}));
    EXPECT_EQ(decal->size, (Vec2{6.0f, 6.0f}));
    EXPECT_FLOAT_EQ(decal->shine, -0.85f);
    EXPECT_FALSE(decal->additive);
    EXPECT_EQ(decal->rotation, std::floor(decal->rotation)); // whole numbers used as radians
    EXPECT_LT(decal->rotation, 360.0f);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExplosionTest, ExplosionMakeSetsItsArgumentsAndReportsEveryFault) {
    struct Case {
        const char* call;
        const char* first;
        const char* second;
        bool quiet;
        float stun;
        std::int32_t mask;
    };
    // The first five arguments are x, y, largest radius, duration and damage. The optional ones
    // are quiet, stun time, faction and two particle names, each with a default. The faction names
    // become masks: "nobody" is 0, "evil" 2 and "both" 3.
    const Case made[] = {
        {"explosion_make(5, 6, 2, 0.5, 7)", "fire_01", "dust_01", false, 0.0f, 0},
        {"explosion_make(5, 6, 2, 0.5, 7, 1, 1.5, \"evil\")", "fire_01", "dust_01", true, 1.5f, 2},
        {"explosion_make(5, 6, 2, 0.5, 7, 0, 0, \"nobody\", \"p\")", "p", "dust_01", false, 0.0f, 0},
        {"explosion_make(5, 6, 2, 0.5, 7, 0, 0, \"both\", \"p\", \"q\")", "p", "q", false, 0.0f, 3},
    };
    for (const Case& c : made) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(std::string("*r = ") + c.call + ";"), 1.0);
        const TObjectList* list = world.GetTypeList(kExplosionClassId);
        // Exactly one must exist, which holds from case to case only because the loop deletes it
        // at its end.
        ASSERT_EQ(list->Count(), 1);
        auto* e = list->As<CExplosion>(0);
        EXPECT_FLOAT_EQ(e->GetX(), 5.0f);
        EXPECT_FLOAT_EQ(e->GetY(), 6.0f);
        EXPECT_FLOAT_EQ(e->maxRadius, 2.0f);
        EXPECT_FLOAT_EQ(e->duration, 0.5f);
        EXPECT_FLOAT_EQ(e->damage, 7.0f);
        EXPECT_EQ(e->quiet, c.quiet);
        EXPECT_FLOAT_EQ(e->stunTime, c.stun);
        EXPECT_EQ(e->factionMask, c.mask);
        EXPECT_EQ(e->firstParticle, c.first);
        EXPECT_EQ(e->secondParticle, c.second);
        world.DeleteEntity(e);
    }
    EXPECT_TRUE(Boxes().empty());

    // The last two rows use the same valid call, so their messages depend on the conditions
    // ExpectFaults sets up with the class id and not on the arguments.
    ExpectFaults({{"explosion_make(5, 6, 2, 0.5)", "QEL explosion_make: Requires 5 To 10 Args."},
                  {"explosion_make(5, 6, 2, 0.5, \"x\")", "QEL explosion_make: Arg 5 Must Be A Number."},
                  {"explosion_make(5, 6, 2, 0.5, 7, 0, 0, 3)", "QEL explosion_make: Arg 8 Must Be A String."},
                  {"explosion_make(5, 6, 2, 0.5, 7)", "QEL explosion_make: Error Creating Explosion Object."},
                  {"explosion_make(5, 6, 2, 0.5, 7)", "QEL explosion_make: No Action World Specified."}},
                 kExplosionClassId);
}

// From the least radius 0.001, a radius of 1e38 needs a scale of 1e41, while a float ends near
// 3.4e38.
TEST_F(ExplosionTest, AMaxRadiusTooLargeToSaveOnceGrownIsRefusedOrHeld) {
    // Grown to 1e38, its circle could not be read back: scaled from the least
    // radius it would need a factor beyond the float range.
    CExplosion e;
    e.maxRadius = 2.0f;
    e.duration = 0.5f;
    const std::string record = SavedBytes(e);
    std::ostringstream head; // the world object and the emitter; the max radius follows
    ASSERT_TRUE(e.CWorldObject::Save(head) && e.emitter.Save(head));
    const std::size_t radiusAt = head.str().size();
    // Both signs and NaN are tried. NaN fails every ordered comparison, so a check written only as
    // "too large" would let it through.
    for (const float bad : {1.0e38f, -1.0e38f, std::nanf("")}) {
        std::string rec = record;
        std::memcpy(rec.data() + radiusAt, &bad, 4);
        CExplosion back;
        std::istringstream in(rec);
        EXPECT_FALSE(back.Load(in)) << bad;
    }
    // Made by a script or a strike, it is held to the largest radius that
    // still saves once grown, and a radius that is no number counts as 0.
    for (const char* call : {"explosion_make(5, 6, 1e38, 0.1, 7, 1)", "explosion_make(5, 6, sub(mult(1e300, 1e300), mult(1e300, 1e300)), 0.1, 7, 1)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(Run(std::string("*r = ") + call + ";"), 1.0);
        auto* made = world.GetTypeList(kExplosionClassId)->As<CExplosion>(0);
        // The second call multiplies to infinity twice and subtracts, which gives NaN. A NaN kept
        // in maxRadius would fail this comparison too.
        EXPECT_LE(std::fabs(made->maxRadius), kExplosionMostRadius);
        // Two steps of 0.05 only reach the duration of 0.1, and the third passes it. The save
        // below therefore holds the radius at its full size.
        for (int i = 0; i < 3; ++i) Step(*made, 0.05f);
        CExplosion back;
        std::istringstream in(SavedBytes(*made));
        EXPECT_TRUE(back.Load(in));
        world.DeleteEntity(made);
    }
}

TEST_F(ExplosionTest, CloseCombatSetsUpAQuietBlastSparingItsFactions) {
    // The set-up goes through the CStrikeExplosion base. The cast to CExplosion further down
    // serves only to read the fields back.
    auto* strike = dynamic_cast<CStrikeExplosion*>(world.CreateObject(kExplosionClassId));
    ASSERT_NE(strike, nullptr);
    strike->SetUpStrike({7.0f, 8.0f, 1.0f}, 0.1f, 0.002f, 4.0f, true, 2);
    auto* e = dynamic_cast<CExplosion*>(strike);
    EXPECT_FLOAT_EQ(e->GetX(), 7.0f);
    EXPECT_FLOAT_EQ(e->GetY(), 8.0f);
    EXPECT_FLOAT_EQ(e->maxRadius, 0.1f);
    EXPECT_FLOAT_EQ(e->duration, 0.002f);
    EXPECT_FLOAT_EQ(e->damage, 4.0f);
    EXPECT_TRUE(e->quiet);
    EXPECT_EQ(e->factionMask, 2);
}
