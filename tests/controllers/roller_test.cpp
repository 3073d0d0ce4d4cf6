// The roller: the chance's clamp, the decisions of the circling mode with a
// seeded random source, the ring round the victim, the wind-up and the lead
// of a launch, the pinball's parameter text byte for byte, a whole attack
// in a small world, after which it circles again, and the bundled hunters.
#include "controllers/internal/jumper_controller.h"
#include "controllers/internal/pinball_controller.h"
#include "controllers/internal/roller_controller.h"

#include "physics/collision_world.h"
#include "platform/random.h"
#include "tests/controllers/mover_fixture.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class RollerTest : public moverfx::MoverTest {
protected:
    // The roller belongs to faction 2, so the victims of faction 1 are its "good" targets. The
    // turning speed of 3 returns in the expected torque, and the mass of 70 in the pinball's text.
    void SetUp() override {
        MoverTest::SetUp();
        roller = Make("roller", 10.0f, 10.0f, 2);
        ASSERT_NE(roller, nullptr);
        Set(*roller, "speed", 4.0);
        Set(*roller, "rot_speed", 3.0);
        roller->Body()->mass = 70.0f;
    }
    CRollerController* PushRoller(const std::string& text) {
        // Clearing first leaves the new roller alone on the stack and ends the one from the case
        // before, whose pointer must not be used again.
        roller->ClearControllers();
        return Push<CRollerController>(*roller, "roller", text);
    }
    // Reads the force and zeroes it, so what the next call returns was added in between. No step
    // runs to use the force up, and without this the cases would add to each other.
    Vec2 TakeForce() {
        const Vec2 f = roller->Body()->force;
        roller->Body()->force = {0.0f, 0.0f};
        return f;
    }
    static float Length(const Vec2& v) { return std::sqrt(v.Dot(v)); }

    CCharacter* roller = nullptr;
};

TEST_F(RollerTest, ParametersGiveTheMaskAndAClampedChance) {
    struct Case {
        const char* text;
        std::uint32_t mask;
        float chance;
    };
    const Case cases[] = {{"", 0u, 0.5f},
                          {"*faction = \"good\"; *attack_freq = 2.5;", 1u, 1.0f},
                          {"*faction = \"evil\"; *attack_freq = -1;", 2u, 0.0f},
                          {"*faction = \"nobody\"; *attack_freq = 0.25;", 0u, 0.25f}};
    // A missing faction and an undeclared one both give a mask of 0. The chance is held between 0
    // and 1, so 2.5 becomes 1 and -1 becomes 0, while 0.25 passes unchanged.
    for (const Case& k : cases) {
        CRollerController* r = PushRoller(k.text);
        ASSERT_NE(r, nullptr) << k.text;
        EXPECT_EQ(r->factionMask, k.mask) << k.text;
        EXPECT_EQ(r->attackChance, k.chance) << k.text;
        // Aimed where it stands until it finds a victim.
        EXPECT_EQ(r->aimPoint, (Vec2{10.0f, 10.0f}));
        EXPECT_EQ(r->mode, CRollerController::kCircle);
    }
}

TEST_F(RollerTest, CirclingDecidesOnlyWhenArrivedOrTimedOutAndAttacksOnlyBetween9And15) {
    struct Case {
        const char* why;
        float distance; // from the aim point, along +x
        float timer;    // before the frame's 0.1 s
        float chance;
        std::int32_t mode; // after the frame
        bool pushed;       // moved towards the aim point instead of deciding
    };
    const Case cases[] = {
        {"on the way", 5.0f, 0.5f, 1.0f, CRollerController::kCircle, true},
        {"timed out at 12", 12.0f, 0.05f, 1.0f, CRollerController::kWindUp, false},
        {"timed out at 12, never attacks", 12.0f, 0.05f, 0.0f, CRollerController::kCircle, false},
        {"timed out at 9.1", 9.1f, 0.05f, 1.0f, CRollerController::kWindUp, false},
        {"timed out at 8.9", 8.9f, 0.05f, 1.0f, CRollerController::kCircle, false},
        {"timed out at 15.1", 15.1f, 0.05f, 1.0f, CRollerController::kCircle, false},
        {"arrived", 0.8f, 0.5f, 1.0f, CRollerController::kCircle, false},
    };
    // Chances of 1 and 0 make the outcome certain, so no seed is needed. A timer of 0.05 runs out
    // within the 0.1 s frame, and 12 and 9.1 lie inside the attack range while 8.9 and 15.1 lie
    // outside. The arrived case decides early but is far too close to attack.
    for (const Case& k : cases) {
        CRollerController* r = PushRoller(""); // no faction: Reaim keeps the aim
        ASSERT_NE(r, nullptr);
        r->attackChance = k.chance;
        r->aimPoint = {10.0f + k.distance, 10.0f};
        r->timer = k.timer;
        TakeForce();
        r->Update(0.1f);
        EXPECT_EQ(r->mode, k.mode) << k.why;
        const Vec2 f = TakeForce();
        if (k.pushed) {
            EXPECT_GT(f.x, 0.0f) << k.why;
            EXPECT_NEAR(r->timer, k.timer - 0.1f, 1e-6f) << k.why;
        } else {
            // A frame that decides does not push the roller. It draws a new wait of 0.4 to 0.5 s
            // whether or not it attacks.
            EXPECT_EQ(f.x, 0.0f) << k.why;
            EXPECT_GE(r->timer, 0.4f) << k.why;
            EXPECT_LE(r->timer, 0.5f) << k.why;
        }
        EXPECT_EQ(r->aimPoint, (Vec2{10.0f + k.distance, 10.0f})) << k.why;
    }
}

