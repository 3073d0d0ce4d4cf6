// The pusher and its push field, on characters of a 40 by 40 world with the
// random source seeded: the keys, the timed search (no target, beyond
// reach, the field it launches), which touched bodies a field accepts
// (weight, shape, body, movable, caster, nearer than the target, a free spot
// behind, the quadtree, a field of no reach or no push, broken hardness),
// the order of scores and ties, the stroke (one push circle halfway, the
// end, the animation's weight), fleeing, a field whose controller has gone,
// and a pusher shoving a rock at its target in a running world.
#include "controllers/internal/pusher_controller.h"

#include "characters/character.h"
#include "objects/effects/push_circle.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "tests/characters/actions_fixture.h"
#include "tests/scene/model_fixtures.h"
#include "world/class_id.h"
#include "world/faction_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One value does three jobs: it is the number declared for "prey", the faction given to the prey
// character and the mask the tests expect the *faction key to produce.
constexpr std::int32_t kPrey = 1;

// A loose round body that collision properties answer for, with its hardness.
class Rock : public CWorldObject, public CDamageReceiver, public CCollisionProps {
public:
    // The test owns each rock, either on the stack or in the fixture's vector, so
    // deleteWhenRemoved is cleared to keep the world from deleting it as well. The radius of 0.5
    // set here returns as a number in the expected approach points.
    Rock(float x, float y, float mass, float hardnessValue = 1.0f) : m_hardness(hardnessValue) {
        MakeCircle(x, y, 0.5f);
        MakeRigidBody();
        SetMass(mass);
        deleteWhenRemoved = false;
        RegisterDamageCasters<Rock, &Rock::Find>();
    }
    // Gives null for a shape whose owner is not a Rock, because the dynamic_cast fails. A plain
    // CWorldObject therefore gets no answer from this caster, which the "no caster answers" case
    // relies on.
    static Rock* Find(CCollisionShape* shape) { return dynamic_cast<Rock*>(WorldObjectOwning(shape)); }
    float TakeDamage(float amount, DamageType) override { return amount; }
    float Heal(float) override { return 0.0f; }
    // Hardness feeds the field's score: of two otherwise similar rocks the harder one is
    // preferred, and a negative value turns the score into a NaN.
    float GetHardness() const override { return m_hardness; }
    float GetDamageIgnore() const override { return 0.0f; }
    float GetDamageCap() const override { return 0.0f; }

private:
    float m_hardness;
};

class PusherTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        for (const char* name : {"col_time", "update_time"}) charfx::SetFloatVar(name, 0.0f);
        // The registry is reached through a global accessor, so it is copied before Clear and put
        // back in TearDown. Without that, later tests would find only "prey" declared.
        m_factions = Factions();
        Factions().Clear();
        Factions().Add("prey", kPrey);
        // The model must be written, requested and loaded in this order before Find can hand it
        // out for Attach below. Its "push" animation is the one the stroke test looks up and
        // watches.
        DamFile figure = modelfx::Tetra();
        figure.animations.push_back({"push", 1.0f, {0, 1}, {0.5f, 0.5f}});
        models.Write("figure", figure);
        ModelLibrary::Request("figure");
        ModelLibrary::LoadRequested();
        pusher = Make("pusher", 10.0f, 20.0f);
        prey = Make("prey", 30.0f, 20.0f, kPrey);
        ASSERT_NE(pusher, nullptr);
        ASSERT_NE(prey, nullptr);
        ASSERT_TRUE(ModelLibrary::Find("figure")->Attach(&pusher->Model()));
        Set(*pusher, "speed", 9.0);
        Set(*pusher, "rot_speed", 4.0);
        // The expected standing spots are built from this radius: the gap of 1, the rock's 0.5 and
        // then r.
        r = 0.5f * pusher->GetSize();
    }
    void TearDown() override {
        // The controller goes first, while its pusher still exists. The rocks then leave the
        // collision world before they are freed, so that it keeps no pointer to a dead shape, and
        // the base class tears down last.
        controller.reset();
        for (auto& rock : rocks)
            if (rock->shape) world.CollisionWorld().Remove(rock->shape);
        rocks.clear();
        Factions() = m_factions;
        ModelLibrary::Clear();
        ActionsTest::TearDown();
    }

    CPusherController& Pusher(const std::string& text = "*faction = \"prey\";") {
        // Each call replaces the fixture's controller, so a reference from an earlier call must
        // not be used afterwards. The controller is not on the pusher's stack, which is why the
        // tests call Retarget and Update themselves.
        controller = std::make_unique<CPusherController>(pusher);
        EXPECT_TRUE(controller->ParseParameters(text, "inline"));
        return *controller;
    }
    // A rock in the collision world, linked in by a step.
    Rock& AddRock(float x, float y, float mass, float hardness = 1.0f) {
        // The vector holds pointers, so a returned Rock reference stays good when later rocks make
        // the vector grow.
        rocks.push_back(std::make_unique<Rock>(x, y, mass, hardness));
        world.CollisionWorld().Add(rocks.back()->shape);
        return *rocks.back();
    }
    // Searches at once and answers the field it launched, or null.
    CPushField* Launch(CPusherController& c) {
        // With the timer at 0 the short frame is enough to make a search due. A launched field is
        // appended to the controller's list, so a larger count means the last entry is the new
        // one. The search itself also lowers planCounter, so callers read that counter after the
        // launch.
        const int before = c.Count();
        c.searchTimer = 0.0f;
        c.Retarget(0.01f);
        return c.Count() > before ? c[c.Count() - 1] : nullptr;
    }
    int PushCircles() { return world.GetTypeList(kPushCircleClassId)->Count(); }

    modelfx::ModelFolder models;
    CCharacter* pusher = nullptr;
    CCharacter* prey = nullptr;
    float r = 0.0f; // the pusher's radius
    std::unique_ptr<CPusherController> controller;
    std::vector<std::unique_ptr<Rock>> rocks;

