// The boom skill in a 40 by 40 world: the bomb dropped under the pointer,
// its fall, its landing and its one blast, the blast's growth, its damage
// in its first active pass only and its push outward; bombs and blasts read
// from a record.
#include "controllers/skills/internal/boom_skill.h"

#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "terrain/terrain.h"
#include "tests/controllers/skill_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// A rock of an old rockfall: a fixed circle of radius 0.7 that nothing
// shifts, damageable, keeping the harm it took.
class FixedRock : public CWorldObject, public CDamageReceiver, public CCollisionProps {
public:
    FixedRock(float x, float y) {
        MakeCircle(x, y, 0.7f);
        MakeRigidBody();
        SetMass(1.0e11f);
        shape->movable = false;
        movable = false;
        SetCategoryFlags(kCategoryMatter | kCategoryDamageable);
        deleteWhenRemoved = false;
        RegisterDamageCasters<FixedRock, &FixedRock::Find>();
    }
    static FixedRock* Find(CCollisionShape* s) { return dynamic_cast<FixedRock*>(WorldObjectOwning(s)); }
    float TakeDamage(float amount, DamageType) override {
        harm += amount;
        return amount;
    }
    float Heal(float) override { return 0.0f; }
    float GetHardness() const override { return 3.0f; }
    float GetDamageIgnore() const override { return 1.0e9f; }
    float GetDamageCap() const override { return 0.0f; }

    float harm = 0.0f;
};

class BoomSkillTest : public SkillObjectsTest {
protected:
    void SetUp() override {
        SkillObjectsTest::SetUp();
        if (HasFatalFailure()) return;
        desc = dynamic_cast<CBoomSkillDesc*>(FindSkillDesc("boom"));
        ASSERT_NE(desc, nullptr);
        // The one description is the program's: its values go back after.
        for (std::size_t i = 0; i < saved.size(); ++i) saved[i] = *Fields()[i];
        desc->damage = 30.0f;
        desc->boomRadius = 4.0f;
        desc->growTime = 0.2f;
        desc->startHeight = 2.0f;
        desc->fallSpeed = 10.0f;
        desc->mass = 500.0f;
        player = Make("player", 10.0f, 20.0f);
        ASSERT_NE(player, nullptr);
        Set(*player, "res", 1.0);
        skill.reset(desc->CreateSkill(player));
    }
    void TearDown() override {
        for (auto& rock : rocks)
            if (rock->shape) world.CollisionWorld().Remove(rock->shape);
        rocks.clear();
        skill.reset();
        if (desc)
            for (std::size_t i = 0; i < saved.size(); ++i) *Fields()[i] = saved[i];
        SkillObjectsTest::TearDown();
    }
    std::array<float*, 6> Fields() {
        return {&desc->damage, &desc->boomRadius, &desc->growTime, &desc->startHeight, &desc->fallSpeed, &desc->mass};
    }
    CBomb* DropAt(float x, float y) {
        player->Profile().aimPoint = {x, y};
        skill->Activate();
        skill->Deactivate();
        return Object<CBomb>(kBombClassId);
    }
    CBombBlast* Blast() { return Object<CBombBlast>(kBombBlastClassId, 0); }
    // A rock in the collision world, linked in by the next step.
    FixedRock& AddRock(float x, float y) {
        rocks.push_back(std::make_unique<FixedRock>(x, y));
        world.CollisionWorld().Add(rocks.back()->shape);
        return *rocks.back();
    }

    CBoomSkillDesc* desc = nullptr;
    std::array<float, 6> saved{};
    CCharacter* player = nullptr;
    std::unique_ptr<CSkill> skill;
    std::vector<std::unique_ptr<FixedRock>> rocks;
};

