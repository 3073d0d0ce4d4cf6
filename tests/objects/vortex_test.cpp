// Vortices: the record, the pulse phases with a seeded random source, the
// fade, the push and swirl of a touched body in either phase, the lift band
// and the pull on airborne bodies, the swirl and wisps of a pulse (and the
// wisp a touch throws even with no visuals), the end of its life, and
// vortex_make's arguments and messages.
#include "objects/effects/vortex.h"

#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "tests/common/saved_bytes.h"
#include "tests/objects/effect_fixtures.h"
#include "world/class_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using effectfx::EffectTest;
using effectfx::Loose;

// The tests reach a vortex in two ways. Some build a CVortex on the stack, set its fields directly
// and call Step or OnTouch, so no world step interferes. Others run the script call vortex_make
// and fetch the result with Only, which needs the vortex of any earlier case to be deleted first.
class VortexTest : public EffectTest {
protected:
    // Runs one update of this vortex alone, through a reference to its base class. The world is
    // not stepped, so nothing else moves.
    static void Step(CVortex& v, float dt) { static_cast<CEffectBody&>(v).Update(dt); }
    CVortex* Only() {
        const TObjectList* list = world.GetTypeList(kVortexClassId);
        // Null stands both for no vortex and for more than one, so callers check the result before
        // they use it.
        return list->Count() == 1 ? list->As<CVortex>(0) : nullptr;
    }
};

} // namespace

// The record is checked byte for byte, then read back, cut short at every length and given a wrong
// last byte.
TEST_F(VortexTest, TheRecordFollowsTheWorldObjectAndReadsBack) {
    std::ostringstream id;
    ASSERT_TRUE(WriteClassId(id, CVortex::GetClass()->Id()));
    EXPECT_EQ(id.str(), std::string("\x8D\x2E\xCD\x9A\x12\x7E\xB4\x41\x9E\xE1\xCE\x80\xAB\x7C\x4B\x88", 16));

    CVortex v;
    EXPECT_EQ(v.shape->categoryFlags, kVortexCategory);
    EXPECT_FLOAT_EQ(v.Radius(), 0.001f);
    v.SetPosition(1.0f, 2.0f);
    v.radialStrength = 2.0f;
    v.swirlStrength = -1.0f;
    v.lift = 0.5f;
    v.balance = 0.25f;
    v.pulseTimer = 1.0f;
    v.reversedPhase = false;
    v.life = 4.0f;
    v.fadeTime = 0.5f;
    v.particleName = "w";
    v.noVisuals = true;
    const std::string record = SavedBytes(v);
    // The base class's part is saved from the same object and used as the expected prefix, so a
    // change in the world object's own layout does not break this test. Only the bytes after it
    // are spelled out, with an explicit length of 33 because a zero byte would otherwise end the
    // string.
    std::ostringstream head;
    ASSERT_TRUE(v.CWorldObject::Save(head));
    EXPECT_EQ(record.substr(0, head.str().size()), head.str());
    EXPECT_EQ(record.substr(head.str().size()),
              std::string("\x00\x00\x00\x40"
                          "\x00\x00\x80\xBF"
                          "\x00\x00\x00\x3F"
                          "\x00\x00\x80\x3E"
                          "\x00\x00\x80\x3F"
                          "\x00"
                          "\x00\x00\x80\x40"
                          "\x00\x00\x00\x3F"
                          "w\0\x01\0",
                          33));

    CVortex back;
    std::istringstream in(record);
    ASSERT_TRUE(back.Load(in));
    // Saving again and comparing the bytes covers each saved field, the base's included, without
    // naming them.
    EXPECT_EQ(SavedBytes(back), record);
    // Each proper prefix must be refused, from the empty record to one that lacks a single byte. A
    // fresh vortex per cut keeps an earlier partial load from helping a later one.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        CVortex shortOne;
        std::istringstream part(record.substr(0, cut));
        EXPECT_FALSE(shortOne.Load(part)) << cut;
    }
    // A good record ends in a zero byte. With 7 there the length is still right, so it is the
    // value that Load must refuse.
    std::string badEnd = record;
    badEnd.back() = '\x07';
    std::istringstream badIn(badEnd);
    EXPECT_FALSE(back.Load(badIn));
}

