// The shoot controller on a character of a 40 by 40 world, driven frame by
// frame with a seeded random source: when it fires and pops, how its shots
// leave, tracking, walking, the delay, emissions, the line of sight and the
// shots let go while the player does not see the shooter.
#include "controllers/internal/shoot_controller.h"

#include "characters/controller.h"
#include "core/math_constants.h"
#include "effects/particle_system.h"
#include "objects/effects/projectile.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "scene/scene_renderer.h"
#include "shell/screen.h"
#include "tests/characters/actions_fixture.h"
#include "tests/controllers/mover_fixture.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ShootControllerTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        charfx::SetStringVar("path_particle", dir.Path() + "particles/");
        dir.Write("particles/spark.qel", "*min_life = 500; *max_life = 500;\n");
        shooter = Make("guard", 20.0f, 20.0f);
        ASSERT_NE(shooter, nullptr);
        Set(*shooter, "rot_speed", 2.0);
        Set(*shooter, "speed", 1.0);
    }
    void TearDown() override {
        GlobalVars().Remove("path_particle");
        ActionsTest::TearDown();
    }
    // A controller of the shooter with these parameters (standing still
    // unless told otherwise: its move point is where it stands).
    std::unique_ptr<CShootController> Shooter(const std::string& text) {
        auto c = std::make_unique<CShootController>(shooter);
        EXPECT_TRUE(c->ParseParameters("*move_x = 20; *move_y = 20; " + text, "inline"));
        return c;
    }
    std::vector<CProjectile*> Shots() {
        std::vector<CProjectile*> v;
        if (TObjectList* list = world.GetTypeList(kProjectileClassId))
            for (int i = 0; i < list->Count(); ++i) v.push_back(list->As<CProjectile>(i));
        return v;
    }
    int Pops() const {
        int n = 0;
        for (const CControlCommand& c : shooter->CommandQueue()) n += c.op == CControlCommand::Pop ? 1 : 0;
        return n;
    }
    int Sparks() {
        int n = 0;
        for (CParticle* p : world.ParticleSystem().Particles()) n += p->Description() && p->Description()->name == "spark";
        return n;
    }
    // Runs frames of dt; the frame numbers (from 1) in which a shot was made.
    std::vector<int> ShotFrames(CShootController& c, int frames, float dt) {
        std::vector<int> at;
        for (int i = 1; i <= frames; ++i) {
            const std::size_t before = Shots().size();
            c.Update(dt);
            if (Shots().size() > before) at.push_back(i);
        }
        return at;
    }

    CCharacter* shooter = nullptr;
};

TEST_F(ShootControllerTest, TheDefaultsFireOnceHalfwayAndPopAfterThePeriod) {
    auto c = Shooter("");
    std::vector<int> pops;
    for (int i = 1; i <= 10; ++i) {
        const std::size_t shotsBefore = Shots().size();
        c->Update(0.125f);
        EXPECT_EQ(Shots().size() - shotsBefore, i == 4 ? 1u : 0u) << i; // at 0.5 s
        pops.push_back(Pops());
    }
    // After 1 s the period ends; the pop is queued again every frame.
    EXPECT_EQ(pops, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));

    ASSERT_EQ(Shots().size(), 1u);
    const CProjectile& shot = *Shots()[0];
    EXPECT_NEAR(shot.position.x, 20.0f, 1e-5f); // the muzzle: the shooter's centre and base
    EXPECT_NEAR(shot.position.z, shooter->GetZ(), 1e-5f);
    EXPECT_NEAR(shot.velocity.x, 0.0f, 1e-5f);  // along the facing (rotation 0: -y)
    EXPECT_NEAR(shot.velocity.y, -10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shot.life, 10.0f); // 100 units at speed 10
    EXPECT_FLOAT_EQ(shot.damage, 10.0f);
    EXPECT_EQ(shot.trailParticle, "laser_01");
    EXPECT_EQ(shot.impactParticle, "fire_01");
    EXPECT_EQ(shot.shooter, &shooter->PushPart());
}

TEST_F(ShootControllerTest, RatesBelowAHundredthAreRaisedToIt) {
    struct Case {
        const char* rate;
        float period;
    };
    for (const Case& k : {Case{"0", 100.0f}, Case{"0.005", 100.0f}, Case{"-3", 100.0f}, Case{"0.01", 100.0f},
                          Case{"4", 0.25f}})
        EXPECT_NEAR(Shooter(std::string("*rate = ") + k.rate + ";")->period, k.period, 1e-3f) << k.rate;
}