TEST_F(BoomSkillTest, TheBombFallsLandsAndItsBlastHurtsWhatItFindsInItsFirstActivePassOnce) {
    CCharacter* near = Make("near", 26.0f, 20.0f);
    CCharacter* above = Make("above", 25.0f, 22.5f);
    CCharacter* late = Make("late", 35.0f, 35.0f);
    ASSERT_TRUE(near && above && late);
    for (CCharacter* c : {near, above, late}) Set(*c, "res", 1.0);

    CBomb* bomb = DropAt(25.0f, 20.0f);
    ASSERT_NE(bomb, nullptr);
    EXPECT_FLOAT_EQ(bomb->GetX(), 25.0f);
    EXPECT_FLOAT_EQ(bomb->GetY(), 20.0f);
    EXPECT_FLOAT_EQ(bomb->height, 2.0f);
    EXPECT_FLOAT_EQ(bomb->Body()->mass, 500.0f);
    EXPECT_EQ(bomb->categoryFlags, kBombCategory);
    EXPECT_FALSE(bomb->shape->collides) << "falling, in no test";

    // 0.5 lower a step: at 0.5 it still falls, below it it lands.
    for (int i = 0; i < 3; ++i) Step(0.05f);
    EXPECT_FLOAT_EQ(bomb->height, 0.5f);
    EXPECT_EQ(Count(kBombBlastClassId), 0);
    Step(0.05f);
    EXPECT_FLOAT_EQ(bomb->height, 0.0f);
    EXPECT_TRUE(bomb->shape->collides);
    ASSERT_EQ(Count(kBombBlastClassId), 1);
    CBombBlast* blast = Blast();
    EXPECT_EQ(blast->bomb, bomb);
    EXPECT_EQ(bomb->blast, blast);
    EXPECT_FLOAT_EQ(blast->x, 25.0f);

    // Growing it touches nothing; from the step after it is full-sized, its
    // first pass hurts both once and pushes them outward.
    Step(0.05f);
    EXPECT_LT(blast->radius, 4.0f);
    for (int i = 0; i < 10 && !blast->collides; ++i) Step(0.05f);
    ASSERT_TRUE(blast->collides);
    EXPECT_FLOAT_EQ(blast->radius, 4.0f);
    EXPECT_EQ(near->Vitals().hurtTotal + above->Vitals().hurtTotal, 0.0f);
    Step(0.01f);
    EXPECT_FLOAT_EQ(near->Vitals().hurtTotal, 30.0f);
    EXPECT_FLOAT_EQ(above->Vitals().hurtTotal, 30.0f);
    EXPECT_GT(near->Body()->velocity.x, 0.0f) << "pushed outward";
    EXPECT_GT(above->Body()->velocity.y, 0.0f) << "pushed outward";
    late->SetPosition(23.0f, 20.0f); // walks in after the first pass
    Step(0.01f);
    EXPECT_FLOAT_EQ(late->Vitals().hurtTotal, 0.0f);
    EXPECT_FLOAT_EQ(near->Vitals().hurtTotal, 30.0f);
    EXPECT_FLOAT_EQ(bomb->GetX(), 25.0f) << "the bomb at the centre takes no push";

    // A tenth of a second past full size the disc is gone; the bomb stays,
    // exploded once.
    for (int i = 0; i < 10; ++i) Step(0.02f);
    EXPECT_EQ(Count(kBombBlastClassId), 0);
    EXPECT_EQ(bomb->blast, nullptr);
    ASSERT_EQ(Count(kBombClassId), 1);
    EXPECT_TRUE(bomb->exploded);
    // Only the stand-in characters' missing attributes are reported.
    for (const std::string& box : charfx::Boxes()) EXPECT_EQ(box.rfind("TStatTracker Warning|", 0), 0u) << box;
}

