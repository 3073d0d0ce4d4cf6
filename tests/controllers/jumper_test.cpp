// The jumper: hop phases read from a test body frame by frame (the fast
// fall, the raised damage threshold and its return, the landing action, the
// next take-off, the pop), a character without a body, the steering between
// hops, and what an early removal gives back.
#include "controllers/internal/jumper_controller.h"

#include "physics/collision_world.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "tests/controllers/mover_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Counts the landings in the owner's attribute "hops".
const std::string kCountHops =
    "*action = \"this_set_attribute(\\\"hops\\\", add(this_get_attribute(\\\"hops\\\"), 1));\";";

class JumperTest : public moverfx::MoverTest {
protected:
    void SetUp() override {
        MoverTest::SetUp();
        hopper = Make("hopper", 20.0f, 20.0f, 2);
        ASSERT_NE(hopper, nullptr);
        Set(*hopper, "hops", 0.0);
        Set(*hopper, "speed", 2.0);
        hopper->Vitals().damageIgnore = 15.0f;
        g_Keyboard.Clear();
        g_Mouse = MouseState();
    }
    void TearDown() override {
        g_Keyboard.Clear();
        MoverTest::TearDown();
    }
    double Hops() { return hopper->Attributes().Get("hops").base; }
    Vec2 TakeForce() {
        const Vec2 f = hopper->Body()->force;
        hopper->Body()->force = {0.0f, 0.0f};
        return f;
    }

    CCharacter* hopper = nullptr;
};

TEST_F(JumperTest, HopsFallFastWithoutCollisionDamageAndActOnEveryLanding) {
    CJumperController* jumper = Push<CJumperController>(*hopper, "jumper", "*jumps = 2; *vel = 12;" + kCountHops);
    ASSERT_NE(jumper, nullptr);
    CRigidBody& body = *hopper->Body();
    // The first hop starts with the parameters.
    EXPECT_TRUE(body.airborne);
    EXPECT_EQ(body.verticalVelocity, 12.0f);

    struct Frame {
        bool airborne;    // what the physics left
        float vertical;
        bool airborneAfter; // after the jumper's update
        float verticalAfter;
        float damageIgnore;
        double hops;
        bool pop;
    };
    const Frame frames[] = {
        {true, 5.0f, true, 5.0f, 15.0f, 0, false},             // rising
        {true, -0.5f, true, -60.0f, 10000.0f, 0, false},       // the top: the fast fall
        {true, -60.0f, true, -60.0f, 10000.0f, 0, false},      // falling
        {false, 0.0f, true, 12.0f, 15.0f, 1, false},           // landed: act, take off again
        {true, 3.0f, true, 3.0f, 15.0f, 1, false},             // rising
        {true, -1.0f, true, -60.0f, 10000.0f, 1, false},       // falling
        {true, 0.0f, true, 0.0f, 15.0f, 2, true},              // fallen, stopped in the air: a landing
    };
    int n = 0;
    for (const Frame& f : frames) {
        ++n;
        body.airborne = f.airborne;
        body.verticalVelocity = f.vertical;
        jumper->Update(0.05f);
        EXPECT_EQ(body.airborne, f.airborneAfter) << "frame " << n;
        EXPECT_EQ(body.verticalVelocity, f.verticalAfter) << "frame " << n;
        EXPECT_EQ(hopper->Vitals().damageIgnore, f.damageIgnore) << "frame " << n;
        EXPECT_EQ(Hops(), f.hops) << "frame " << n;
        EXPECT_EQ(PopQueued(*hopper), f.pop) << "frame " << n;
    }
    hopper->Update(0.05f);
    EXPECT_TRUE(hopper->Controllers().empty());
}

TEST_F(JumperTest, JumpsBelowOneHopOnceAndNoBodyLandsEveryFrame) {
    struct Case {
        const char* jumps;
        bool body;
        int landings; // frames until the pop, each acting once
    };
    const Case cases[] = {{"", true, 1}, {"*jumps = 0;", true, 1}, {"*jumps = -3;", true, 1},
                          {"*jumps = 3;", false, 3}, {"", false, 1}};
    for (const Case& k : cases) {
        CCharacter* c = Make("hopper", 10.0f, 10.0f);
        ASSERT_NE(c, nullptr);
        Set(*c, "hops", 0.0);
        if (!k.body) DropBody(*c);
        auto* jumper = Push<CJumperController>(*c, "jumper", k.jumps + kCountHops);
        ASSERT_NE(jumper, nullptr) << k.jumps;
        if (k.body) {
            c->Body()->airborne = false; // on the ground at once
            c->Body()->verticalVelocity = 0.0f;
        }
        for (int frame = 1; frame <= k.landings; ++frame) {
            EXPECT_FALSE(PopQueued(*c)) << k.jumps << " frame " << frame;
            jumper->Update(0.05f);
            EXPECT_EQ(c->Attributes().Get("hops").base, frame) << k.jumps;
            if (k.body && frame < k.landings) c->Body()->airborne = false;
        }
        EXPECT_TRUE(PopQueued(*c)) << k.jumps;
    }
}

