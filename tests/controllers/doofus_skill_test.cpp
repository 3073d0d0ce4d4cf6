// The doofus skill in a 40 by 40 world: how many shots frames of different
// lengths fire, the pause, the cap and the rates that fire nothing, the
// spread with a seeded random source; the shot's flight, touch, impact and
// life; a shot read from a record.
#include "controllers/skills/internal/doofus_skill.h"

#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "tests/characters/actions_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace {

class DoofusSkillTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        desc = dynamic_cast<CDoofusSkillDesc*>(FindSkillDesc("doofus"));
        ASSERT_NE(desc, nullptr);
        // The one description is the program's: its values go back after.
        for (std::size_t i = 0; i < saved.size(); ++i) saved[i] = *Fields()[i];
        desc->damage = 7.0f;
        desc->speed = 20.0f;
        desc->rof = 10.0f;
        desc->spread = 0.0f;
        desc->naturalLife = 10.0f;
        shooter = Make("shooter", 10.0f, 20.0f);
        ASSERT_NE(shooter, nullptr);
        shooter->Profile().aimPoint = {30.0f, 20.0f};
        skill.reset(desc->CreateSkill(shooter));
    }
    void TearDown() override {
        skill.reset();
        if (desc)
            for (std::size_t i = 0; i < saved.size(); ++i) *Fields()[i] = saved[i];
        ActionsTest::TearDown();
    }
    std::array<float*, 5> Fields() {
        return {&desc->damage, &desc->speed, &desc->rof, &desc->spread, &desc->naturalLife};
    }
    int Shots() {
        TObjectList* list = world.GetTypeList(kDoofusClassId);
        return list ? list->Count() : 0;
    }
    CDoofus* Shot(int i) { return world.GetTypeList(kDoofusClassId)->As<CDoofus>(i); }

    CDoofusSkillDesc* desc = nullptr;
    std::array<float, 5> saved{};
    CCharacter* shooter = nullptr;
    std::unique_ptr<CSkill> skill;
};

// The first active frame fires at once; then one shot each time the
// accumulator is still above 0, several in a long frame.
TEST_F(DoofusSkillTest, FiresRateShotsASecondWhateverTheFrameLength) {
    struct Case {
        float rof, dt;
        int frames, shots;
    };
    const Case cases[] = {
        {10.0f, 0.05f, 1, 1}, {10.0f, 0.05f, 2, 1}, {10.0f, 0.05f, 20, 10}, {8.0f, 0.25f, 1, 2},
        {8.0f, 0.25f, 4, 8},  {8.0f, 0.3f, 1, 3},   {4.0f, 1.0f, 3, 12},
    };
    auto* doofus = dynamic_cast<CDoofusSkill*>(skill.get());
    for (const Case& c : cases) {
        desc->rof = c.rof;
        doofus->accumulator = 0.0f;
        const int before = Shots();
        skill->Activate();
        for (int i = 0; i < c.frames; ++i) skill->Update(c.dt);
        EXPECT_EQ(Shots() - before, c.shots) << c.rof << " " << c.dt << " " << c.frames;
        skill->Deactivate();
    }
}

// Inactive, nothing fires and the accumulator keeps what it holds, so a
// quick pause and resume waits for it to rise above 0 again.
TEST_F(DoofusSkillTest, APauseKeepsTheAccumulator) {
    auto* doofus = dynamic_cast<CDoofusSkill*>(skill.get());
    skill->Activate();
    skill->Update(0.05f); // fires; -0.05 left
    EXPECT_EQ(Shots(), 1);
    skill->Deactivate();
    for (int i = 0; i < 5; ++i) skill->Update(0.05f);
    EXPECT_EQ(Shots(), 1);
    EXPECT_FLOAT_EQ(doofus->accumulator, -0.05f);
    skill->Activate();
    skill->Update(0.04f);
    EXPECT_EQ(Shots(), 1);
    skill->Update(0.02f);
    EXPECT_EQ(Shots(), 2);
}

// A frame fires at most the cap; a rate that is not a positive number fires
// nothing and the frame ends.
TEST_F(DoofusSkillTest, OneFrameFiresAtMostTheCapAndABadRateFiresNothing) {
    desc->rof = 1000.0f;
    skill->Activate();
    skill->Update(1.0f);
    EXPECT_EQ(Shots(), kDoofusShotsPerFrame);
    for (const float rof : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        desc->rof = rof;
        skill->Update(1.0f);
        EXPECT_EQ(Shots(), kDoofusShotsPerFrame) << rof;
    }
}

