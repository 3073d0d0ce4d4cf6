// Push circles: the record (one zero byte, dead once loaded), the share of
// the push from the centre to past the rim, the kick and airborne flag, the
// bodies it leaves alone, the spin by owner type, the height band and the
// single step it lives, the paint swirl with and without the flag, and
// push_circle_make's arguments and messages.
#include "objects/effects/push_circle.h"

#include "objects/obstacles/obstacle.h"
#include "objects/physical_items/physical_item.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "tests/objects/effect_fixtures.h"
#include "world/class_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

using effectfx::EffectTest;
using effectfx::Loose;

class PushCircleTest : public EffectTest {
protected:
    // Null unless exactly one circle exists, so a test that asserts on the result also catches a
    // duplicate.
    CPushCircle* Only() {
        const TObjectList* list = world.GetTypeList(kPushCircleClassId);
        return list->Count() == 1 ? list->As<CPushCircle>(0) : nullptr;
    }
    // A circle of radius 2 at (20, 20) on the ground pushing along (push).
    static std::unique_ptr<CPushCircle> Circle(const Vec3& push) {
        // SetUpStrike takes a diameter, hence 4 for a radius of 2. The circle is not put into the
        // world, so tests call OnTouch by hand and no step ends it between two touches.
        auto c = std::make_unique<CPushCircle>();
        c->SetUpStrike({20.0f, 20.0f, 0.0f}, 4.0f, push, nullptr, true);
        return c;
    }
};

} // namespace

TEST_F(PushCircleTest, TheRecordIsOneZeroByteAndALoadedCircleIsDeadAtOnce) {
    std::ostringstream id;
    ASSERT_TRUE(WriteClassId(id, CPushCircle::GetClass()->Id()));
    EXPECT_EQ(id.str(), std::string("\x56\x8A\x7F\x48\x6E\x82\xE3\x4C\xBB\x22\x48\x92\x11\x68\xDB\xD4", 16));

    // The state before any set-up. A loaded circle keeps this default place and radius, which the
    // last part of the test relies on.
    CPushCircle fresh;
    EXPECT_EQ(fresh.GetX(), -700.0f);
    EXPECT_EQ(fresh.GetY(), -700.0f);
    EXPECT_EQ(fresh.Radius(), 0.5f);
    EXPECT_EQ(fresh.shape->height, 3.0f);
    EXPECT_EQ(fresh.ignoreMask, 0x40u);
    EXPECT_EQ(fresh.Body(), nullptr);
    // Set to something other than zero to show that the push does not reach the record.
    fresh.push = {1.0f, 2.0f, 3.0f};
    std::ostringstream out;
    ASSERT_TRUE(fresh.Save(out));
    EXPECT_EQ(out.str(), std::string(1, '\0'));

    // The zero byte is built by count, because a literal "\0" turned into a string would come out
    // empty.
    const std::pair<std::string, bool> records[] = {{std::string(1, '\0'), true}, {"\x01", false}, {"", false}};
    for (const auto& [record, ok] : records) {
        CPushCircle loaded;
        std::istringstream in(record);
        EXPECT_EQ(loaded.Load(in), ok) << record.size();
        // Dead whether the record was accepted or refused, so a failed load cannot leave a circle
        // that pushes.
        EXPECT_TRUE(loaded.shape->dead);
        EXPECT_EQ(loaded.push, (Vec3{}));
    }

    // Read into a world, it is gone after the next step and moved nothing.
    auto body = AddBody(-700.0f, -700.0f, 0.5f, 1.0f);
    // The body already stands at (-700, -700), the place where a new circle starts, so the two
    // overlap. A live circle with a push would move it.
    auto* read = dynamic_cast<CPushCircle*>(world.CreateObject(kPushCircleClassId));
    ASSERT_NE(read, nullptr);
    std::istringstream in(std::string(1, '\0'));
    ASSERT_TRUE(read->Load(in));
    world.CollisionWorld().Update(0.01f);
    EXPECT_EQ(world.GetTypeList(kPushCircleClassId)->Count(), 0);
    EXPECT_EQ(body->Velocity(), (Vec2{0.0f, 0.0f}));
}