TEST_F(RollerTest, CirclesToARandomPointOnARingRoundItsVictim) {
    CCharacter* victim = Make("victim", 25.0f, 20.0f, 1);
    ASSERT_NE(victim, nullptr);
    CRollerController* r = PushRoller("*faction = \"good\";");
    ASSERT_NE(r, nullptr);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        r->mode = CRollerController::kCircle;
        KestSeedRandom(seed);
        // The draws must be made in the order Reaim makes them, radius first and then angle. A
        // first draw of 0 gives 14 and one of 1000 gives 17. An angle of 90 degrees puts the point
        // at a smaller y, because the sine is subtracted.
        const float f = static_cast<float>(KestRand() % 1001) * 0.001f * 3.0f + 14.0f;
        const float a = static_cast<float>(KestRand() % 360) * 0.017453292f;
        KestSeedRandom(seed);
        r->Reaim();
        EXPECT_NEAR(r->aimPoint.x, 25.0f + f * std::cos(a), 1e-4f) << seed;
        EXPECT_NEAR(r->aimPoint.y, 20.0f - f * std::sin(a), 1e-4f) << seed;
        const float ring = Length(r->aimPoint - victim->GetPosition2D());
        EXPECT_GE(ring, 14.0f - 1e-4f);
        EXPECT_LE(ring, 17.0f + 1e-4f);
    }
    // With no one left alive the aim stays.
    const Vec2 kept = r->aimPoint;
    // This counts the victim as dead while its object stays in the world, so Reaim finds no one
    // although the mask still matches.
    victim->Vitals().hurtTotal = 100.0f;
    r->Reaim();
    EXPECT_EQ(r->aimPoint, kept);
}