// A normal phase lasts at most 1.15 - balance * 0.575 and a reversed one at most balance * 0.575.
// The timer is drawn between a quarter of that and the whole: at balance 1 that is 0.14375 to
// 0.575 for both.
TEST_F(VortexTest, PulsesAlternateTheirPhasesAndBalanceSharesTheirTime) {
    struct Case {
        float balance;
        float normalLo, normalHi, reversedLo, reversedHi; // the timer right after each kind of pulse
    };
    const Case cases[] = {
        {1.0f, 0.14375f, 0.575f, 0.14375f, 0.575f},
        {0.0f, 0.2875f, 1.15f, 0.0f, 0.0f}, // the reversed phase has no time
        {2.0f, 0.0f, 0.0f, 0.2875f, 1.15f}, // the normal phase has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // The generator is seeded twice with the same number: once to learn the first draw, once
        // so that the vortex gets that draw itself. This holds only while the timer's draw is the
        // first one an update takes.
        KestSeedRandom(5);
        const float firstDraw = static_cast<float>(KestRand() % 1001);
        KestSeedRandom(5);
        CVortex v;
        v.balance = c.balance;
        // The loop below runs for about 20 seconds, so a life of 100 keeps the vortex from ending
        // within it.
        v.life = 100.0f;
        Step(v, 0.01f); // the first update pulses, into the normal phase
        EXPECT_FALSE(v.reversedPhase);
        const float normal = 1.15f - c.balance * 0.5f * 1.15f;
        EXPECT_FLOAT_EQ(v.pulseTimer, 0.25f * normal + firstDraw * 0.75f * normal * 0.001f);
        int pulses[2] = {};
        bool phase = v.reversedPhase;
        // One normal and one reversed phase together take at most about 1.17 seconds, step
        // rounding included, so 20 seconds hold some 17 pairs, well over the 10 asked for below.
        for (int i = 0; i < 2000; ++i) {
            Step(v, 0.01f);
            // The timer holds its fresh draw only in the step that changes the phase; later steps
            // have already counted it down, so the bounds are tested just here.
            if (v.reversedPhase == phase) continue;
            phase = v.reversedPhase;
            ++pulses[phase];
            EXPECT_GE(v.pulseTimer, phase ? c.reversedLo : c.normalLo);
            EXPECT_LE(v.pulseTimer, phase ? c.reversedHi : c.normalHi);
        }
        EXPECT_GT(pulses[0], 10);
        EXPECT_GT(pulses[1], 10);
    }
}

// Strength is life / fadeTime, held at 1 from above. A life of 10 gives a fade time of 8, so
// strength stays 1 down to 8 and is 4 / 8 = 0.5 at 4.
TEST_F(VortexTest, ItKeepsFullStrengthForTheFirstFifthThenFadesToNothing) {
    ASSERT_EQ(Run("*r = vortex_make(20, 20, 3, 1, 1, 0, 1, 10, \"\");"), 1.0);
    CVortex* v = Only();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->fadeTime, 8.0f);
    const std::pair<float, float> cases[] = {{10.0f, 1.0f}, {8.0f, 1.0f}, {4.0f, 0.5f}, {0.0f, 0.0f}};
    for (const auto& [life, strength] : cases) {
        v->life = life;
        EXPECT_FLOAT_EQ(v->Strength(), strength) << life;
    }
    // Life is still 0 from the last case, so a plain division would be 0 / 0. A fade time of zero
    // must mean full strength.
    v->fadeTime = 0.0f;
    EXPECT_FLOAT_EQ(v->Strength(), 1.0f);
}

