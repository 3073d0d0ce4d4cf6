// The pinball: the owner's values saved, replaced and given back (both
// friction coefficients), the launch, the constant speed, the curve towards
// the pointer, one goo mark a frame, and the end of its time.
#include "controllers/internal/pinball_controller.h"

#include "physics/collision_world.h"
#include "platform/random.h"
#include "shell/mouse.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "tests/controllers/mover_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PinballTest : public moverfx::MoverTest {
protected:
    void SetUp() override {
        MoverTest::SetUp();
        charfx::SetStringVar("path_texture", dir.Path());
        ball = Make("ball", 20.0f, 20.0f);
        ASSERT_NE(ball, nullptr);
        CRigidBody& body = *ball->Body();
        body.mass = 40.0f;
        body.restitution = 0.3f;
        ball->staticFriction = 6.0f;
        ball->kineticFriction = 4.0f;
        ball->Vitals().hardnessValue = 3.5f;
        ball->Vitals().damageCap = 500.0f;
    }
    struct Owner {
        float mass, restitution, staticFriction, kineticFriction, hardness, cap;
    };
    Owner Values() const {
        const CRigidBody& body = *ball->Body();
        return {body.mass, body.restitution, ball->staticFriction, ball->kineticFriction, ball->Vitals().hardnessValue,
                ball->Vitals().damageCap};
    }
    static void ExpectValues(const Owner& got, const Owner& want) {
        EXPECT_EQ(got.mass, want.mass);
        EXPECT_EQ(got.restitution, want.restitution);
        EXPECT_EQ(got.staticFriction, want.staticFriction);
        EXPECT_EQ(got.kineticFriction, want.kineticFriction);
        EXPECT_EQ(got.hardness, want.hardness);
        EXPECT_EQ(got.cap, want.cap);
    }
    static MouseState Pointer(float x, float y) {
        MouseState mouse;
        mouse.x = static_cast<int>(std::lround(x * 10.0f));
        mouse.y = static_cast<int>(std::lround(y * 10.0f));
        return mouse;
    }

    void TearDown() override {
        GlobalVars().Remove("path_texture");
        MoverTest::TearDown();
    }

    CCharacter* ball = nullptr;
};

