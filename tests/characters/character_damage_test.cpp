// Damage, healing and pushes: TakeDamage as a table (resistance, the
// floating number, paint soaking, a script changing the outcome, bleeding
// with its leak decals, death and its pop, a second lethal hit), the record
// of each hit kept for a steering run, Heal beyond the hurt total, and Push
// within and beyond its limit.
#include "character_fixtures.h"

#include "camera/camera_controller.h"
#include "physics/collision_world.h"
#include "physics/damage_source.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "shell/screen.h"
#include "terrain/terrain.h"
#include "world/floating_text.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace charfx;

namespace {

class DamageTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        m_world.EditTerrain().MakeFlat(8, 8, 1.0f, 1.0f, nullptr, 0.0f);
        c = dynamic_cast<CCharacter*>(m_world.MakeCharacter(0));
        ASSERT_NE(c, nullptr);
        c->SetPosition(4.0f, 4.0f);
        c->shape->height = 2.0f;
        SetAttribute("health", 100.0);
        SetAttribute("res", 1.0);
        SetFloatVar("ch_pop_mult", 0.15f);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        GlobalVars().Remove("ch_pop_mult");
        CharacterTest::TearDown();
    }
    void SetAttribute(const std::string& name, double base) {
        CStat& stat = c->Attributes().Insert(name);
        stat.base = base;
        stat.dirty = true;
    }
    const std::vector<FloatingText>& Texts() const { return m_world.FloatingTexts().Texts(); }
    std::size_t Decals() const { return m_world.Terrain().PendingPaint().size(); }

    CKestWorld m_world;
    CCharacter* c = nullptr;
};