TEST_F(RollerTest, WindsUpFacingItsVictimThenLeadsItByTheLaunchAndTheBallsTravel) {
    CCharacter* victim = Make("victim", 10.0f, 30.0f, 1);
    ASSERT_NE(victim, nullptr);
    victim->Body()->velocity = {2.0f, 0.0f};
    struct Case {
        const char* impulse;
        bool travel; // the ball's travel time is added
    };
    // The travel time is divided by the impulse. With an impulse of 0 that part must be left out,
    // or the aim would not be finite.
    for (const Case& k : {Case{"*impulse = 20;", true}, Case{"*impulse = 0;", false}}) {
        CRollerController* r = PushRoller(std::string("*faction = \"good\";") + k.impulse);
        ASSERT_NE(r, nullptr);
        r->mode = CRollerController::kWindUp;
        r->aimPoint = {10.0f, 30.0f}; // due +y: heading pi
        // The first update of 0.1 s leaves 0.2 s, so the roller is still winding up. The second,
        // of 0.25 s, uses up the rest.
        r->timer = 0.3f;
        roller->rotation = 3.0f;
        roller->torque = 0.0f;
        roller->Body()->velocity = {0.0f, -3.0f}; // above 2: brakes
        TakeForce();
        r->Update(0.1f);
        EXPECT_EQ(r->mode, CRollerController::kWindUp) << k.impulse;
        // The torque is the remaining turn times the turning speed: about 0.1416 * 3 = 0.425.
        EXPECT_NEAR(roller->torque, (3.14159265f - 3.0f) * 3.0f, 1e-4f);
        Vec2 brake{0.0f, 1.0f};
        const Vec2 braked = TakeForce();
        // The expected brake is made by the character itself from a unit vector against the
        // motion. It must be worked out before the velocity is zeroed below, as the scaling may
        // depend on it.
        roller->ScaleMoveBySpeed(brake);
        const Vec2 expected = TakeForce();
        EXPECT_NEAR(braked.y, expected.y, 1e-4f);
        EXPECT_GT(braked.y, 0.0f);

        roller->Body()->velocity = {0.0f, 0.0f};
        r->Update(0.25f); // the timer runs out
        EXPECT_EQ(r->mode, CRollerController::kLaunch);
        EXPECT_EQ(r->timer, 0.5f);
        Vec2 aim{11.0f, 30.0f}; // 0.5 s of the victim's velocity
        // The distance from (10, 10) to (11, 30) is about 20.02, which times 1.2 / 20 is about 1.2
        // s of travel. At 2 units a second the aim moves on from 11 to about 13.4.
        if (k.travel) aim.x += 2.0f * Length(roller->GetPosition2D() - aim) * 1.2f / 20.0f;
        EXPECT_NEAR(r->aimPoint.x, aim.x, 1e-4f) << k.impulse;
        EXPECT_NEAR(r->aimPoint.y, aim.y, 1e-4f) << k.impulse;
        EXPECT_TRUE(std::isfinite(r->aimPoint.x));
    }
}

TEST_F(RollerTest, ThePinballsTextIsWrittenByteForByte) {
    struct Case {
        const char* params;
        Vec2 aim;
        bool body;
        std::string text;
    };
    // Numbers keep six significant digits, so 1234567 becomes 1.23457e+06. Quotes and backslashes
    // in the particle name are escaped; otherwise the name in the third case would end early and
    // its "*x = 0" would be read as a parameter.
    const Case cases[] = {
        {"", {12.5f, 30.0f}, true,
         "  *x = 12.5; *y = 30; *mass = 70; *hardness = 5; *impulse = 50; *steering = 50; *time = 0.5; "
         "*player = 0; *particle = \"\";"},
        {"*hardness = 0.125; *impulse = 1234567; *time = 2; *particle = \"spark\";", {1.0f / 3.0f, 0.0f}, false,
         "  *x = 0.333333; *y = 0; *mass = -1; *hardness = 0.125; *impulse = 1.23457e+06; *steering = 50; "
         "*time = 2; *player = 0; *particle = \"spark\";"},
        {"*particle = \"a\\\"; *x = 0; \\\\\";", {2.0f, 3.0f}, true,
         "  *x = 2; *y = 3; *mass = 70; *hardness = 5; *impulse = 50; *steering = 50; *time = 0.5; "
         "*player = 0; *particle = \"a\\\"; *x = 0; \\\\\";"},
    };
    for (const Case& k : cases) {
        CRollerController* r = PushRoller(k.params);
        ASSERT_NE(r, nullptr);
        // Without a body there is no mass to report, and the text carries -1 instead.
        if (!k.body) DropBody(*roller);
        r->aimPoint = k.aim;
        EXPECT_EQ(r->PinballText(), k.text) << k.params;
        if (!k.body) {
            // The next case expects a mass of 70 again, and the new body does not carry over the
            // value set in SetUp.
            roller->MakeRigidBody();
            roller->Body()->mass = 70.0f;
        }
    }
    // The name reads back whole: the pinball gets it and nothing else.
    CRollerController* r = PushRoller("*particle = \"a\\\"; *x = 0; \\\\\";");
    ASSERT_NE(r, nullptr);
    r->aimPoint = {30.0f, 10.0f};
    auto* ball = Push<CPinballController>(*roller, "pinball", r->PinballText());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->particle, "a\"; *x = 0; \\");
    EXPECT_EQ(ball->impulse, 50.0f);
    // Had the "*x = 0" inside the name taken effect, the ball would have set off from (10, 10)
    // along -x instead.
    EXPECT_EQ(roller->Body()->velocity, (Vec2{50.0f, 0.0f})); // towards (30, 10)
    EXPECT_TRUE(charfx::Boxes().empty());
}

