// The flare skill in a 40 by 40 world: the throw (speed, direction, spin,
// light, count), the flare's fall and grip, the demon's place on the
// border, its pull, its death by a flare in flight (and not by a landed
// one), a demon whose thrower goes, and flares and demons read from a
// record.
#include "controllers/skills/internal/flare_skill.h"

#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "tests/controllers/skill_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

class FlareSkillTest : public SkillObjectsTest {
protected:
    void SetUp() override {
        SkillObjectsTest::SetUp();
        if (HasFatalFailure()) return;
        GlobalVars().Remove("debug_flares");
        GlobalVars().AddGlobalVar("debug_flares", GVT_INT, false);
        desc = dynamic_cast<CFlareSkillDesc*>(FindSkillDesc("flare"));
        ASSERT_NE(desc, nullptr);
        // The one description is the program's: its values go back after.
        saved = {desc->flareRadius, desc->flareHeight, desc->flareSoftness, desc->flareModel, desc->flareDemon};
        desc->flareRadius = 7.0f;
        desc->flareHeight = 4.0f;
        desc->flareSoftness = 3.0f;
        desc->flareModel = "flare";
        desc->flareDemon = 0;
        thrower = Make("thrower", 20.0f, 20.0f);
        ASSERT_NE(thrower, nullptr);
        skill.reset(desc->CreateSkill(thrower));
    }
    void TearDown() override {
        skill.reset();
        if (desc) {
            desc->flareRadius = saved.radius;
            desc->flareHeight = saved.height;
            desc->flareSoftness = saved.softness;
            desc->flareModel = saved.model;
            desc->flareDemon = saved.demon;
        }
        GlobalVars().Remove("debug_flares");
        SkillObjectsTest::TearDown();
    }
    // The flare thrown toward (x, y), the newest one.
    CFlare* ThrowAt(float x, float y) {
        thrower->Profile().aimPoint = {x, y};
        skill->Activate();
        skill->Deactivate();
        return Object<CFlare>(kFlareClassId);
    }
    CFlareDemon* Demon(int i = 0) { return Object<CFlareDemon>(kFlareDemonClassId, i); }
    static std::int32_t Thrown() { return *static_cast<std::int32_t*>(GetGlobalVar("debug_flares", GVT_INT)); }
    static void ExpectNoBox() {
        // Only the stand-in characters' missing attributes are reported.
        for (const std::string& box : charfx::Boxes()) EXPECT_EQ(box.rfind("TStatTracker Warning|", 0), 0u) << box;
    }

    CFlareSkillDesc* desc = nullptr;
    struct Keys {
        float radius = 0.0f, height = 0.0f, softness = 0.0f;
        std::string model;
        kest_long demon = 0;
    } saved;
    CCharacter* thrower = nullptr;
    std::unique_ptr<CSkill> skill;
};

// The speed is 2.5 × the pointer's distance held to 0.5 .. 5, along the
// pointer's direction, (0, 1) for a pointer on the thrower's centre; each
// throw spins at 6 to 18, counts once and carries the file's light at full
// level, in the world's light sprites, with its model linked.
TEST_F(FlareSkillTest, AThrowFliesTowardThePointerSpinningLitAndCounted) {
    struct Case {
        Vec2 aim;
        Vec2 velocity;
    };
    const Case cases[] = {
        {{20.0f, 20.2f}, {0.0f, 1.25f}},   // near: the least strength, 0.5
        {{23.0f, 24.0f}, {7.5f, 10.0f}},   // 5 away: 12.5 along (0.6, 0.8)
        {{20.0f, -30.0f}, {0.0f, -12.5f}}, // 50 away: never more than 12.5
        {{20.0f, 20.0f}, {0.0f, 1.25f}},   // on the centre: along (0, 1)
    };
    std::set<float> spins;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        CFlare* flare = ThrowAt(c.aim.x, c.aim.y);
        ASSERT_NE(flare, nullptr);
        EXPECT_EQ(Thrown(), static_cast<std::int32_t>(i + 1));
        EXPECT_FLOAT_EQ(flare->GetX(), 20.0f);
        EXPECT_FLOAT_EQ(flare->GetY(), 20.0f);
        EXPECT_NEAR(flare->Body()->velocity.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(flare->Body()->velocity.y, c.velocity.y, 1e-4f);
        EXPECT_GE(flare->spin, 6.0f);
        EXPECT_LE(flare->spin, 18.0f);
        EXPECT_GE(flare->rotation, 0.0f);
        EXPECT_LT(flare->rotation, 2.0f * kPiF);
        spins.insert(flare->spin);
        EXPECT_FLOAT_EQ(flare->height, 1.0f);
        const CLightSpriteEmitter& e = flare->emitter;
        EXPECT_EQ(e.Manager(), &world.LightSprites());
        EXPECT_FLOAT_EQ(e.range, 7.0f);
        EXPECT_FLOAT_EQ(e.offset, 4.0f);
        EXPECT_FLOAT_EQ(e.light.spotExponent, 3.0f);
        EXPECT_TRUE(e.light.isSpot);
        EXPECT_FLOAT_EQ(e.light.diffuse.g, 0.9f);
        EXPECT_FLOAT_EQ(e.level, 100.0f);
        EXPECT_FLOAT_EQ(e.total, 100.0f);
        EXPECT_FLOAT_EQ(e.maximum, 100.0f);
        EXPECT_FLOAT_EQ(e.glowLevel, 0.0f);
        EXPECT_NE(flare->model.desc, nullptr) << "the flare model linked";
        EXPECT_EQ(flare->categoryFlags, kFlareCategory);
    }
    EXPECT_GT(spins.size(), 1u) << "a random spin";
    EXPECT_EQ(Count(kFlareDemonClassId), 0) << "flare_demon 0 calls up none";

    // Without the count variable the throw still happens, without a box.
    GlobalVars().Remove("debug_flares");
    EXPECT_NE(ThrowAt(25.0f, 20.0f), nullptr);
    EXPECT_EQ(Count(kFlareClassId), 5);
    ExpectNoBox();
}