TEST_F(PushCircleTest, ThePushFallsFromFullAtTheCentreToAThirdAtTheRimAndBeyond) {
    struct Case {
        float dx;    // from the centre, along x; the circle's radius is 2
        float share; // of push / mass
    };
    // The share is 1 - 0.667 × distance / radius, held at 0.333 from below. At distance 1 it is 1
    // - 0.3335 = 0.6665; at 2.4 the formula gives about 0.2 and the floor takes over.
    const Case cases[] = {
        {0.0f, 1.0f},
        {1.0f, 1.0f - 0.5f * 0.667f},
        {2.0f, 0.333f}, // 1 - 0.667 is just below the floor
        {2.4f, 0.333f}, // past the rim, still overlapping
    };
    const auto circle = Circle({60.0f, -30.0f, 8.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Radii of 2 and 0.5 still overlap at a distance of 2.4, since they touch at 2.5.
        Loose body(20.0f + c.dx, 20.0f, 0.5f, 4.0f);
        // Cleared first, so that the flag seen below can only come from OnTouch.
        body.Body()->airborne = false;
        EXPECT_FLOAT_EQ(circle->Falloff(c.dx), c.share);
        circle->OnTouch(body.shape);
        // The change in velocity is push × share / mass: at distance 1 that is 60 × 0.6665 / 4 =
        // 9.9975. The upward part leaves out the share and is 8 / 4 = 2 at every distance tested.
        EXPECT_FLOAT_EQ(body.Velocity().x, 60.0f * c.share / 4.0f);
        EXPECT_FLOAT_EQ(body.Velocity().y, -30.0f * c.share / 4.0f);
        EXPECT_FLOAT_EQ(body.Body()->verticalVelocity, 2.0f); // the kick is not weakened
        EXPECT_TRUE(body.Body()->airborne);
    }
}

TEST_F(PushCircleTest, PolygonsFixedBodiesBodilessShapesAndTheIgnoredShapeStayPut) {
    // The bodies below stand at the centre, where the share is full, so a velocity of zero comes
    // from the exemption and not from distance.
    auto circle = Circle({60.0f, 0.0f, 8.0f});
    Loose fixed(20.0f, 20.0f, 0.5f, 1.0f);
    fixed.shape->movable = false;
    Loose ignored(20.0f, 20.0f, 0.5f, 1.0f);
    CWorldObject bodiless;
    bodiless.MakeCircle(20.0f, 20.0f, 0.5f);
    CWorldObject polygon;
    polygon.MakePolygon({20.0f, 20.0f}, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    // Given a body so that its shape is the one thing that can exempt it.
    polygon.MakeRigidBody();
    circle->ignored = ignored.shape;
    // The casts give the braced list a single element type; without them its type could not be
    // deduced.
    for (CWorldObject* o : {static_cast<CWorldObject*>(&fixed), static_cast<CWorldObject*>(&ignored), &polygon}) {
        o->Body()->airborne = false;
        circle->OnTouch(o->shape);
        EXPECT_EQ(o->Body()->velocity, (Vec2{0.0f, 0.0f}));
        EXPECT_EQ(o->Body()->verticalVelocity, 0.0f);
        EXPECT_FALSE(o->Body()->airborne);
    }
    circle->OnTouch(bodiless.shape); // nothing to push, and no fault
    EXPECT_EQ(bodiless.spin, 0.0f);
}

TEST_F(PushCircleTest, CharactersAndItemsSpinOneWayObstaclesTheOtherOthersNot) {
    // North of a circle pushing east: s × (dy × u − dx × w) = s × 1 × 60 / mass.
    auto circle = Circle({60.0f, 0.0f, 0.0f});
    // The character belongs to the world and is deleted through it at the end, while the other
    // three bodies are locals.
    CCharacter* character = AddCharacter(20.0f, 21.0f, 1);
    ASSERT_NE(character, nullptr);
    character->SetMass(2.0f);
    CPhysicalItem item;
    item.SetPosition(20.0f, 21.0f);
    item.SetMass(2.0f);
    CObstacle obstacle;
    obstacle.MakeCircle(20.0f, 21.0f, 0.5f);
    obstacle.MakeRigidBody();
    obstacle.SetCategoryFlags(kObstacleCategory);
    obstacle.SetMass(2.0f);
    Loose plain(20.0f, 21.0f, 0.5f, 2.0f);
    // At distance 1 the share is 0.6665, so u is 60 × 0.6665 / 2 = 19.995.
    const float u = 60.0f * circle->Falloff(1.0f) / 2.0f;
    // The factor s is 0.5 for the character and the item, -0.5 for the obstacle and 0 for a plain
    // object, so the spins come to about 10, 10, -10 and 0.
    const std::pair<CWorldObject*, float> cases[] = {
        {character, 0.5f * u}, {&item, 0.5f * u}, {&obstacle, -0.5f * u}, {&plain, 0.0f}};
    for (const auto& [body, spin] : cases) {
        body->spin = 0.0f;
        circle->OnTouch(body->shape);
        EXPECT_FLOAT_EQ(body->spin, spin);
        // The velocity is the same for all four; the owner's type changes the spin alone.
        EXPECT_FLOAT_EQ(body->Body()->velocity.x, u);
    }
    world.DeleteObject(character);
}

TEST_F(PushCircleTest, InItsOneStepItPushesOnlyBodiesWithinThreeOfTheGroundAndGoes) {
    struct Case {
        float above; // the body's base over the ground; the body is 1 high
        bool pushed;
    };
    // Ranges that merely touch still meet.
    const Case cases[] = {{0.0f, true}, {2.9f, true}, {3.0f, true}, {-0.9f, true}, {3.2f, false}, {-1.2f, false}};
    const float ground = world.GroundHeight(20.0f, 20.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        // Half a unit from the centre the share is 1 - 0.25 × 0.667 = 0.833, so a pushed body of
        // mass 1 reaches about 83 and one outside the band stays at 0. The threshold of 50 lies
        // well between.
        auto body = AddBody(20.5f, 20.0f, 0.5f, 1.0f);
        body->shape->height = 1.0f;
        body->SetZ(ground + c.above);
        ASSERT_EQ(Run("*r = push_circle_make(20, 20, 2, 100, 0, 0, 1);"), 1.0);
        world.CollisionWorld().Update(0.01f);
        EXPECT_EQ(body->Velocity().x > 50.0f, c.pushed) << body->Velocity().x;
        EXPECT_EQ(world.GetTypeList(kPushCircleClassId)->Count(), 0);
        // Taken out so that this body cannot collide with the one placed at the same spot for the
        // next case.
        world.CollisionWorld().Remove(body->shape);
    }
    EXPECT_TRUE(world.Entities().empty());
}

TEST_F(PushCircleTest, ItLeavesASwirlAlongThePushUnlessTheFlagIsSet) {
    struct Case {
        const char* call;
        int swirls;
        Vec2 offset;
    };
    // In these rows the offset is 0.0014 times the push: 100 gives 0.14, and (300, -400) gives
    // (0.42, -0.56). The upward 5 plays no part. A push of zero still leaves a swirl, with no
    // offset. The -0.5 row shows that the flag counts as set for a negative fraction too, so it
    // must not be cut to a whole number or tested for being positive.
    const Case cases[] = {
        {"*r = push_circle_make(20, 20, 2, 100, 0, 5);", 1, {0.14f, 0.0f}},
        {"*r = push_circle_make(20, 20, 2, 100, 0, 5, 0);", 1, {0.14f, 0.0f}},
        {"*r = push_circle_make(20, 20, 2, 300, -400, 5, 0);", 1, {0.42f, -0.56f}}, // 700 long: 0.7
        {"*r = push_circle_make(20, 20, 2, 0, 0, 5, 0);", 1, {0.0f, 0.0f}},
        {"*r = push_circle_make(20, 20, 2, 100, 0, 5, 1);", 0, {}},
        {"*r = push_circle_make(20, 20, 2, 100, 0, 5, -0.5);", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Paint waits in the terrain's pending list, so leftovers from the previous case would be
        // counted again.
        world.EditTerrain().ClearPendingPaint();
        ASSERT_EQ(Run(c.call), 1.0);
        world.CollisionWorld().Update(0.01f);
        ASSERT_EQ(Pending<CPaintSwirl>(), c.swirls);
        // Without a swirl there may be no first item to look at below.
        if (!c.swirls) continue;
        const auto* swirl = dynamic_cast<const CPaintSwirl*>(world.Terrain().PendingPaint()[0].get());
        EXPECT_EQ(swirl->centre, (Vec2{20.0f, 20.0f}));
        // The swirl's radius comes from the circle's diameter: 0.9 × 4 = 3.6.
        EXPECT_FLOAT_EQ(swirl->radius, 0.9f * 4.0f);
        EXPECT_NEAR(swirl->offset.x, c.offset.x, 1e-6f);
        EXPECT_NEAR(swirl->offset.y, c.offset.y, 1e-6f);
        EXPECT_EQ(swirl->twist, 0.0f);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PushCircleTest, PushCircleMakeSetsItsArgumentsRefusesNoSizeAndReportsEveryFault) {
    ASSERT_EQ(Run("*r = push_circle_make(5, 6, 2.5, 1, 2, 3);"), 1.0);
    CPushCircle* c = Only();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(c->GetY(), 6.0f);
    // The call passes no height; the circle is set on the ground at its own position.
    EXPECT_FLOAT_EQ(c->shape->z, world.GroundHeight(5.0f, 6.0f));
    EXPECT_EQ(c->Radius(), 2.5f);
    // The scale holds the diameter, twice the radius argument.
    EXPECT_FLOAT_EQ(c->scale, 5.0f);
    EXPECT_EQ(c->push, (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(c->ignored, nullptr);
    EXPECT_EQ(c->noSwirl, 0);
    EXPECT_FALSE(c->shape->dead);
    // Removed so that the counts of zero below speak for the refused calls alone.
    world.DeleteEntity(c);

    // A circle of no size would divide by it: none is made, the answer is 0.
    for (const char* radius : {"0", "-1", "1e39"}) {
        EXPECT_EQ(Run(std::string("*r = push_circle_make(5, 6, ") + radius + ", 1, 2, 3);"), 0.0) << radius;
        EXPECT_EQ(world.GetTypeList(kPushCircleClassId)->Count(), 0) << radius;
    }
    // Refusing a size is an answer, not a fault, so no message may appear.
    EXPECT_TRUE(Boxes().empty());

    // The last two rows make the same well-formed call; the conditions it runs under decide which
    // message appears.
    ExpectFaults({{"push_circle_make(5, 6, 2, 1, 2)", "QEL push_circle_make: Requires 6 To 7 Args."},
                  {"push_circle_make(5, 6, 2, 1, 2, 3, 0, 1)", "QEL push_circle_make: Requires 6 To 7 Args."},
                  {"push_circle_make(5, 6, \"2\", 1, 2, 3)", "QEL push_circle_make: Arg 3 Must Be A Number."},
                  {"push_circle_make(5, 6, 2, 1, 2, 3, \"x\")", "QEL push_circle_make: Arg 7 Must Be A Number."},
                  {"push_circle_make(5, 6, 2, 1, 2, 3)", "QEL push_circle_make: Error Creating Push Circle Object."},
                  {"push_circle_make(5, 6, 2, 1, 2, 3)", "QEL push_circle_make: No Action World Specified."}},
                 kPushCircleClassId);
}

TEST_F(PushCircleTest, ASetUpOfNoSizeLeavesADeadCircleThatPushesNothing) {
    // NaN fails every ordered comparison, so a guard written as "diameter <= 0" would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float diameter : {0.0f, -2.0f, nan}) {
        CPushCircle c;
        c.SetUpStrike({20.0f, 20.0f, 1.0f}, diameter, {60.0f, 0.0f, 5.0f}, nullptr, false);
        EXPECT_TRUE(c.shape->dead) << diameter;
        Loose body(20.0f, 20.0f, 0.5f, 1.0f);
        // Called by hand on a dead circle, so OnTouch itself has to do nothing. The body stands at
        // the very centre, where a zero radius would mean 0 / 0 and a NaN in the velocity.
        c.OnTouch(body.shape);
        EXPECT_EQ(body.Velocity(), (Vec2{0.0f, 0.0f})) << diameter;
        EXPECT_TRUE(std::isfinite(body.Body()->verticalVelocity));
    }
}