// The swirl is the outward direction turned a quarter clockwise: out (1, 0) gives (0, -1).
// Distance does not weaken either part, since the body at the centre and the one 2 units east gain
// the same speeds. A timer of exactly 0 already counts as run out.
TEST_F(VortexTest, ATouchPushesOutAndSwirlsInTheComingOrPresentPhase) {
    struct Case {
        float pulseTimer;
        bool reversedPhase;
        float sign; // +1 in the normal phase
    };
    // While the timer runs the present phase acts; once it has run out the
    // phase the coming pulse sets.
    const Case cases[] = {{0.5f, false, 1.0f}, {0.5f, true, -1.0f}, {0.0f, true, 1.0f}, {-1.0f, false, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pulseTimer << " " << c.reversedPhase);
        CVortex v;
        v.SetPosition(10.0f, 10.0f);
        v.SetRadius(4.0f);
        v.radialStrength = 3.0f;
        v.swirlStrength = 2.0f;
        v.pulseTimer = c.pulseTimer;
        v.reversedPhase = c.reversedPhase;
        // At the centre: out along +y, swirled along +x.
        Loose centre(10.0f, 10.0f, 0.5f, 1.0f);
        v.OnTouch(centre.shape);
        EXPECT_FLOAT_EQ(centre.Body()->velocity.x, 2.0f * c.sign);
        EXPECT_FLOAT_EQ(centre.Body()->velocity.y, 3.0f * c.sign);
        // East of it: out along +x, swirled along -y.
        Loose east(12.0f, 10.0f, 0.5f, 1.0f);
        v.OnTouch(east.shape);
        EXPECT_FLOAT_EQ(east.Body()->velocity.x, 3.0f * c.sign);
        EXPECT_FLOAT_EQ(east.Body()->velocity.y, -2.0f * c.sign);
    }
    CVortex v;
    Loose fixed(0.0f, 0.0f, 0.5f, 1.0f);
    // The strength set next would move a free body, so a velocity still at zero shows that the
    // movable flag is respected.
    fixed.shape->movable = false;
    v.radialStrength = 3.0f;
    v.OnTouch(fixed.shape);
    EXPECT_EQ(fixed.Body()->velocity, (Vec2{0.0f, 0.0f}));
}

// Upward lift needs a height below 3.0 above the ground and mass * 0.333 below the lift. It then
// adds lift / mass * dt, so 10 / 3 * 0.1 is about 0.333, and makes the body airborne.
TEST_F(VortexTest, LiftRaisesLightBodiesBelowThreeAndPullsDownOnlyAirborneOnes) {
    struct Case {
        float lift, mass, above;
        bool airborne;
        float vertical; // the change of vertical speed
        bool airborneAfter;
    };
    const float dt = 0.1f;
    const Case cases[] = {
        {10.0f, 3.0f, 0.0f, false, 10.0f / 3.0f * dt, true},
        {10.0f, 3.0f, 2.9f, false, 10.0f / 3.0f * dt, true},
        {10.0f, 3.0f, 3.0f, false, 0.0f, false},   // not below 3.0
        {10.0f, 31.0f, 0.0f, false, 0.0f, false},  // 31 × 0.333 is above the lift
        {-10.0f, 2.0f, 1.0f, true, -10.0f / 2.0f * dt, true},
        {-10.0f, 2.0f, 0.0f, false, 0.0f, false},  // grounded bodies are left alone
        {0.0f, 2.0f, 1.0f, true, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lift << " " << c.mass << " " << c.above);
        CVortex* v = dynamic_cast<CVortex*>(world.CreateObject(kVortexClassId));
        ASSERT_NE(v, nullptr);
        v->SetPosition(20.0f, 20.0f);
        v->SetRadius(3.0f);
        v->lift = c.lift;
        // OnTouch takes no time argument and scales the lift by the last frame's time, which is
        // set by hand because no update has run.
        v->lastFrameTime = dt;
        v->pulseTimer = 1.0f;
        Loose body(21.0f, 20.0f, 0.5f, c.mass);
        // Height is counted from the ground under the body, so the cases do not depend on the
        // terrain's level there.
        body.SetZ(world.GroundHeight(21.0f, 20.0f) + c.above);
        body.Body()->airborne = c.airborne;
        v->OnTouch(body.shape);
        EXPECT_FLOAT_EQ(body.Body()->verticalVelocity, c.vertical);
        EXPECT_EQ(body.Body()->airborne, c.airborneAfter);
        world.DeleteEntity(v);
    }
}