// Dropped from 1.0 under 9.81 with no vertical speed at first, it is down
// in the ninth step of 0.05 s (0.45 s), sliding without friction until
// then; from the next step it grips (12 and 4) and stays down, its light
// following it. A character in its way neither stops it nor is pushed.
TEST_F(FlareSkillTest, TheFlareFallsLandsAndThenGripsTheGround) {
    CCharacter* inTheWay = Make("in the way", 20.0f, 21.0f);
    ASSERT_NE(inTheWay, nullptr);
    CFlare* flare = ThrowAt(20.0f, 30.0f);
    ASSERT_NE(flare, nullptr);
    for (int i = 1; i <= 8; ++i) {
        world.CollisionWorld().Update(0.05f);
        EXPECT_GT(flare->height, 0.0f) << i;
        EXPECT_FLOAT_EQ(flare->staticFriction, 0.0f) << i;
    }
    EXPECT_LT(flare->height, 0.2f);
    world.CollisionWorld().Update(0.05f);
    EXPECT_FLOAT_EQ(flare->height, 0.0f) << "down in the ninth step";
    EXPECT_FLOAT_EQ(flare->staticFriction, 0.0f) << "it grips from the next step";
    EXPECT_GT(flare->GetY(), 24.0f) << "through the character, at about 12.5 a second";
    EXPECT_NEAR(inTheWay->GetY(), 21.0f, 0.01f) << "not pushed";
    world.CollisionWorld().Update(0.05f);
    EXPECT_FLOAT_EQ(flare->staticFriction, 12.0f);
    EXPECT_FLOAT_EQ(flare->kineticFriction, 4.0f);
    for (int i = 0; i < 20; ++i) world.CollisionWorld().Update(0.05f);
    EXPECT_FLOAT_EQ(flare->height, 0.0f);
    const Vec3 light = flare->emitter.position;
    EXPECT_FLOAT_EQ(light.x, flare->GetX());
    EXPECT_FLOAT_EQ(light.y, flare->GetY());
    EXPECT_FLOAT_EQ(light.z, world.GroundHeight(flare->GetX(), flare->GetY()));
    EXPECT_EQ(Count(kFlareClassId), 1) << "flares stay";
    ExpectNoBox();
}

// With flare_demon set a throw calls up a demon on the terrain's border,
// facing rotation pi, after the thrower; over many draws every one of the
// four edges is used, and nothing lands inside.
TEST_F(FlareSkillTest, DemonsAppearOnlyOnTheBorderOfTheTerrain) {
    desc->flareDemon = 1;
    ASSERT_NE(ThrowAt(25.0f, 20.0f), nullptr);
    EXPECT_EQ(Thrown(), 1);
    ASSERT_EQ(Count(kFlareDemonClassId), 1);
    CFlareDemon* demon = Demon();
    EXPECT_EQ(demon->target.Get(), thrower);
    EXPECT_FLOAT_EQ(demon->rotation, kPiF);
    EXPECT_FLOAT_EQ(demon->Body()->mass, 30.0f);
    EXPECT_FLOAT_EQ(demon->GetSize(), 3.5f);
    EXPECT_NE(demon->model.desc, nullptr) << "the model 50_01 linked";

    const float w = 40.0f, h = 40.0f;
    std::set<int> edges;
    for (int i = 0; i < 200; ++i) {
        demon->PlaceOnBorder(world);
        const float x = demon->GetX(), y = demon->GetY();
        const int edge = y == 0.0f ? 0 : y == h ? 1 : x == 0.0f ? 2 : x == w ? 3 : -1;
        ASSERT_GE(edge, 0) << x << ", " << y;
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, w);
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, h);
        EXPECT_FLOAT_EQ(demon->rotation, kPiF);
        edges.insert(edge);
    }
    EXPECT_EQ(edges.size(), 4u);
}