private:
    FactionRegistry m_factions;
};

} // namespace

TEST_F(PusherTest, TheKeysSetItsFieldsAndTheFactionItsMask) {
    CPusherController& plain = Pusher("");
    EXPECT_EQ(plain.factionMask, 0u);
    EXPECT_EQ(plain.pushStrength, 1000.0f);
    EXPECT_EQ(plain.reach, 30.0f);
    EXPECT_EQ(plain.minWeight, 3.0f);
    EXPECT_EQ(plain.fleeDistance, -1.0f);
    EXPECT_EQ(plain.planCounter, -1);

    CPusherController& set =
        Pusher("*faction = \"prey\"; *push = 500; *max_dist = 12; *min_weight = 4; *flee_dist = 5;");
    EXPECT_EQ(set.factionMask, static_cast<std::uint32_t>(kPrey));
    EXPECT_EQ(set.pushStrength, 500.0f);
    EXPECT_EQ(set.reach, 12.0f);
    EXPECT_EQ(set.minWeight, 4.0f);
    EXPECT_EQ(set.fleeDistance, 5.0f);

    // An undeclared faction hunts nobody.
    CPusherController& nobody = Pusher("*faction = \"wolves\";");
    EXPECT_EQ(nobody.factionMask, 0u);
    // A whole second is longer than the longest wait between searches, 0.4 s, so the unchanged
    // counter comes from the empty mask and not from a timer still running.
    nobody.Retarget(1.0f);
    EXPECT_EQ(nobody.planCounter, -1);
    EXPECT_EQ(nobody.Count(), 0);
}