TEST_F(PinballTest, TheOwnerIsABallWhileItRollsAndItselfAgainAfterwards) {
    const Owner before = Values();
    auto* pinball = Push<CPinballController>(
        *ball, "pinball", "*x = 30; *y = 20; *mass = 90; *hardness = 7; *impulse = 8; *time = 1;");
    ASSERT_NE(pinball, nullptr);
    ExpectValues(Values(), {90.0f, 0.95f, 0.0f, 0.0f, 7.0f, 0.0f});
    EXPECT_EQ(ball->Body()->velocity, (Vec2{8.0f, 0.0f}));
    ball->ClearControllers();
    ExpectValues(Values(), before);

    // The defaults: mass 70, hardness 1; launched at its own position it
    // sets off along +y at the impulse.
    pinball = Push<CPinballController>(*ball, "pinball", "*x = 20; *y = 20; *impulse = 3;");
    ASSERT_NE(pinball, nullptr);
    ExpectValues(Values(), {70.0f, 0.95f, 0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(ball->Body()->velocity, (Vec2{0.0f, 3.0f}));
    ball->ClearControllers();
    ExpectValues(Values(), before);

    // One that never started gives nothing back.
    ball->kineticFriction = 2.0f;
    delete new CPinballController(ball);
    ExpectValues(Values(), {40.0f, 0.3f, 6.0f, 2.0f, 3.5f, 500.0f});
}

TEST_F(PinballTest, KeepsItsSpeedWhateverItHitsAndStopsWhenItsTimeIsUp) {
    auto* pinball = Push<CPinballController>(*ball, "pinball", "*x = 30; *y = 20; *impulse = 10; *time = 0.35;");
    ASSERT_NE(pinball, nullptr);
    CRigidBody& body = *ball->Body();
    struct Frame {
        Vec2 velocity; // what the bounces left
        Vec2 after;
    };
    const Frame frames[] = {{{3.0f, -4.0f}, {6.0f, -8.0f}},  // a bounce: its direction kept
                            {{0.0f, 0.0f}, {0.0f, 10.0f}},   // at rest: along +y
                            {{-0.5f, 0.0f}, {-10.0f, 0.0f}}};
    ball->Steering().mode = SteeringState::kWalkToPoint;
    ball->Steering().lookMode = SteeringState::kLookAtPoint;
    for (const Frame& f : frames) {
        body.velocity = f.velocity;
        pinball->Update(0.1f, MouseState());
        EXPECT_NEAR(body.velocity.x, f.after.x, 1e-5f) << f.velocity.x;
        EXPECT_NEAR(body.velocity.y, f.after.y, 1e-5f) << f.velocity.y;
        // Nothing else moves or turns it.
        EXPECT_EQ(ball->Steering().mode, SteeringState::kMoveDirection);
        EXPECT_EQ(ball->Steering().move, (Vec2{0.0f, 0.0f}));
        EXPECT_EQ(ball->Steering().lookMode, SteeringState::kNoTurn);
    }
    EXPECT_FALSE(PopQueued(*ball));
    // 0.35 s is up in the fourth frame of 0.1 s: stopped, pop queued.
    pinball->Update(0.1f, MouseState());
    EXPECT_EQ(body.velocity, (Vec2{0.0f, 0.0f}));
    EXPECT_TRUE(PopQueued(*ball));

    // The default time of 0 runs one frame.
    ball->ClearControllers();
    pinball = Push<CPinballController>(*ball, "pinball", "");
    ASSERT_NE(pinball, nullptr);
    pinball->Update(0.0f, MouseState());
    EXPECT_TRUE(PopQueued(*ball));
}

TEST_F(PinballTest, ThePlayersBallCurvesTowardsThePointer) {
    auto* pinball =
        Push<CPinballController>(*ball, "pinball", "*x = 20; *y = 30; *impulse = 5; *steering = 2; *player = 1; *time = 9;");
    ASSERT_NE(pinball, nullptr);
    CRigidBody& body = *ball->Body();
    // Rolling along +y (heading 180 degrees); the side force is along -x,
    // scaled by the steering, the mass (70) and the bend over 60 degrees.
    struct Case {
        const char* where;
        Vec2 pointer;
        float sideX;
    };
    const float full = 2.0f * 70.0f;
    const Case cases[] = {
        {"ahead", {20.0f, 30.0f}, 0.0f},
        {"behind", {20.0f, 10.0f}, -full},           // 180: clamped to 60
        {"right", {30.0f, 20.0f}, full},             // -90: clamped to -60
        {"left", {10.0f, 20.0f}, -full},             // +90
        {"ahead right", {25.0f, 20.0f + 5.0f * std::sqrt(3.0f)}, full * 0.5f}, // -30
    };
    for (const Case& k : cases) {
        body.velocity = {0.0f, 5.0f};
        body.force = {0.0f, 0.0f};
        pinball->Update(0.05f, Pointer(k.pointer.x, k.pointer.y));
        EXPECT_NEAR(ball->Profile().aimPoint.x, k.pointer.x, 0.051f) << k.where; // on whole pixels
        EXPECT_NEAR(ball->Profile().aimPoint.y, k.pointer.y, 0.051f) << k.where;
        EXPECT_NEAR(body.force.x, k.sideX, 0.01f * full) << k.where; // the pointer lies on whole pixels
        EXPECT_NEAR(body.force.y, 0.0f, 1e-3f) << k.where;
    }
    // Off the terrain the pointer's point is not clamped.
    pinball->Update(0.05f, Pointer(-5.0f, 50.0f));
    EXPECT_NEAR(ball->Profile().aimPoint.x, -5.0f, 1e-3f);
    EXPECT_NEAR(ball->Profile().aimPoint.y, 50.0f, 1e-3f);
}

TEST_F(PinballTest, LeavesOneGooMarkAFrameWhereItIs) {
    auto* pinball = Push<CPinballController>(*ball, "pinball", "*x = 30; *y = 20; *impulse = 10; *time = 9;");
    ASSERT_NE(pinball, nullptr);
    world.EditTerrain().ClearPendingPaint();
    for (int frame = 1; frame <= 3; ++frame) {
        ball->SetPosition(20.0f + static_cast<float>(frame), 20.0f);
        KestSeedRandom(static_cast<std::uint32_t>(frame));
        const float s = static_cast<float>(KestRand() % 500 + 500) * 0.001f;
        const float rotation = static_cast<float>(KestRand() % 360);
        KestSeedRandom(static_cast<std::uint32_t>(frame));
        pinball->Update(0.05f, MouseState());
        const auto& marks = world.Terrain().PendingPaint();
        ASSERT_EQ(marks.size(), static_cast<std::size_t>(frame));
        const auto* goo = dynamic_cast<const CGroundDecal*>(marks.back().get());
        ASSERT_NE(goo, nullptr);
        EXPECT_EQ(goo->position, (Vec2{20.0f + static_cast<float>(frame), 20.0f}));
        EXPECT_FLOAT_EQ(goo->size.x, 3.0f * s);
        EXPECT_FLOAT_EQ(goo->size.y, 3.0f * s);
        EXPECT_EQ(goo->rotation, rotation);
        EXPECT_FALSE(goo->additive);
        EXPECT_EQ(goo->shine, 1.0f);
        EXPECT_EQ(goo->color.a, 1.0f);
    }
    world.EditTerrain().ClearPendingPaint();
}

} // namespace