TEST_F(RollerTest, AttacksItsVictimWithAPinballAndCirclesAgainWhenItPops) {
    CCharacter* victim = Make("victim", 24.0f, 10.0f, 1);
    ASSERT_NE(victim, nullptr);
    CRollerController* r = PushRoller("*faction = \"good\"; *attack_freq = 1; *time = 0.25; *impulse = 30;");
    ASSERT_NE(r, nullptr);
    // Ready to launch at its victim.
    r->mode = CRollerController::kLaunch;
    r->timer = 0.05f;
    r->aimPoint = victim->GetPosition2D();
    // The launch timer of 0.05 s runs out in this step. The pinball is only queued here and joins
    // the stack in the next step, so the queue can be examined first.
    Step(0.1f);
    ASSERT_EQ(r->mode, CRollerController::kBack);
    ASSERT_EQ(roller->CommandQueue().size(), 1u);
    EXPECT_EQ(roller->CommandQueue().front().op, CControlCommand::Push);
    EXPECT_EQ(roller->CommandQueue().front().name, "pinball");
    EXPECT_EQ(roller->CommandQueue().front().flag, 0);

    // The pinball runs on top for its 0.25 s (four frames of 1/16 s) and
    // rolls towards the victim.
    const float restitution = roller->Body()->restitution;
    const float start = Length(victim->GetPosition2D() - roller->GetPosition2D());
    // A sixteenth is exact in binary, so four frames add up to exactly 0.25 and rounding cannot
    // shift the frame in which the ball's time is up.
    constexpr float kDt = 0.0625f;
    Step(kDt);
    ASSERT_EQ(roller->Controllers().size(), 2u);
    EXPECT_EQ(roller->Body()->restitution, CPinballController::kRestitution);
    int frames = 1;
    // The count starts at 1 for the step already made, so it equals the steps run so far. The
    // limit of 20 ends the loop if the pinball never pops.
    for (; frames < 20 && roller->Controllers().size() == 2; ++frames) {
        EXPECT_EQ(r->mode, CRollerController::kBack) << frames;
        Step(kDt);
    }
    // At a speed of 30 the ball covers up to 7.5 in 0.25 s, so coming 5 closer leaves room for the
    // frames at either end.
    EXPECT_LT(Length(victim->GetPosition2D() - roller->GetPosition2D()), start - 5.0f);
    ASSERT_EQ(roller->Controllers().size(), 1u);
    EXPECT_EQ(roller->Controllers().back(), r);
    EXPECT_EQ(frames, 5); // four frames of the ball, then the pop
    EXPECT_EQ(roller->Body()->restitution, restitution); // itself again

    // In the update that removed the pinball the roller ran once more in
    // mode 2: circling again for 0.75 to 1.25 s round its victim.
    EXPECT_EQ(r->mode, CRollerController::kCircle);
    EXPECT_GE(r->timer, 0.75f);
    EXPECT_LE(r->timer, 1.25f);
    EXPECT_GE(Length(r->aimPoint - victim->GetPosition2D()), 14.0f - 1e-3f);
    EXPECT_LE(Length(r->aimPoint - victim->GetPosition2D()), 17.0f + 1e-3f);
}

} // namespace

namespace {

// The bundled hunters: their files run their kinds at the player's faction.
TEST_F(RollerTest, TheBundledRollerAndJumperHuntThePlayersFaction) {
    charfx::SetStringVar("path_character", SourcePath("Data/characters/"));
    // The value 5 has two bits set, so a mask of 5 below shows that the declared number is taken
    // whole.
    Factions().Add("player", 4 | 1);
    for (const char* npc : {"roller", "jumper"}) {
        CCharacter* c = Make("", 5.0f, 5.0f);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->LoadNpcFile(npc)) << npc;
        // Loading alone leaves the stack empty; the controller appears when this update carries
        // out the push.
        c->Update(0.05f); // its control entry's push
        ASSERT_EQ(c->Controllers().size(), 1u) << npc;
        EXPECT_EQ(c->Controllers()[0]->name, npc);
        // Only the cast that matches the controller's kind leads to a check, and a failed cast is
        // passed over in silence. The name compared above is what ties the controller to the file.
        if (auto* r = dynamic_cast<CRollerController*>(c->Controllers()[0])) { EXPECT_EQ(r->factionMask, 5u); }
        if (auto* j = dynamic_cast<CJumperController*>(c->Controllers()[0])) { EXPECT_EQ(j->factionMask, 5u); }
    }
}

} // namespace