TEST_F(ShootControllerTest, ShotsLeaveAlongTheFacingWithinTheError) {
    shooter->rotation = 1.0f;
    for (float error : {0.0f, 10.0f}) {
        auto c = Shooter("*tracking = 0; *shots = 200; *rate = 10; *error = " + std::to_string(error) + ";");
        const std::size_t before = Shots().size();
        ShotFrames(*c, 400, 0.06f); // a shot every other frame
        const std::vector<CProjectile*> shots = Shots();
        ASSERT_EQ(shots.size() - before, 200u) << error;
        float low = 1e9f, high = -1e9f;
        for (std::size_t i = before; i < shots.size(); ++i) {
            const Vec3& v = shots[i]->velocity;
            const float deviation = (std::atan2(v.x, -v.y) - 1.0f) * 180.0f / kPiF;
            low = std::min(low, deviation);
            high = std::max(high, deviation);
        }
        if (error == 0.0f) {
            EXPECT_NEAR(low, 0.0f, 1e-4f);
            EXPECT_NEAR(high, 0.0f, 1e-4f);
        } else {
            EXPECT_GE(low, -10.0001f);
            EXPECT_LE(high, 10.0001f);
            EXPECT_LT(low, -8.0f); // spread over the whole range
            EXPECT_GT(high, 8.0f);
        }
    }
}

TEST_F(ShootControllerTest, TrackingTurnsTowardsTheAimPointAndTheShotClimbsToItsHeight) {
    // The aim point to the east (+x), 3 above the base; the shooter faces -y.
    const std::string aim = "*shoot_x = 30; *shoot_y = 20; *shoot_z = " + std::to_string(shooter->GetZ() + 3.0f) + ";";
    auto still = Shooter(aim + "*tracking = 0;");
    still->Update(0.1f);
    EXPECT_EQ(shooter->spin, 0.0f);
    auto turning = Shooter(aim);
    turning->Update(0.1f);
    EXPECT_NEAR(shooter->spin, kPiF / 2.0f * 2.0f, 1e-4f); // a quarter turn by rot_speed 2

    // The shot still leaves along the facing, climbing 3 over the 10 to the aim point.
    shooter->spin = 0.0f;
    auto c = Shooter(aim + "*tracking = 0;");
    ShotFrames(*c, 5, 0.125f);
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_NEAR(Shots()[0]->velocity.y, -10.0f, 1e-4f);
    EXPECT_NEAR(Shots()[0]->velocity.z, 3.0f, 1e-4f);

    // Straight above the muzzle: no vertical speed.
    auto above = Shooter("*tracking = 0; *shoot_x = 20; *shoot_y = 20; *shoot_z = 99;");
    ShotFrames(*above, 5, 0.125f);
    ASSERT_EQ(Shots().size(), 2u);
    EXPECT_EQ(Shots()[1]->velocity.z, 0.0f);
}

TEST_F(ShootControllerTest, ItWalksToItsMovePointUntilWithinReach) {
    struct Case {
        std::string keys;
        Vec2 direction; // of the force, or zero
    };
    const Case cases[] = {
        {"*move_x = 30; *move_y = 20;", {1.0f, 0.0f}},
        {"*move_x = 20.4; *move_y = 20.5;", {0.0f, 0.0f}}, // within the square root of 0.5
        {"", {0.0f, 0.0f}},                                // Shooter's default: where it stands
    };
    for (const Case& k : cases) {
        shooter->Body()->force = {};
        auto c = Shooter(k.keys);
        c->Update(0.1f);
        const Vec2 f = shooter->Body()->force;
        const float l = std::sqrt(f.x * f.x + f.y * f.y);
        if (k.direction.x == 0.0f && k.direction.y == 0.0f) {
            EXPECT_EQ(l, 0.0f) << k.keys;
        } else {
            ASSERT_GT(l, 0.0f) << k.keys;
            EXPECT_NEAR(f.x / l, k.direction.x, 1e-4f) << k.keys;
            EXPECT_NEAR(f.y / l, k.direction.y, 1e-4f) << k.keys;
        }
    }
    // Without a move point it walks towards the world's origin.
    shooter->Body()->force = {};
    CShootController origin(shooter);
    ASSERT_TRUE(origin.ParseParameters("", "inline"));
    origin.Update(0.1f);
    EXPECT_LT(shooter->Body()->force.x, 0.0f);
    EXPECT_NEAR(shooter->Body()->force.x, shooter->Body()->force.y, 1e-3f);
}

TEST_F(ShootControllerTest, TheDelayHoldsBackFiringButNotTheEmissions) {
    auto c = Shooter("*delay = 1; *emit_parts = {\"spark\"}; *emit_rate = 16;");
    EXPECT_EQ(ShotFrames(*c, 12, 0.125f), std::vector<int>{12}); // 1 s of delay, then half a period
    EXPECT_EQ(Sparks(), 24);                                      // 16 a second for 1.5 s
}

TEST_F(ShootControllerTest, EmissionsFollowTheirRateAndTheSlowestIsEvery200Seconds) {
    struct Case {
        const char* rate;
        int frames;
        float dt;
        int sparks;
    };
    for (const Case& k : {Case{"16", 2, 0.25f, 8}, Case{"0", 10, 10.0f, 1}, Case{"0.004", 21, 10.0f, 2}}) {
        world.ParticleSystem().DeleteAllParticles();
        auto c = Shooter(std::string("*shots = 1000; *emit_parts = {\"spark\"}; *emit_rate = ") + k.rate + ";");
        for (int i = 0; i < k.frames; ++i) c->Update(k.dt);
        EXPECT_EQ(Sparks(), k.sparks) << k.rate;
    }
    for (CParticle* p : world.ParticleSystem().Particles()) EXPECT_EQ(p->velocity.z, 10.0f);
}