TEST_F(PusherTest, ASearchEveryFifthToTwoFifthsOfASecondAimsBetweenTargetAndInterceptAndLaunchesAField) {
    CPusherController& c = Pusher();
    KestSeedRandom(3);
    // The seed is set twice: once to learn the draw in advance, and once more so that Retarget
    // makes the same draw. A draw of 0 gives a wait of 0.2 s and a draw of 1000 gives 0.4 s.
    const float draw = static_cast<float>(KestRand() % 1001);
    KestSeedRandom(3);
    prey->Body()->velocity = {0.0f, 4.0f};
    c.Retarget(0.01f);
    EXPECT_FLOAT_EQ(c.searchTimer, 0.2f + draw * 0.2f * 0.001f);
    EXPECT_EQ(c.targetPoint, (Vec2{30.0f, 20.0f}));
    // The prey was set moving along +y so that the intercept differs from its present position.
    // The approach point is the middle of the two, while targetPoint stays on the prey itself.
    const Vec2 meet = CController::PredictIntercept(*prey, {10.0f, 20.0f}, 20.0f);
    EXPECT_FLOAT_EQ(c.approachPoint.x, 0.5f * (30.0f + meet.x));
    EXPECT_FLOAT_EQ(c.approachPoint.y, 0.5f * (20.0f + meet.y));
    EXPECT_EQ(c.planCounter, -2);
    ASSERT_EQ(c.Count(), 1);
    const CPushField& field = *c[0];
    EXPECT_EQ(field.GetPosition2D(), (Vec2{10.0f, 20.0f}));
    // The size is a diameter: twice the default reach of 30.
    EXPECT_FLOAT_EQ(field.GetSize(), 60.0f);
    EXPECT_EQ(field.shape->world, &world.CollisionWorld());
    EXPECT_EQ(field.ignoreMask, 0x40u);

    // Until the timer runs out nothing is searched; the counter keeps falling
    // with every search that finds a target, even beyond reach.
    c.Retarget(0.01f);
    EXPECT_EQ(c.planCounter, -2);
    // The prey stands 20 away, so a reach of 5 puts it out of range while it is still found as a
    // target. The counter falls, but no field is launched.
    c.reach = 5.0f;
    c.pushTimer = 0.5f;
    c.searchTimer = 0.0f;
    c.Retarget(0.01f);
    EXPECT_EQ(c.planCounter, -3);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.pushTimer, 0.5f); // beyond reach the stroke timer is left alone
    c.reach = 30.0f;
    c.searchTimer = 0.0f;
    c.Retarget(0.01f);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.pushTimer, 0.0f);

    // No living target: nothing changes but the timer.
    Set(*prey, "health", 0.0);
    c.searchTimer = 0.0f;
    // An arbitrary marker that a search with a target would overwrite. The counter stays at -4,
    // reached by the search before, and only the wait is drawn anew.
    c.approachPoint = {1.0f, 2.0f};
    c.Retarget(0.01f);
    EXPECT_EQ(c.approachPoint, (Vec2{1.0f, 2.0f}));
    EXPECT_EQ(c.planCounter, -4);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_GT(c.searchTimer, 0.0f);
}

TEST_F(PusherTest, AFieldAcceptsOnlyAMovableRoundBodyOfWeightWithAFreeSpotBehindIt) {
    struct Case {
        const char* what;
        float x, mass;
        bool accepted;
    };
    const Case cases[] = {
        {"a rock between pusher and prey", 18.0f, 10.0f, true},
        {"lighter than min_weight", 18.0f, 2.9f, false},
        {"exactly push / 20: a score of 0 is still taken", 18.0f, 50.0f, true},
        {"heavier than push / 20", 18.0f, 50.5f, false},
        {"farther from the field's centre than the prey", 10.0f - 20.5f - r - 0.5f, 10.0f, false},
        {"behind the pusher but nearer than the prey", 0.0f, 10.0f, true},
    };
    // The weight limit is 1000 / 20 = 50, so a mass of 50 passes and 50.5 does not. The far rock
    // is 21 + r from the field's centre against the prey's 20, and the one at x = 0 is only 10
    // away.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CPusherController& c = Pusher();
        Rock& rock = AddRock(k.x, 20.0f, k.mass);
        CPushField* field = Launch(c);
        ASSERT_NE(field, nullptr);
        const std::int32_t before = c.planCounter;
        field->OnTouch(rock.shape);
        // Acceptance sets the plan to 3. The search before it left a negative number, so the two
        // outcomes cannot be confused.
        EXPECT_EQ(c.planCounter == 3, k.accepted) << c.planCounter;
        if (k.accepted) {
            // Behind the rock as seen from the prey, clear of it by 1.
            const float side = k.x < 30.0f ? -1.0f : 1.0f;
            // For the rock at 18 this is 16.5 - r. For the one at 0 it is -1.5 - r, so a negative
            // coordinate is accepted too.
            EXPECT_FLOAT_EQ(c.approachPoint.x, k.x + side * (1.0f + 0.5f + r));
            EXPECT_FLOAT_EQ(c.approachPoint.y, 20.0f);
            EXPECT_EQ(c.pushPoint, (Vec2{k.x, 20.0f}));
            EXPECT_FLOAT_EQ(c.pushTimer, 0.0001f);
        } else {
            EXPECT_EQ(c.planCounter, before);
            EXPECT_EQ(field->bestScore, 0.0f);
        }
        // Several cases put their rock at x = 18, so this one leaves the collision world before
        // the next is added. The object itself lives on in the vector until TearDown.
        world.CollisionWorld().Remove(rock.shape);
    }
}