TEST_F(DamageTest, TakeDamageScalesSoaksRunsTheScriptAndShowsTheNumber) {
    struct Case {
        const char* what;
        double res;
        float amount;
        float paint;
        const char* script;
        float taken;     // the answer
        float hurt;      // the hurt total after
        float paintLeft;
    };
    const Case cases[] = {
        {"res divides", 2.0, 10.0f, 0.0f, "", 5.0f, 5.0f, 0.0f},
        {"res 0 counts 1", 0.0, 10.0f, 0.0f, "", 10.0f, 10.0f, 0.0f},
        {"negative res counts 1", -4.0, 10.0f, 0.0f, "", 10.0f, 10.0f, 0.0f},
        {"tiny", 1.0, 0.0001f, 0.0f, "", 0.0f, 0.0f, 0.0f},
        {"negative", 1.0, -5.0f, 0.0f, "", 0.0f, 0.0f, 0.0f},
        {"paint soaks part", 1.0, 5.0f, 3.0f, "", 2.0f, 2.0f, 0.0f},
        {"paint soaks all", 1.0, 5.0f, 10.0f, "", 0.0f, 0.0f, 5.0f},
        {"script cancels", 1.0, 5.0f, 0.0f, "*health = add(*health, *damage);", 0.0f, 0.0f, 0.0f},
        {"script doubles", 1.0, 5.0f, 0.0f, "*health = sub(*health, *damage); *damage = 0;", 10.0f, 10.0f, 0.0f},
        {"script sees the kind", 1.0, 5.0f, 0.0f, "*health = if(eq(*type, \"blunt\"), 100, 0);", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        c->Vitals().hurtTotal = 0.0f;
        SetAttribute("res", k.res);
        c->Brush().grasper.paintLevel = k.paint;
        c->Brush().grasper.refillDelay = 1.5f;
        c->Vitals().onDamageScript = k.script;
        EXPECT_FLOAT_EQ(c->TakeDamage(k.amount, kDamageBlunt), k.taken) << k.what;
        EXPECT_FLOAT_EQ(c->Vitals().hurtTotal, k.hurt) << k.what;
        EXPECT_FLOAT_EQ(c->Brush().grasper.paintLevel, k.paintLeft) << k.what;
        if (k.paint > 0.0f) {
            EXPECT_EQ(c->Brush().grasper.refillDelay, 0.0f) << k.what;
        }
    }
    EXPECT_TRUE(Texts().empty()); // no "display damage"
    EXPECT_EQ(Boxes(), Strings{});

    // With "display damage": -ceil(d) at the character's middle height,
    // rising, red to green by the health left after the hit.
    SetAttribute("display damage", 1.0);
    SetAttribute("res", 1.0);
    c->Vitals().onDamageScript.clear();
    c->Vitals().hurtTotal = 50.0f;
    KestSeedRandom(5);
    const float r1 = static_cast<float>(KestRand() % 1001), r2 = static_cast<float>(KestRand() % 1001);
    KestSeedRandom(5);
    c->TakeDamage(4.2f, kDamageHeat);
    ASSERT_EQ(Texts().size(), 1u);
    const FloatingText& t = Texts()[0];
    EXPECT_EQ(t.text, "-5");
    EXPECT_NEAR(t.position.x, 4.0f + (r1 - 500.0f) * 0.00075f, 1e-5f);
    EXPECT_NEAR(t.position.y, 4.0f + (r2 - 500.0f) * 0.00075f, 1e-5f);
    EXPECT_FLOAT_EQ(t.position.z, 1.0f);
    EXPECT_FLOAT_EQ(t.velocity.z, 2.0f);
    EXPECT_FLOAT_EQ(t.size, 32.0f);
    EXPECT_TRUE(t.world);
    EXPECT_FLOAT_EQ(t.lifetime, 1.25f);
    const float f = (100.0f - 50.0f - 4.2f) / 100.0f;
    EXPECT_NEAR(t.colour.r, 1.0f - f, 1e-5f);
    EXPECT_NEAR(t.colour.g, f, 1e-5f);
    EXPECT_FLOAT_EQ(t.colour.b, 0.0f);

    // A big hit: bigger text (held at 3 times), all red; no health at all is
    // all red too, and an endless hit still shows a number.
    c->TakeDamage(20.0f * 27.0f * 8.0f, kDamageHeat);
    EXPECT_EQ(Texts().back().text, "-4320");
    EXPECT_FLOAT_EQ(Texts().back().size, 96.0f);
    EXPECT_FLOAT_EQ(Texts().back().colour.r, 1.0f);
    SetAttribute("health", 0.0);
    c->TakeDamage(INFINITY, kDamageHeat);
    EXPECT_EQ(Texts().back().text, "-2147483647");
    EXPECT_FLOAT_EQ(Texts().back().colour.g, 0.0f);
    EXPECT_EQ(Boxes(), Strings{});
}

TEST_F(DamageTest, BleedingThrowsOneParticleAndDecalPerRateAndOneMore) {
    c->Vitals().damageParticles = {"no_such_blood"};
    c->Vitals().leakDecals = {"blot.tga"};
    const struct {
        float bleedRate;
        float amount;
        std::size_t decals;
    } cases[] = {{5.0f, 12.0f, 3}, {5.0f, 4.0f, 1}, {0.0f, 2.5f, 3}, {-1.0f, 2.5f, 3}, {0.001f, 50.0f, 32}};
    for (const auto& k : cases) {
        m_world.EditTerrain().ClearPendingPaint();
        c->Vitals().bleedRate = k.bleedRate;
        c->Vitals().hurtTotal = 0.0f;
        SetAttribute("health", 1000.0);
        c->TakeDamage(k.amount, kDamagePiercing);
        EXPECT_EQ(Decals(), k.decals) << k.bleedRate << " " << k.amount;
    }
    // Soaked up by the paint: no blood.
    m_world.EditTerrain().ClearPendingPaint();
    c->Brush().grasper.paintLevel = 100.0f;
    c->TakeDamage(20.0f, kDamagePiercing);
    EXPECT_EQ(Decals(), 0u);
    ClearMessageBoxJournal(); // the missing particle's boxes
}

TEST_F(DamageTest, DeathComesOnceWithItsPop) {
    const struct {
        float amount;
        float speed;   // the body's horizontal speed before the hit
        float popMult;
        float pop;
    } cases[] = {{101.0f, 0.0f, 0.05f, 7.0f}, {300.0f, 0.0f, 0.15f, 23.0f}, {120.0f, 4.0f, 0.1f, 12.2f}};
    for (const auto& k : cases) {
        CCharacter* d = dynamic_cast<CCharacter*>(m_world.MakeCharacter(0));
        ASSERT_NE(d, nullptr);
        d->Attributes().Insert("health").base = 100.0;
        d->Attributes().Insert("res").base = 1.0;
        d->CombatSensor().enemyMask = 6;
        d->Body()->airborne = false;
        d->Body()->velocity = {k.speed, 0.0f};
        SetFloatVar("ch_pop_mult", k.popMult);
        d->TakeDamage(k.amount, kDamageBlunt);
        EXPECT_EQ(d->Vitals().deathState, 3) << k.amount;
        EXPECT_FLOAT_EQ(d->Vitals().squashFade, 1.0f);
        EXPECT_TRUE(d->Body()->airborne);
        EXPECT_NEAR(d->Body()->verticalVelocity, k.pop, 1e-4f) << k.amount;
        EXPECT_EQ(d->CombatSensor().enemyMask, 0);
        ASSERT_EQ(d->CommandQueue().size(), 1u);
        EXPECT_EQ(d->CommandQueue()[0].name, "do nothing");
        EXPECT_EQ(d->CommandQueue()[0].flag, 1);

        // A second lethal hit counts but does not die again.
        d->Vitals().squashFade = 0.5f;
        EXPECT_FLOAT_EQ(d->TakeDamage(10.0f, kDamageBlunt), 10.0f);
        EXPECT_FLOAT_EQ(d->Vitals().hurtTotal, k.amount + 10.0f);
        EXPECT_EQ(d->CommandQueue().size(), 1u);
        EXPECT_FLOAT_EQ(d->Vitals().squashFade, 0.5f);
        m_world.DeleteObject(d);
    }
    // A squashing character; without ch_pop_mult its box, then 0.15.
    c->Vitals().deathMode = 1;
    GlobalVars().Remove("ch_pop_mult");
    c->TakeDamage(500.0f, kDamageBlunt);
    EXPECT_EQ(c->Vitals().deathState, 1);
    EXPECT_FLOAT_EQ(c->Body()->verticalVelocity, 23.0f);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("ch_pop_mult"), std::string::npos);
}