// The demon is pulled straight at its target and keeps pushing against it.
TEST_F(FlareSkillTest, TheDemonIsPulledTowardItsTarget) {
    auto* demon = dynamic_cast<CFlareDemon*>(world.CreateObject(kFlareDemonClassId));
    ASSERT_NE(demon, nullptr);
    demon->SetPosition(5.0f, 20.0f);
    demon->target.Set(thrower);
    // A step's pull moves it at the next: 33 × 0.05 a step, less the drag.
    for (int i = 0; i < 2; ++i) world.CollisionWorld().Update(0.05f);
    EXPECT_NEAR(demon->Body()->velocity.x, 1.65f, 0.05f);
    EXPECT_NEAR(demon->Body()->velocity.y, 0.0f, 1e-4f);
    float nearest = 100.0f;
    for (int i = 0; i < 40; ++i) {
        world.CollisionWorld().Update(0.05f);
        nearest = std::min(nearest, std::hypot(thrower->GetX() - demon->GetX(), thrower->GetY() - demon->GetY()));
    }
    EXPECT_LT(nearest, 1.75f + 0.35f + 0.1f) << "it came up against its target";
    EXPECT_EQ(Count(kFlareDemonClassId), 1);
}

// Two flares in flight touching the demon in one pass both die with it; a
// flare that has landed does not hurt it.
TEST_F(FlareSkillTest, FlaresInFlightKillTheDemonAndThemselvesLandedOnesDoNot) {
    auto* demon = dynamic_cast<CFlareDemon*>(world.CreateObject(kFlareDemonClassId));
    ASSERT_NE(demon, nullptr);
    demon->SetPosition(30.0f, 30.0f);
    demon->target.Set(thrower);
    CFlare* landed = ThrowAt(20.0f, 20.0f);
    ASSERT_NE(landed, nullptr);
    for (int i = 0; i < 12; ++i) world.CollisionWorld().Update(0.05f);
    ASSERT_FLOAT_EQ(landed->height, 0.0f);
    demon->SetPosition(landed->GetX() + 1.0f, landed->GetY());
    demon->Body()->velocity = {0.0f, 0.0f};
    world.CollisionWorld().Update(0.01f);
    EXPECT_EQ(Count(kFlareDemonClassId), 1) << "a landed flare leaves it alone";
    EXPECT_EQ(Count(kFlareClassId), 1);

    // Two thrown and, still in flight, lying side by side inside it at the
    // next pass.
    demon->SetPosition(20.0f, 12.5f);
    demon->Body()->velocity = {0.0f, 0.0f};
    for (const float x : {19.5f, 20.5f}) {
        CFlare* flare = ThrowAt(x, 30.0f);
        ASSERT_NE(flare, nullptr);
        flare->SetPosition(x, 12.5f);
        flare->Body()->velocity = {0.0f, 0.0f};
    }
    world.CollisionWorld().Update(0.01f);
    EXPECT_EQ(Count(kFlareDemonClassId), 0);
    EXPECT_EQ(Count(kFlareClassId), 1) << "only the landed one is left";
}

// A demon whose thrower is deleted has no target and dies at its next step
// (AddressSanitizer watches the pull); one read from a record has none
// either. A loaded flare, with no model and no light, is gone at its first
// step and draws nothing before it.
TEST_F(FlareSkillTest, DemonsWithoutTargetsAndLoadedObjectsAreRemoved) {
    desc->flareDemon = 1;
    CCharacter* doomed = Make("doomed", 10.0f, 10.0f);
    std::unique_ptr<CSkill> doomedSkill(desc->CreateSkill(doomed));
    doomed->Profile().aimPoint = {12.0f, 10.0f};
    doomedSkill->Activate();
    doomedSkill.reset();
    ASSERT_EQ(Count(kFlareDemonClassId), 1);
    world.CollisionWorld().Update(0.05f);
    ASSERT_EQ(Count(kFlareDemonClassId), 1) << "chasing";
    ASSERT_TRUE(world.DeleteObject(doomed));
    EXPECT_EQ(Demon()->target.Get(), nullptr);
    world.CollisionWorld().Update(0.05f);
    EXPECT_EQ(Count(kFlareDemonClassId), 0);

    for (const ClassId& id : {kFlareClassId, kFlareDemonClassId}) {
        SCOPED_TRACE(id == kFlareClassId ? "flare" : "demon");
        const int before = Count(id);
        CWorldEntity* made = world.CreateObject(id);
        ASSERT_NE(made, nullptr);
        std::ostringstream out;
        ASSERT_TRUE(made->Save(out));
        EXPECT_TRUE(out.str().empty());
        std::istringstream in("");
        ASSERT_TRUE(made->Load(in));
        if (auto* flare = dynamic_cast<CFlare*>(made)) {
            // Its unlinked model would write its error over the scene.
            flare->model.drawn = false;
            flare->Draw(nullptr);
            EXPECT_FALSE(flare->model.drawn);
        }
        world.Update(0.05f);
        world.Update(0.05f);
        EXPECT_EQ(Count(id), before);
    }
    EXPECT_EQ(Count(kFlareClassId), 1) << "the thrown flare stays";
}

} // namespace