TEST_F(PusherTest, PolygonsBodilessFixedUnansweredBlockedAndBrokenBodiesAreNeverChosen) {
    CPusherController& c = Pusher();
    // The counter is read between the launch and the touch, because the launch changes it. A
    // failed ASSERT_NE leaves only this lambda, and the test goes on with the next body.
    auto refused = [&](CCollisionShape* shape, const char* what) {
        CPushField* field = Launch(c);
        ASSERT_NE(field, nullptr) << what;
        const std::int32_t before = c.planCounter;
        field->OnTouch(shape);
        EXPECT_EQ(c.planCounter, before) << what;
    };
    CWorldObject polygon;
    polygon.MakePolygon({18.0f, 20.0f}, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    polygon.MakeRigidBody();
    polygon.SetMass(10.0f);
    refused(polygon.shape, "polygon");
    CWorldObject bodiless;
    bodiless.MakeCircle(18.0f, 20.0f, 0.5f);
    refused(bodiless.shape, "no body");
    CWorldObject unanswered;
    unanswered.MakeCircle(18.0f, 20.0f, 0.5f);
    unanswered.MakeRigidBody();
    unanswered.SetMass(10.0f);
    refused(unanswered.shape, "no caster answers");
    Rock fixed(18.0f, 20.0f, 10.0f);
    fixed.shape->movable = false;
    refused(fixed.shape, "fixed");
    refused(pusher->shape, "the pusher itself");
    // An ordered comparison with a NaN is false, so such a score cannot beat even the starting
    // best of 0.
    Rock broken(18.0f, 20.0f, 10.0f, -1.0f);
    refused(broken.shape, "negative hardness: a NaN score");

    // Another body where the pusher would stand.
    Rock& rock = AddRock(18.0f, 20.0f, 10.0f);
    // The wall's centre lies exactly on the spot where the pusher would stand, 1 + 0.5 + r behind
    // the rock. The step links both into the quadtree, which the search for a free place needs,
    // and is short enough to leave them practically where they are.
    Rock& wall = AddRock(18.0f - 1.5f - r, 20.0f, 1000.0f);
    Step(0.001f);
    refused(rock.shape, "blocked spot");
    world.CollisionWorld().Remove(wall.shape);
    CPushField* field = Launch(c);
    field->OnTouch(rock.shape);
    EXPECT_EQ(c.planCounter, 3) << "the spot is free again";

    // A reach no larger than the pusher, or no push at all: no body.
    CPushField* narrow = Launch(c);
    narrow->CircleShape()->radius = r;
    const std::int32_t before = c.planCounter;
    narrow->OnTouch(rock.shape);
    EXPECT_EQ(c.planCounter, before) << "span 0";
    // The weight limit is a twentieth of the push, here 0 and -50, so the rock of mass 10 is too
    // heavy for either.
    for (const char* text : {"*faction = \"prey\"; *push = 0;", "*faction = \"prey\"; *push = -1000;"}) {
        CPusherController& weak = Pusher(text);
        CPushField* f = Launch(weak);
        ASSERT_NE(f, nullptr) << text;
        f->OnTouch(rock.shape);
        EXPECT_LT(weak.planCounter, 0) << text;
    }

    // A collision world without its quadtree has no free place.
    CPusherController& again = Pusher();
    CPushField* last = Launch(again);
    CQuadtree* tree = world.CollisionWorld().quadtree;
    world.CollisionWorld().quadtree = nullptr;
    last->OnTouch(rock.shape);
    // The tree goes back before the expectation is checked, since the world still needs it for the
    // teardown.
    world.CollisionWorld().quadtree = tree;
    EXPECT_LT(again.planCounter, 0);
}

TEST_F(PusherTest, TheBestScoreWinsAndOfEqualOnesTheLaterTouched) {
    CPusherController& c = Pusher();
    // Nearer beats farther, softer loses to harder, lighter beats heavier.
    const struct {
        Vec2 a, b;
        float massA, massB, hardA, hardB;
        bool aWins;
    } cases[] = {
        {{14.0f, 20.0f}, {18.0f, 20.0f}, 10.0f, 10.0f, 1.0f, 1.0f, true},
        {{18.0f, 20.0f}, {18.0f, 22.0f}, 10.0f, 10.0f, 1.0f, 4.0f, false},
        {{18.0f, 22.0f}, {18.0f, 20.0f}, 5.0f, 30.0f, 1.0f, 1.0f, true},
    };
    // In the second and third cases the winner is the farther rock, about 8.25 from the pusher
    // against 8. A hardness of 4 against 1, or a mass of 5 against 30, outweighs that small loss.
    for (const auto& k : cases) {
        // Both touch orders are run, so the winner must come from the score and not from being
        // first or last. Each launch makes a new field whose best score starts again at 0, and the
        // rocks are never added to the collision world, so neither blocks the other's spot.
        for (const bool aFirst : {true, false}) {
            Rock a(k.a.x, k.a.y, k.massA, k.hardA);
            Rock b(k.b.x, k.b.y, k.massB, k.hardB);
            CPushField* field = Launch(c);
            field->OnTouch(aFirst ? a.shape : b.shape);
            field->OnTouch(aFirst ? b.shape : a.shape);
            EXPECT_EQ(c.pushPoint, k.aWins ? k.a : k.b) << aFirst;
        }
    }
    // Mirror images score the same: the later one touched wins.
    Rock north(18.0f, 22.0f, 10.0f);
    Rock south(18.0f, 18.0f, 10.0f);
    CPushField* field = Launch(c);
    field->OnTouch(north.shape);
    // The second touch leaves the best score as it is but moves the push point, so a score equal
    // to the best replaces it. The same rule lets a score of 0 be taken by a fresh field.
    const float score = field->bestScore;
    field->OnTouch(south.shape);
    EXPECT_EQ(field->bestScore, score);
    EXPECT_EQ(c.pushPoint, (Vec2{18.0f, 18.0f}));
    field = Launch(c);
    field->OnTouch(south.shape);
    field->OnTouch(north.shape);
    EXPECT_EQ(c.pushPoint, (Vec2{18.0f, 22.0f}));
}

TEST_F(PusherTest, AtTheSpotTheStrokePushesOnceHalfwayAndEndsAfterPointEightSeconds) {
    CPusherController& c = Pusher();
    // The long wait keeps a new search from replacing the hand-made plan during the nine frames.
    // Standing on the approach point with a live plan and a nonzero timer is what lets the stroke
    // run.
    c.searchTimer = 100.0f;
    c.planCounter = 3;
    c.approachPoint = pusher->GetPosition2D();
    c.pushPoint = {12.0f, 20.0f};
    c.targetPoint = {12.0f, 30.0f}; // pushed toward +y, whatever the pusher faces
    c.pushTimer = 0.0001f;
    const std::int32_t stroke = pusher->Model().FindAnimation("push");
    ASSERT_GE(stroke, 0);
    const CAnimationState& state = pusher->Model().animationStates[static_cast<std::size_t>(stroke)];

    struct Frame {
        float weight; // 5 × the stroke's shape at the timer before the frame
        int circles;
        std::int32_t plan;
    };
    // The weight rises over the first third, holds at 5 and falls over the last third. At 0.2001
    // s, t is about 0.25 and the weight about 3.75; at 0.7001 s, t is about 0.875 and the weight
    // about 1.87.
    auto w = [](float timer) {
        const float t = timer / 0.8f;
        return 5.0f * (t < 0.333f ? 3.0f * t : (t > 0.666f ? 3.0f * (1.0f - t) : 1.0f));
    };
    // The fourth frame takes the timer from 0.3001 to 0.4001, past half of 0.8, and makes the
    // circle. The eighth takes it to 0.8001 and ends the plan. Only the controller is updated, so
    // the circle is not stepped away and a count of 1 to the end means a single push.
    const Frame frames[] = {
        {w(0.0001f), 0, 3}, {w(0.1001f), 0, 3}, {w(0.2001f), 0, 3}, {w(0.3001f), 1, 3},
        {w(0.4001f), 1, 3}, {w(0.5001f), 1, 3}, {w(0.6001f), 1, 3}, {w(0.7001f), 1, 0},
        {0.0f, 1, 0}, // the plan is spent: the stroke's weight is taken off
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        // Read before the update, because weight and position follow the timer as it stood when
        // the frame began.
        const float timer = c.pushTimer;
        c.Update(0.1f);
        EXPECT_NEAR(state.weight, frames[i].weight, 1e-4f);
        if (frames[i].plan) {
            EXPECT_NEAR(state.position, timer / 0.8f, 1e-6f);
            EXPECT_EQ(state.speed, 0.0f);
        }
        EXPECT_EQ(PushCircles(), frames[i].circles);
        EXPECT_EQ(c.planCounter, frames[i].plan);
    }
    EXPECT_EQ(c.pushTimer, 0.0f);
    EXPECT_EQ(c.pushed, 0);

    const CPushCircle* circle = world.GetTypeList(kPushCircleClassId)->As<CPushCircle>(0);
    EXPECT_EQ(circle->GetPosition2D(), (Vec2{12.0f, 20.0f}));
    EXPECT_FLOAT_EQ(circle->shape->z, world.GroundHeight(12.0f, 20.0f));
    EXPECT_FLOAT_EQ(circle->GetSize(), 1.0f);
    // From (10, 20) to (12, 30) the direction is (2, 10), which at a strength of 1000 gives about
    // (196, 981).
    const Vec2 d = NormalizedOrUp(Vec2{12.0f, 30.0f} - pusher->GetPosition2D()).Scaled(1000.0f);
    EXPECT_FLOAT_EQ(circle->push.x, d.x);
    EXPECT_FLOAT_EQ(circle->push.y, d.y);
    EXPECT_FLOAT_EQ(circle->push.z, 100.0f);
    EXPECT_EQ(circle->ignored, pusher->shape);
    EXPECT_EQ(circle->noSwirl, 0);
}

TEST_F(PusherTest, OnlyAnIdlePusherFleesAndOnlyWithinItsFleeDistance) {
    struct Case {
        const char* text;
        std::int32_t plan;
        float awayX; // the approach point's offset along x
        float sign;  // of the force along x
    };
    const Case cases[] = {
        {"*flee_dist = 5;", -1, 2.0f, -1.0f},
        {"*flee_dist = 5;", -1, 6.0f, 1.0f},  // farther than the flee distance
        {"*flee_dist = 5;", 2, 2.0f, 1.0f},   // a live plan walks on
        {"", -1, 2.0f, 1.0f},                 // -1 never flees
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.text << " " << k.plan << " " << k.awayX);
        CPusherController& c = Pusher(k.text);
        c.searchTimer = 100.0f;
        c.planCounter = k.plan;
        // The point lies along +x, so walking to it gives a positive force and fleeing from it a
        // negative one. At an offset of 2 the pusher is within its flee distance of 5, and at 6 it
        // is not.
        c.approachPoint = pusher->GetPosition2D() + Vec2{k.awayX, 0.0f};
        pusher->Body()->force = {};
        c.Update(0.05f);
        EXPECT_GT(pusher->Body()->force.x * k.sign, 0.0f);
    }
}