// While records are kept, each hit is recorded as shown (after the
// resistance, before the paint soaks it) with the source its dealer marked,
// the innermost mark standing, or the character's own middle without one,
// and whether that point showed in the window by the camera's last view;
// the report gives them up once. Off, nothing is kept.
TEST_F(DamageTest, WhileKeptEachHitIsRecordedWithWhereItsSourceStoodAndWhetherItShowed) {
    SetScreenSize(800, 600);
    // A view that shows x and y from 0 to 8.
    Matrix4& view = m_world.Camera().viewProjectionMatrix;
    view = Matrix4();
    view.m[0] = view.m[5] = 0.25f;
    view.m[12] = view.m[13] = -1.0f;
    view.m[15] = 1.0f;
    SetAttribute("res", 2.0);
    c->Brush().grasper.paintLevel = 100.0f;

    c->TakeDamage(5.0f, kDamageBlunt);
    CharacterReport report;
    c->Report(report);
    EXPECT_TRUE(report.damage.empty()) << "not kept while off";

    KeepDamageRecords(true);
    {
        const CDamageSourceMark from({20.0f, 4.0f, 1.0f});
        c->TakeDamage(6.0f, kDamagePiercing);
    }
    {
        const CDamageSourceMark from({5.0f, 6.0f, 1.0f});
        { const CDamageSourceMark inner({30.0f, 4.0f, 0.0f}); }
        c->TakeDamage(8.0f, kDamageHeat);
    }
    c->TakeDamage(4.0f, kDamageBlunt);
    c->TakeDamage(0.0f, kDamageBlunt); // no hit
    KeepDamageRecords(false);
    EXPECT_EQ(MarkedDamageSource(), nullptr);

    c->Report(report);
    ASSERT_EQ(report.damage.size(), 3u);
    const struct {
        float amount;
        bool marked;
        Vec3 from;
        bool inView;
    } expected[] = {{3.0f, true, {20.0f, 4.0f, 1.0f}, false},
                    {4.0f, true, {5.0f, 6.0f, 1.0f}, true},
                    {2.0f, false, {4.0f, 4.0f, c->GetZ() + 1.0f}, true}};
    for (std::size_t i = 0; i < 3; ++i) {
        const DamageRecord& r = report.damage[i];
        EXPECT_EQ(r.amount, expected[i].amount) << i;
        EXPECT_EQ(r.sourceMarked, expected[i].marked) << i;
        EXPECT_EQ(r.from.x, expected[i].from.x) << i;
        EXPECT_EQ(r.from.y, expected[i].from.y) << i;
        EXPECT_EQ(r.from.z, expected[i].from.z) << i;
        EXPECT_EQ(r.sourceInView, expected[i].inView) << i;
    }
    EXPECT_EQ(c->Brush().grasper.paintLevel, 100.0f - 5.0f / 2.0f - 9.0f) << "the paint soaked them as before";
    c->Report(report);
    EXPECT_TRUE(report.damage.empty()) << "given up once";
    SetScreenSize(0, 0);
}

TEST_F(DamageTest, HealNeverGoesBelowNoHurt) {
    c->Vitals().hurtTotal = 12.0f;
    EXPECT_FLOAT_EQ(c->Heal(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(c->Vitals().hurtTotal, 7.0f);
    EXPECT_FLOAT_EQ(c->Heal(20.0f), 20.0f);
    EXPECT_FLOAT_EQ(c->Vitals().hurtTotal, 0.0f);
}

TEST_F(DamageTest, APushMovesWithinItsLimitAndSpinsBeyondIt) {
    CRigidBody& body = *c->Body();
    body.mass = 1.0f;
    body.velocity = {};
    c->spin = 0.0f;
    // Within the limit 10 / 1 × 0.5 = 5: the wanted change (2, 0) whole.
    c->Push(4.0f, 4.0f, 5.0f, 4.0f, 10.0f, 0.5f);
    EXPECT_FLOAT_EQ(body.velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(body.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(c->spin, 0.0f);

    // Beyond it: the change held to 0.5 along it, and a spin of torque over
    // inertia (from a point one above the centre, force 1 along x).
    body.velocity = {};
    c->Push(4.0f, 5.0f, 5.0f, 5.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(body.velocity.x, 0.5f);
    const float size = c->GetSize();
    EXPECT_FLOAT_EQ(c->spin, 1.0f / (0.4f * 1.0f * 0.25f * size * size));

    // A shape that does not move, and a push over no time, do nothing.
    body.velocity = {};
    c->spin = 0.0f;
    c->shape->movable = false;
    c->Push(4.0f, 4.0f, 5.0f, 4.0f, 10.0f, 0.5f);
    c->shape->movable = true;
    c->Push(4.0f, 4.0f, 5.0f, 4.0f, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(body.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(c->spin, 0.0f);
}

} // namespace