// A start height at or below 0.5 lands at the first step; a grow time at
// or below 0 makes the disc full-sized at once and active at the next step.
TEST_F(BoomSkillTest, LowBombsLandAtOnceAndNoGrowTimeMeansAFullDisc) {
    const float growTimes[] = {0.0f, -1.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(growTimes[i]);
        desc->startHeight = 0.5f;
        desc->growTime = growTimes[i];
        const float y = 10.0f + 15.0f * static_cast<float>(i);
        CCharacter* target = Make("target", 31.0f, y);
        ASSERT_NE(DropAt(30.0f, y), nullptr);
        Step(0.05f);
        ASSERT_NE(Blast(), nullptr);
        Step(0.05f);
        EXPECT_FLOAT_EQ(Blast()->radius, 4.0f);
        EXPECT_TRUE(Blast()->collides);
        Step(0.05f);
        EXPECT_FLOAT_EQ(target->Vitals().hurtTotal, 30.0f);
        for (int k = 0; k < 5; ++k) Step(0.05f);
        EXPECT_EQ(Blast(), nullptr);
    }
}

// The disc's box holds the disc where it is drawn, over raised ground as
// over low: the scene leaves out what its box keeps out of the view.
TEST_F(BoomSkillTest, TheBlastsBoxHoldsTheDiscOverRaisedGround) {
    CTerrain& ground = world.EditTerrain();
    for (const float raw : {0.0f, 10000.0f}) {
        for (int row = 0; row < ground.Height(); ++row)
            for (int col = 0; col < ground.Width(); ++col) ground.SetGround(col, row, raw);
        desc->startHeight = 0.0f;
        ASSERT_NE(DropAt(20.0f, 12.0f + raw / 1000.0f), nullptr);
        Step(0.05f);
        CBombBlast* blast = Blast();
        ASSERT_NE(blast, nullptr);
        Step(0.05f);
        const float h = blast->DiscHeight();
        EXPECT_FLOAT_EQ(h, world.GroundHeight(blast->x, blast->y) + 0.5f) << raw;
        EXPECT_LE(blast->WorldBoxMin().z, h) << raw;
        EXPECT_GE(blast->WorldBoxMax().z, h) << raw;
        EXPECT_LE(blast->WorldBoxMin().x, blast->x - blast->radius) << raw;
        EXPECT_GE(blast->WorldBoxMax().y, blast->y + blast->radius) << raw;
        for (int i = 0; i < 12; ++i) Step(0.05f);
    }
}

// Either one deleted first leaves the other without its link.
TEST_F(BoomSkillTest, ABombOrBlastDeletedFirstClearsTheOthersLink) {
    desc->startHeight = 0.0f;
    CBomb* bomb = DropAt(15.0f, 15.0f);
    Step(0.05f);
    ASSERT_EQ(Count(kBombBlastClassId), 1);
    CBombBlast* blast = Blast();
    ASSERT_NE(blast, nullptr);
    world.DeleteEntity(bomb);
    EXPECT_EQ(blast->bomb, nullptr);
    for (int i = 0; i < 12; ++i) Step(0.05f); // runs out without its bomb
    EXPECT_EQ(Count(kBombBlastClassId), 0);

    bomb = DropAt(15.0f, 15.0f);
    Step(0.05f);
    blast = Blast();
    ASSERT_NE(blast, nullptr);
    world.DeleteEntity(blast);
    EXPECT_EQ(bomb->blast, nullptr);
}

// A bomb or blast read from a record has none of its values: it is gone at
// the next step without making a blast or touching anything at the origin.
TEST_F(BoomSkillTest, BombsAndBlastsReadFromARecordAreRemovedAtTheirFirstStep) {
    CCharacter* atOrigin = Make("origin", 1.0f, 1.0f);
    for (const ClassId& id : {kBombClassId, kBombBlastClassId}) {
        CWorldEntity* made = world.CreateObject(id);
        ASSERT_NE(made, nullptr);
        std::ostringstream out;
        ASSERT_TRUE(made->Save(out));
        EXPECT_TRUE(out.str().empty());
        std::istringstream in("");
        ASSERT_TRUE(made->Load(in));
        world.Update(0.05f);
        world.Update(0.05f);
        EXPECT_EQ(Count(id), 0);
    }
    EXPECT_EQ(Count(kBombBlastClassId), 0);
    EXPECT_FLOAT_EQ(atOrigin->Vitals().hurtTotal, 0.0f);
    EXPECT_FLOAT_EQ(atOrigin->Body()->velocity.x, 0.0f);
}