TEST_F(PusherTest, AFieldOutOfItsListReportsNothingAndUnsteppedFieldsGoWithTheirController) {
    Rock& rock = AddRock(18.0f, 20.0f, 10.0f);
    Step(0.001f);
    CPushField loose;
    loose.MakeCircle(10.0f, 20.0f, 30.0f);
    loose.OnTouch(rock.shape); // no controller: nothing happens

    CPusherController& c = Pusher();
    CPushField* field = Launch(c);
    ASSERT_NE(field, nullptr);
    // The circle's address is kept because the field is about to be freed. After the later step it
    // is only compared and not read, since the world may have let the circle go.
    const CCollisionShape* circle = field->shape;
    const auto& pending = world.CollisionWorld().Pending();
    ASSERT_NE(std::find(pending.begin(), pending.end(), circle), pending.end());
    controller.reset(); // frees the field: its circle is left to the world, dead
    EXPECT_TRUE(circle->dead);
    Step(0.05f);
    EXPECT_EQ(std::find(pending.begin(), pending.end(), circle), pending.end());
    EXPECT_EQ(rock.Body()->velocity, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(PushCircles(), 0);
}

TEST_F(PusherTest, OnItsStackThePusherShovesARockAtItsTarget) {
    Rock& rock = AddRock(16.0f, 20.0f, 10.0f);
    CControlCommand command(CControlCommand::Push, "pusher", "*faction = \"prey\";", 0);
    ASSERT_TRUE(pusher->PushControlFromCommand(command));
    ASSERT_NE(dynamic_cast<CPusherController*>(pusher->Controllers().back()), nullptr);
    float most = 0.0f;
    int circles = 0;
    // At most 200 steps of 0.05 s, or 10 s, are allowed for the rock to get from 16 to 20. The sum
    // counts a circle again in each step it survives, so it shows that there was a push but not
    // how many.
    for (int i = 0; i < 200 && rock.GetX() < 20.0f; ++i) {
        Step(0.05f);
        circles += PushCircles();
        most = std::max(most, rock.Body()->velocity.x);
    }
    EXPECT_GE(circles, 1);
    EXPECT_GT(most, 10.0f); // 1000 / 10 at the centre
    EXPECT_GE(rock.GetX(), 20.0f);
    EXPECT_NEAR(rock.GetY(), 20.0f, 1.0f);
}
