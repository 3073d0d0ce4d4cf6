// Impulses between bodies, their propagation through touching bodies, the
// contact lists and what a broken mass does.
#include "physics_fixtures.h"

#include "physics/internal/list_links.h"

#include <cmath>
#include <limits>

using namespace phys;

namespace {

// Records a contact pair the way ApplyImpulse does.
void Touching(CCollisionShape& a, CCollisionShape& b) {
    LinkAtHead(a.body->contacts, new CursorNode<CCollisionShape>(&b));
    LinkAtHead(b.body->contacts, new CursorNode<CCollisionShape>(&a));
}

int ContactCount(const CRigidBody& b) {
    int n = 0;
    for (auto* c = b.contacts.head; c; c = c->next) ++n;
    return n;
}

TEST(PairImpulse, RestitutionDecidesHowMuchOfTheClosingSpeedIsReversed) {
    struct Case { float eA, eB, mA, mB, vA, vB, outA, outB; } cases[] = {
        // Equal masses, no bounce: equal velocities along n.
        {0, 0, 1, 1, -1, 1, 0, 0},
        // Full bounce only when both have restitution 1.
        {1, 1, 1, 1, -1, 1, 1, -1},
        {1, 0, 1, 1, -1, 1, 0, 0},
        // A heavy body hardly notices a light one.
        {0, 0, 1, 3, -4, 0, -1, -1},
    };
    for (const Case& c : cases) {
        auto a = Circle(2, 0, 1);
        auto b = Circle(0, 0, 1);
        GiveBody(*a, c.mA, c.eA)->velocity = {c.vA, 0};
        GiveBody(*b, c.mB, c.eB)->velocity = {c.vB, 0};
        PairImpulse(*a->body, *b->body, {1, 0}); // n from b toward a
        EXPECT_FLOAT_EQ(a->body->velocity.x, c.outA);
        EXPECT_FLOAT_EQ(b->body->velocity.x, c.outB);
        EXPECT_EQ(a->body->velocity.y, 0.0f);
    }
}

TEST(ApplyImpulse, PassesThePushTwoBodiesDownARow) {
    // A hits B; B, C, D and E touch one another in a row.
    auto a = Circle(0, 0, 1), b = Circle(2, 0, 1), c = Circle(4, 0, 1), d = Circle(6, 0, 1),
         e = Circle(8, 0, 1);
    for (auto* s : {a.get(), b.get(), c.get(), d.get(), e.get()}) GiveBody(*s);
    Touching(*b, *c);
    Touching(*c, *d);
    Touching(*d, *e);
    a->body->velocity = {4, 0};
    Vec2 n{0, 0};
    a->ContactNormal(*b, n);
    a->body->ApplyImpulse(*b->body, n);
    EXPECT_GT(c->body->velocity.x, 0.0f); // depth 1
    EXPECT_GT(d->body->velocity.x, 0.0f); // depth 2
    EXPECT_EQ(e->body->velocity.x, 0.0f); // depth 3 returns at once
    // Momentum along the row is kept.
    float total = 0;
    for (auto* s : {a.get(), b.get(), c.get(), d.get(), e.get()}) total += s->body->velocity.x;
    EXPECT_NEAR(total, 4.0f, 1e-5f);
    // The pair is recorded in both lists, once however often it is hit.
    EXPECT_TRUE(a->body->HasContact(b.get()));
    EXPECT_TRUE(b->body->HasContact(a.get()));
    a->body->ApplyImpulse(*b->body, n);
    EXPECT_EQ(ContactCount(*a->body), 1);
    EXPECT_EQ(ContactCount(*b->body), 2);
}

TEST(Integrate, DropsContactsThatNoLongerOverlapAndStopsMotionIntoTheRest) {
    auto a = Circle(0, 0, 1), b = Circle(1.9f, 0, 1), c = Circle(-5, 0, 1);
    for (auto* s : {a.get(), b.get(), c.get()}) GiveBody(*s);
    Touching(*a, *b);
    Touching(*a, *c); // c is far away: this pair dissolves
    a->body->velocity = {3, 2};
    a->body->force = {10, 0};
    a->body->verticalForce = -4;
    a->body->mass = 2;
    a->body->Integrate(0.5f);
    EXPECT_FALSE(a->body->HasContact(c.get()));
    EXPECT_FALSE(c->body->HasContact(a.get()));
    EXPECT_TRUE(a->body->HasContact(b.get()));
    // Motion into b is taken out before the force (k = dt / mass) is added.
    EXPECT_FLOAT_EQ(a->body->velocity.x, 0.0f + 0.25f * 10);
    EXPECT_FLOAT_EQ(a->body->velocity.y, 2.0f);
    EXPECT_EQ(a->body->force, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(a->body->verticalVelocity, -1.0f);
    EXPECT_EQ(a->body->verticalForce, 0.0f);
}

TEST(CancelApproach, NeverAddsVelocity) {
    auto a = Circle(0, 0, 1), b = Circle(1.5f, 0, 1);
    GiveBody(*a);
    GiveBody(*b);
    a->body->velocity = {-2, 1}; // moving away from b
    a->body->CancelApproach(*b);
    EXPECT_EQ(a->body->velocity, (Vec2{-2, 1}));
    a->body->velocity = {2, 1};
    a->body->CancelApproach(*b);
    EXPECT_FLOAT_EQ(a->body->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(a->body->velocity.y, 1.0f);
}

TEST(IsApproaching, OpposedAndSameDirection) {
    auto a = Circle(0, 0, 1), b = Circle(2, 0, 1);
    GiveBody(*a);
    GiveBody(*b);
    const Vec2 n{-1, 0}; // from b toward a
    a->body->velocity = {1, 0};
    b->body->velocity = {-1, 0};
    EXPECT_TRUE(a->body->IsApproaching(*b->body, n));
    a->body->velocity = {-1, 0};
    b->body->velocity = {1, 0};
    EXPECT_FALSE(a->body->IsApproaching(*b->body, n));
    // Same direction: the relative velocity decides.
    a->body->velocity = {3, 0};
    b->body->velocity = {1, 0};
    EXPECT_TRUE(a->body->IsApproaching(*b->body, n));
    b->body->velocity = {4, 0};
    EXPECT_FALSE(a->body->IsApproaching(*b->body, n));
}

TEST(BrokenMass, NoDivisionByZeroNegativeOrNonFiniteMass) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {0.0f, -3.0f, nan, inf, 1e-30f}) {
        auto a = Circle(0, 0, 1), b = Circle(2, 0, 1);
        GiveBody(*a, 1.0f);
        GiveBody(*b, 1.0f);
        a->body->mass = bad;
        a->body->velocity = {1, 0};
        a->body->force = {5, 5};
        a->body->Integrate(0.1f);
        PairImpulse(*a->body, *b->body, {-1, 0});
        for (auto* s : {a.get(), b.get()}) {
            EXPECT_TRUE(std::isfinite(s->body->velocity.x)) << bad;
            EXPECT_TRUE(std::isfinite(s->body->velocity.y)) << bad;
        }
    }
    // A body made with a broken mass gets a small positive one.
    auto c = Circle(0, 0, 1);
    c->body = new CRigidBody(nan, 0, c.get());
    EXPECT_GT(c->body->mass, 0.0f);
    EXPECT_TRUE(std::isfinite(c->body->mass));
}

TEST(Destructor, LeavesEveryPartnersContactList) {
    auto a = Circle(0, 0, 1), b = Circle(1, 0, 1), c = Circle(0, 1, 1);
    for (auto* s : {a.get(), b.get(), c.get()}) GiveBody(*s);
    Touching(*a, *b);
    Touching(*a, *c);
    Touching(*b, *c);
    a.reset(); // its body goes with it
    EXPECT_EQ(ContactCount(*b->body), 1);
    EXPECT_EQ(ContactCount(*c->body), 1);
    EXPECT_TRUE(b->body->HasContact(c.get()));
    b->body->Integrate(0.01f); // walks a list that must hold no dead shape
}

} // namespace