TEST_F(ShootControllerTest, TheLineOfSightIsTestedOnceAndABlockedOnePopsWithoutFiring) {
    CModelDesc cube;
    ASSERT_TRUE(meshfx::ReadModel(cube, meshfx::ModelOf(meshfx::Cube())));
    meshfx::PlacedInstance wall; // a unit cube standing in the scene
    ASSERT_TRUE(cube.Attach(&wall));
    const float z = shooter->GetZ();
    wall.offset = {20.0f, 10.0f, z}; // 10 north of the shooter

    struct Case {
        const char* what;
        float aimY;
        bool walled;
        bool fires;
    };
    const Case cases[] = {
        {"short", 17.0f, true, true},       // 3 away, within the distance of 5: no test
        {"long and clear", 0.0f, false, true},
        {"long and blocked", 0.0f, true, false},
        {"blocked beyond the test", 12.0f, true, true}, // the segment stops 5 short, at 17
    };
    for (const Case& k : cases) {
        if (k.walled) world.Scene().AddRenderable(&wall);
        shooter->DropControlCommands();
        const std::size_t before = Shots().size();
        auto c = Shooter("*tracking = 0; *line_of_sight = 5; *shoot_x = 20; *shoot_y = " + std::to_string(k.aimY) +
                         "; *shoot_z = " + std::to_string(z) + ";");
        c->Update(0.125f);
        EXPECT_EQ(Pops(), k.fires ? 0 : 1) << k.what;
        EXPECT_EQ(c->lineOfSight, k.fires ? -1.0f : 5.0f) << k.what;
        if (k.fires) {
            ShotFrames(*c, 4, 0.125f);
            EXPECT_EQ(Shots().size() - before, 1u) << k.what;
        }
        world.Scene().RemoveRenderable(&wall);
    }
}

TEST_F(ShootControllerTest, AShotThatDoesNotMoveKeepsTheDefaultLife) {
    struct Case {
        const char* speed;
        float life;
    };
    for (const Case& k : {Case{"20", 5.0f}, Case{"0", 7.0f}, Case{"-4", 7.0f}}) {
        auto c = Shooter(std::string("*speed = ") + k.speed + ";");
        const std::size_t before = Shots().size();
        ShotFrames(*c, 4, 0.125f);
        ASSERT_EQ(Shots().size(), before + 1) << k.speed;
        EXPECT_FLOAT_EQ(Shots().back()->life, k.life) << k.speed;
    }
}

} // namespace

TEST_F(ShootControllerTest, AShooterThePlayerDoesNotSeeLetsItsShotGo) {
    const int width = GetScreenWidth(), height = GetScreenHeight();
    SetScreenSize(800, 600);
    // The shooter stands at (20, 20): in a picture whose left edge lies at
    // ground x `left` it shows at pixel ((20 - left) * 10, 200). A margin of
    // 36 pixels (6 % of the height) along the edge counts as out of view.
    struct Case {
        const char* what;
        bool drawn;
        float left;
        bool fires;
    };
    const Case cases[] = {
        {"no picture drawn yet", false, 0.0f, true}, {"in the middle", true, -20.0f, true},
        {"40 pixels in from the left", true, 16.0f, true}, {"30 pixels in from the left", true, 17.0f, false},
        {"beyond the left edge", true, 21.0f, false},    {"30 pixels in from the right", true, -57.0f, false},
        {"behind the eye", true, 0.0f, false},
    };
    for (const Case& k : cases) {
        world.Camera().viewProjectionMatrix = Matrix4{};
        if (k.drawn) moverfx::DrawnLookingDown(world, k.left);
        if (std::string(k.what) == "behind the eye") world.Camera().viewProjectionMatrix.m[15] = -1.0f;
        auto c = Shooter("");
        const int pops = Pops();
        EXPECT_EQ(ShotFrames(*c, 9, 0.125f), k.fires ? std::vector<int>{4} : std::vector<int>{}) << k.what;
        // A shot let go is spent all the same: the controller pops after its period.
        EXPECT_GT(Pops(), pops) << k.what;
    }
    // The player's own character fires wherever it shows.
    CCharacter* player = Make("player", 20.0f, 20.0f);
    ASSERT_NE(player, nullptr);
    moverfx::DrawnLookingDown(world, 21.0f);
    CShootController own(player);
    ASSERT_TRUE(own.ParseParameters("*move_x = 20; *move_y = 20;", "inline"));
    EXPECT_EQ(ShotFrames(own, 9, 0.125f), std::vector<int>{4});
    SetScreenSize(width, height);
}