// Leaving out the ninth argument gives the default wisp, an empty string turns the visuals off,
// and another name replaces the particle.
TEST_F(VortexTest, APulseLeavesASwirlAndBurstsEightyWispsUnlessItHasNoVisuals) {
    struct Case {
        const char* call;
        const char* particle;
        int wisps, swirls;
    };
    const Case cases[] = {
        {"*r = vortex_make(20, 20, 3, 10, 20, 0, 1, 5);", "whisp_01", 80, 1},
        {"*r = vortex_make(20, 20, 3, 10, 20, 0, 1, 5, \"\");", "whisp_01", 0, 0},
        {"*r = vortex_make(20, 20, 3, 10, 20, 0, 1, 5, \"dust_01\");", "dust_01", 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Particles and pending paint outlive a case, so both are emptied to let the counts below
        // belong to this pulse alone.
        world.ParticleSystem().DeleteAllParticles();
        world.EditTerrain().ClearPendingPaint();
        ASSERT_EQ(Run(c.call), 1.0);
        CVortex* v = Only();
        ASSERT_NE(v, nullptr);
        Step(*v, 0.01f);
        EXPECT_EQ(Particles(c.particle), c.wisps);
        // The total equals the count by name, so no particle of another kind was thrown.
        EXPECT_EQ(world.ParticleSystem().Particles().Count(), c.wisps);
        EXPECT_EQ(Pending<CPaintSwirl>(), c.swirls);
        for (CParticle* p : world.ParticleSystem().Particles())
            EXPECT_LE(std::hypot(p->position.x - 20.0f, p->position.y - 20.0f), 3.0f);
        if (c.swirls) {
            const auto* swirl = dynamic_cast<const CPaintSwirl*>(world.Terrain().PendingPaint()[0].get());
            EXPECT_EQ(swirl->centre, (Vec2{20.0f, 20.0f}));
            EXPECT_FLOAT_EQ(swirl->radius, 3.0f);
            EXPECT_FLOAT_EQ(swirl->twist, 10.0f); // the normal phase at full strength
            EXPECT_FLOAT_EQ(swirl->swell, std::atan(0.1f) * 0.04f);
        }
        // A touched body throws one wisp, visuals or not.
        world.ParticleSystem().DeleteAllParticles();
        Loose body(21.0f, 20.0f, 0.5f, 1.0f);
        v->OnTouch(body.shape);
        EXPECT_EQ(world.ParticleSystem().Particles().Count(), 1);
        world.DeleteEntity(v);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The world is stepped here, not the vortex alone, because the object must also leave the world's
// lists. A life of 0.1 has 0.04 left after the first step of 0.06 and is used up in the second.
TEST_F(VortexTest, ItDiesInTheStepItsLifeRunsOut) {
    ASSERT_EQ(Run("*r = vortex_make(20, 20, 2, 1, 1, 0, 1, 0.1, \"\");"), 1.0);
    world.CollisionWorld().Update(0.06f);
    EXPECT_NE(Only(), nullptr);
    world.CollisionWorld().Update(0.06f);
    EXPECT_EQ(world.GetTypeList(kVortexClassId)->Count(), 0);
    EXPECT_TRUE(world.Entities().empty());
}

TEST_F(VortexTest, VortexMakeSetsItsArgumentsAndReportsEveryFault) {
    ASSERT_EQ(Run("*r = vortex_make(5, 6, 2.5, 1, 2, 3, 0.5, 4, \"p\");"), 1.0);
    CVortex* v = Only();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(v->GetY(), 6.0f);
    EXPECT_EQ(v->Radius(), 2.5f);
    EXPECT_FLOAT_EQ(v->scale, 2500.0f);
    EXPECT_EQ(v->radialStrength, 1.0f);
    EXPECT_EQ(v->swirlStrength, 2.0f);
    EXPECT_EQ(v->lift, 3.0f);
    EXPECT_EQ(v->balance, 0.5f);
    EXPECT_EQ(v->life, 4.0f);
    EXPECT_FLOAT_EQ(v->fadeTime, 3.2f);
    EXPECT_EQ(v->particleName, "p");
    EXPECT_FALSE(v->noVisuals);
    EXPECT_TRUE(Boxes().empty());

    world.DeleteEntity(v);
    // The last two calls are the same and valid, so their faults come from the state ExpectFaults
    // runs them in and not from the arguments.
    ExpectFaults({{"vortex_make(5, 6, 2, 1, 2, 3, 0.5)", "QEL vortex_make: Requires 8 To 9 Args."},
                  {"vortex_make(5, 6, 2, 1, 2, 3, 0.5, \"x\")", "QEL vortex_make: Arg 8 Must Be A Number."},
                  {"vortex_make(5, 6, 2, 1, 2, 3, 0.5, 4, 5)", "QEL vortex_make: Arg 9 Must Be A String."},
                  {"vortex_make(5, 6, 2, 1, 2, 3, 0.5, 4)", "QEL vortex_make: Error Creating Vortex Object."},
                  {"vortex_make(5, 6, 2, 1, 2, 3, 0.5, 4)", "QEL vortex_make: No Action World Specified."}},
                 kVortexClassId);
}