// Each shot leaves 0.55 out from the shooter at the speed, turned by at
// most half the spread either way; with the pointer on the shooter it
// flies along +y.
TEST_F(DoofusSkillTest, ShotsLeaveTowardsThePointerWithinTheSpread) {
    KestSeedRandom(11);
    desc->spread = 0.5f;
    desc->rof = 200.0f;
    skill->Activate();
    skill->Update(0.3f);
    const int n = Shots();
    ASSERT_GE(n, 59);
    float least = 1.0f, most = -1.0f;
    for (int i = 0; i < Shots(); ++i) {
        const CDoofus* shot = Shot(i);
        const Vec2 v = shot->body->velocity;
        EXPECT_NEAR(std::hypot(v.x, v.y), 20.0f, 1e-3f);
        EXPECT_NEAR(std::hypot(shot->x - 10.0f, shot->y - 20.0f), 0.55f, 1e-4f);
        const float angle = std::atan2(v.y, v.x);
        least = std::min(least, angle);
        most = std::max(most, angle);
    }
    EXPECT_GE(least, -0.25f - 1e-5f);
    EXPECT_LE(most, 0.25f + 1e-5f);
    EXPECT_LT(least, -0.15f) << "spread both ways";
    EXPECT_GT(most, 0.15f);

    desc->spread = 0.0f;
    shooter->Profile().aimPoint = shooter->GetPosition2D();
    skill->Update(0.01f);
    ASSERT_GT(Shots(), n);
    EXPECT_FLOAT_EQ(Shot(Shots() - 1)->body->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(Shot(Shots() - 1)->body->velocity.y, 20.0f);
}

// In flight the streak trails behind the shot, 1 over the ground; a
// character struck takes the damage once and the shot ends.
TEST_F(DoofusSkillTest, AShotStrikesACharacterInFlightAndEnds) {
    CCharacter* target = Make("target", 14.0f, 20.0f);
    ASSERT_NE(target, nullptr);
    skill->Activate();
    skill->Update(0.05f);
    skill->Deactivate();
    ASSERT_EQ(Shots(), 1);
    Step(0.02f);
    ASSERT_EQ(Shots(), 1);
    const CDoofus* shot = Shot(0);
    EXPECT_FLOAT_EQ(shot->head.z, world.GroundHeight(shot->x, shot->y) + 1.0f);
    EXPECT_LT(shot->tail.x, shot->head.x);
    for (int i = 0; i < 20 && Shots() > 0; ++i) Step(0.02f);
    EXPECT_EQ(Shots(), 0);
    EXPECT_FLOAT_EQ(target->Vitals().hurtTotal, 7.0f);
}

// A shape that only senses (0x40, as every character's sensors are) lets a
// shot through; any other shape touched ends it, hurting nothing when it
// has no damage receiver.
TEST_F(DoofusSkillTest, SensorsLetAShotThroughAndOtherShapesEndIt) {
    CWorldObject sensor, post;
    sensor.MakeCircle(12.0f, 20.0f, 1.0f);
    sensor.SetCategoryFlags(0x40);
    post.MakeCircle(16.0f, 20.0f, 0.5f);
    post.SetCategoryFlags(0x1);
    for (CWorldObject* o : {&sensor, &post}) {
        o->deleteWhenRemoved = false;
        world.CollisionWorld().Add(o->shape);
    }
    skill->Activate();
    skill->Update(0.05f);
    skill->Deactivate();
    ASSERT_EQ(Shots(), 1);
    for (int i = 0; i < 8; ++i) Step(0.02f); // through the sensor, short of the post
    ASSERT_EQ(Shots(), 1);
    EXPECT_GT(Shot(0)->x, 13.0f);
    for (int i = 0; i < 10 && Shots() > 0; ++i) Step(0.02f);
    EXPECT_EQ(Shots(), 0);
    sensor.DropShape();
    post.DropShape();
    Step(0.0f);
}

// A natural life of 0 ends the shot at its first step; a shot read from a
// record (it writes nothing) is gone at its first step too.
TEST_F(DoofusSkillTest, ShotsWithoutLifeAndShotsReadFromARecordEndAtTheirFirstStep) {
    desc->naturalLife = 0.0f;
    skill->Activate();
    skill->Update(0.05f);
    ASSERT_EQ(Shots(), 1);
    Step(0.01f);
    EXPECT_EQ(Shots(), 0);

    CWorldEntity* loaded = world.CreateObject(kDoofusClassId);
    ASSERT_NE(loaded, nullptr);
    std::ostringstream out;
    ASSERT_TRUE(loaded->Save(out));
    EXPECT_TRUE(out.str().empty());
    std::istringstream in("");
    ASSERT_TRUE(loaded->Load(in));
    Step(0.01f);
    EXPECT_EQ(Shots(), 0);
}

} // namespace