TEST_F(JumperTest, ChasesTheNearestLivingFactionMemberAtItsSpeedFactor) {
    CCharacter* nearDead = Make("near", 22.0f, 20.0f, 1);
    CCharacter* far = Make("far", 20.0f, 30.0f, 1);
    ASSERT_NE(nearDead, nullptr);
    ASSERT_NE(far, nullptr);
    nearDead->Vitals().hurtTotal = 100.0f; // no health left: not a target
    hopper->Steering().speedFactor = 0.8f;
    auto* jumper = Push<CJumperController>(*hopper, "jumper", "*faction = \"good\"; *speed_mult = 0.5;");
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->factionMask, 1u);
    EXPECT_EQ(hopper->Steering().speedFactor, 0.5f);
    EXPECT_EQ(jumper->speedFactor, 0.8f);

    TakeForce();
    jumper->Update(0.05f);
    EXPECT_EQ(hopper->Steering().mode, SteeringState::kWalkToPoint);
    EXPECT_EQ(hopper->Steering().move, far->GetPosition2D());
    EXPECT_GE(jumper->retargetTimer, 0.2f);
    EXPECT_LE(jumper->retargetTimer, 0.5f);
    // Pushed towards +y at half its strength.
    Vec2 half{0.0f, 0.5f};
    const Vec2 pushed = TakeForce();
    hopper->ScaleMoveBySpeed(half);
    const Vec2 expected = TakeForce();
    EXPECT_NEAR(pushed.x, expected.x, 1e-4f);
    EXPECT_NEAR(pushed.y, expected.y, 1e-4f);

    // No search before the timer runs out; with no one alive the record keeps
    // what it held.
    far->SetPosition(5.0f, 5.0f);
    jumper->Update(0.05f);
    EXPECT_EQ(hopper->Steering().move, (Vec2{20.0f, 30.0f}));
    far->Vitals().hurtTotal = 100.0f;
    jumper->retargetTimer = 0.0f;
    jumper->Update(0.05f);
    EXPECT_EQ(hopper->Steering().mode, SteeringState::kWalkToPoint);
    EXPECT_EQ(hopper->Steering().move, (Vec2{20.0f, 30.0f}));
}

TEST_F(JumperTest, WithoutAFactionThePlayerSteersAndTheFactorIsOne) {
    auto* jumper = Push<CJumperController>(*hopper, "jumper", "*faction = \"nobody\"; *speed_mult = 3;");
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->factionMask, 0u);
    g_Keyboard.current['W'] = 1;
    jumper->Update(0.05f);
    EXPECT_EQ(hopper->Steering().mode, SteeringState::kMoveDirection);
    EXPECT_EQ(hopper->Steering().move, (Vec2{0.0f, -1.0f}));
    EXPECT_EQ(hopper->Steering().speedFactor, 1.0f);
}

TEST_F(JumperTest, EndingGivesBackTheSpeedFactorAndAnInterruptedFallsThreshold) {
    struct Case {
        const char* how;
        bool early;   // removed before its last landing
        bool falling; // in the middle of a fall when removed
    };
    const Case cases[] = {{"last landing", false, false}, {"removed rising", true, false}, {"removed falling", true, true}};
    for (const Case& k : cases) {
        hopper->ClearControllers();
        hopper->Steering().speedFactor = 0.8f;
        hopper->Vitals().damageIgnore = 15.0f;
        auto* jumper = Push<CJumperController>(*hopper, "jumper", "*faction = \"good\"; *speed_mult = 0.25;");
        ASSERT_NE(jumper, nullptr);
        CRigidBody& body = *hopper->Body();
        if (k.falling) {
            body.verticalVelocity = -1.0f;
            jumper->Update(0.05f);
            ASSERT_EQ(hopper->Vitals().damageIgnore, 10000.0f);
        }
        if (!k.early) {
            body.airborne = false;
            jumper->Update(0.05f);
            ASSERT_TRUE(PopQueued(*hopper));
            EXPECT_EQ(hopper->Steering().speedFactor, 0.8f) << k.how;
            hopper->Steering().speedFactor = 0.6f; // what came after the landing stays
        }
        hopper->ClearControllers();
        EXPECT_EQ(hopper->Steering().speedFactor, k.early ? 0.8f : 0.6f) << k.how;
        EXPECT_EQ(hopper->Vitals().damageIgnore, 15.0f) << k.how;
    }
}

} // namespace