// Bombs at the skill's own values dropped on raised ground among three
// fixed rocks laid as an old rockfall lies across a pass: each goes off
// within five steps, and its blast harms once every rock whose circle it
// reaches, and no other, wherever it lands: on open ground short of the
// rocks, beside one, on one, or on a bomb lying there. The collision
// world's tree is the one a level 48 wide has, as the demo level's high
// pass lies in it (measured before: the disc, filed small where it burst,
// climbed one node a step as it grew, and missed the rocks filed beside
// its node: the rock at 25.3 took nothing from the bombs short of the
// rocks and on the middle one).
TEST_F(BoomSkillTest, ABlastHarmsEveryRockItReachesWhereverItsBombLands) {
    world.CollisionWorld().RebuildQuadtree(-4.8f, -4.8f, 52.8f, 52.8f, 1.2f * 48.0f * 48.0f / 600.0f);
    CTerrain& ground = world.EditTerrain();
    for (int row = 0; row < ground.Height(); ++row)
        for (int col = 0; col < ground.Width(); ++col) ground.SetGround(col, row, 2000.0f);
    desc->damage = 25.0f;
    desc->boomRadius = 1.5f;
    desc->growTime = 0.05f;
    desc->startHeight = 6.0f;
    desc->fallSpeed = 40.0f;
    const Vec2 laid[] = {{22.7f, 5.5f}, {24.0f, 5.3f}, {25.3f, 5.6f}};
    const struct {
        const char* where;
        Vec2 first; // a bomb already lying there, or none
        Vec2 drop;
    } cases[] = {
        {"open ground short of the rocks", {}, {23.9f, 7.0f}},
        {"open ground beside them", {}, {20.0f, 6.0f}},
        {"beside a rock", {}, {25.3f, 6.8f}},
        {"on a rock", {}, {23.9f, 5.3f}},
        {"on a bomb lying short of them", {23.9f, 7.2f}, {23.9f, 7.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        for (auto& rock : rocks) world.CollisionWorld().Remove(rock->shape);
        rocks.clear();
        for (const Vec2& at : laid) {
            FixedRock& rock = AddRock(at.x, at.y);
            rock.shape->z = world.GroundHeight(at.x, at.y) - 100.0f;
            rock.shape->height = 100.9f;
        }
        Step(0.05f);
        if (c.first.x > 0.0f) {
            ASSERT_NE(DropAt(c.first.x, c.first.y), nullptr);
            for (int i = 0; i < 20; ++i) Step(0.05f);
            for (auto& rock : rocks) rock->harm = 0.0f;
        }
        CBomb* bomb = DropAt(c.drop.x, c.drop.y);
        ASSERT_NE(bomb, nullptr);
        for (int i = 0; i < 5 && !bomb->exploded; ++i) Step(0.05f);
        EXPECT_TRUE(bomb->exploded) << "five steps after the drop";
        for (int i = 0; i < 20; ++i) Step(0.05f);
        EXPECT_EQ(Count(kBombBlastClassId), 0) << "the blast over";
        for (std::size_t k = 0; k < rocks.size(); ++k) {
            const float reach = std::hypot(laid[k].x - c.drop.x, laid[k].y - c.drop.y);
            EXPECT_FLOAT_EQ(rocks[k]->harm, reach < 1.5f + 0.7f ? 25.0f : 0.0f)
                << "the rock at " << laid[k].x << " " << laid[k].y << ", " << reach << " from the bomb";
        }
    }
}

} // namespace
