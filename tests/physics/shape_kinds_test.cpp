// Geometry of the three shape kinds, their rectangle tests, and the overlap
// test for every pair of kinds.
#include "physics_fixtures.h"

#include "core/math_constants.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

using namespace phys;

namespace {


TEST(SegmentGeometry, EndsAreOrderedByXAndNormalIsAQuarterTurnClockwise) {
    auto s = Segment(3, 1, 1, 5);
    EXPECT_EQ(s->x0, 1.0f);
    EXPECT_EQ(s->y0, 5.0f);
    EXPECT_EQ(s->x1, 3.0f);
    EXPECT_EQ(s->y1, 1.0f);
    EXPECT_FLOAT_EQ(s->length, std::sqrt(20.0f));
    EXPECT_FLOAT_EQ(s->angle, std::atan(-2.0f));
    // (y1 - y0, -(x1 - x0)) / length
    EXPECT_FLOAT_EQ(s->nx, -4.0f / std::sqrt(20.0f));
    EXPECT_FLOAT_EQ(s->ny, -2.0f / std::sqrt(20.0f));

    // Equal x: the second point comes first, and the angle points down.
    auto v = Segment(1, 0, 1, 4);
    EXPECT_EQ(v->y0, 4.0f);
    EXPECT_EQ(v->y1, 0.0f);
    EXPECT_FLOAT_EQ(v->angle, -kPiF / 2);
    EXPECT_EQ(v->minY, 0.0f);
    EXPECT_EQ(v->maxY, 4.0f);

    // A segment without length still has a unit normal.
    auto p = Segment(2, 2, 2, 2);
    EXPECT_EQ(p->nx, 0.0f);
    EXPECT_EQ(p->ny, 1.0f);
    EXPECT_EQ(p->length, 0.0f);
}

TEST(PolygonGeometry, SetPointsBuildsOneEdgePerPointAndABox) {
    auto p = Box(0, 0, 2, 2);
    EXPECT_EQ(p->vertexCount, 4);
    ASSERT_EQ(p->edges.size(), 4u);
    // The last edge runs from point 0 to the last point.
    EXPECT_EQ(p->edges[3].x0, 0.0f);
    EXPECT_EQ(p->edges[3].y0, 2.0f); // equal x: the second point first
    EXPECT_EQ(p->edges[3].y1, 0.0f);
    EXPECT_EQ(p->minX, 0.0f);
    EXPECT_EQ(p->maxX, 2.0f);
    EXPECT_EQ(p->minY, 0.0f);
    EXPECT_EQ(p->maxY, 2.0f);

    // Two points are refused and nothing changes.
    EXPECT_FALSE(p->SetPoints({9, 9}, {{0, 0}, {5, 5}}));
    EXPECT_EQ(p->vertexCount, 4);
    EXPECT_EQ(p->cx, 1.0f);
    EXPECT_EQ(p->edges.size(), 4u);

    // A flat polygon gets a box that is not flat.
    CCollisionPolygon flat;
    ASSERT_TRUE(flat.SetPoints({1, 1}, {{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_FLOAT_EQ(flat.maxX, 1.0001f);
}

TEST(PolygonGeometry, TranslateScaleAndRotateKeepEdgesAndBoxTogether) {
    auto p = Box(0, 0, 2, 2);
    p->moved = p->dirty = false;
    p->SetPosition(11, 21); // centre (1, 1) to (11, 21)
    EXPECT_TRUE(p->moved && p->dirty);
    EXPECT_EQ(p->minX, 10.0f);
    EXPECT_EQ(p->maxY, 22.0f);
    EXPECT_EQ(p->edges[0].x0, 10.0f);
    EXPECT_EQ(p->edges[0].y0, 20.0f);

    // Scaling about the centre (1, 1): an end at (2, 1) goes to (3, 1).
    CCollisionPolygon tri;
    tri.SetPoints({1, 1}, {{2, 1}, {1, 2}, {0, 0}});
    const float before = tri.edges[0].length;
    tri.SetScale(2);
    EXPECT_EQ(tri.edges[0].x1, 3.0f);
    EXPECT_EQ(tri.edges[0].y1, 1.0f);
    EXPECT_FLOAT_EQ(tri.edges[0].length, 2 * before);
    EXPECT_EQ(tri.maxX, 3.0f);
    EXPECT_EQ(tri.minX, -1.0f);

    // A quarter turn of the unit box about its centre gives the same box.
    auto q = Box(0, 0, 2, 2);
    q->Rotate(kPiF / 2);
    EXPECT_NEAR(q->minX, 0.0f, 1e-5f);
    EXPECT_NEAR(q->maxX, 2.0f, 1e-5f);
    EXPECT_NEAR(q->minY, 0.0f, 1e-5f);
    EXPECT_NEAR(q->maxY, 2.0f, 1e-5f);
    // (cx + dx cos a + dy sin a, cy + dy cos a - dx sin a): (2, 1) goes to (1, 0).
    CCollisionPolygon r;
    r.SetPoints({1, 1}, {{2, 1}, {1, 2}, {1, 1.5f}});
    r.Rotate(kPiF / 2);
    EXPECT_NEAR(r.minY, 0.0f, 1e-5f);
}

TEST(PolygonGeometry, ContainsPoint) {
    CCollisionPolygon tri;
    tri.SetPoints({0, 0}, {{0, 0}, {4, 0}, {0, 4}});
    struct Case { float x, y; bool inside; } cases[] = {
        {1, 1, true},   {3.5f, 3.5f, false}, {5, 1, false}, {-0.5f, 1, false},
        {0.1f, 2, true},
        // A point on the border of the box passes the box test; the edges at
        // exactly its height are skipped, so it is outside here.
        {2, 0, false},  {0, 4, false},
    };
    for (const Case& c : cases) EXPECT_EQ(tri.ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(RectangleTests, InsideIsStrictOverlapIsInclusive) {
    auto s = Segment(1, 1, 3, 2);
    EXPECT_TRUE(s->IsInsideRect(0, 0, 4, 4));
    EXPECT_FALSE(s->IsInsideRect(1, 0, 4, 4));
    EXPECT_TRUE(s->OverlapsRect(3, 2, 5, 5));
    EXPECT_FALSE(s->OverlapsRect(3.01f, 0, 5, 5));

    // A moved circle covers its sweep.
    auto c = Circle(0, 0, 1, 5, 0);
    EXPECT_TRUE(c->OverlapsRect(5.5f, -1, 7, 1));
    EXPECT_FALSE(c->IsInsideRect(-2, -2, 5, 2));
    c->moved = false;
    EXPECT_FALSE(c->OverlapsRect(5.5f, -1, 7, 1));
    EXPECT_TRUE(c->IsInsideRect(-2, -2, 5, 2));
    EXPECT_TRUE(c->OverlapsRect(1, 1, 2, 2)); // touching corner box

    auto p = Box(0, 0, 2, 2);
    EXPECT_TRUE(p->OverlapsRect(2, 2, 3, 3));
    EXPECT_FALSE(p->IsInsideRect(0, -1, 3, 3));
    EXPECT_TRUE(p->IsInsideRect(-0.1f, -0.1f, 2.1f, 2.1f));
}

// Every pair of kinds, asked both ways round.
TEST(OverlapTable, EveryPairOfKindsIsSymmetric) {
    using Make = std::function<std::unique_ptr<CCollisionShape>()>;
    struct Case { const char* name; Make a, b; bool overlap; };
    auto seg = [](float a, float b, float c, float d) { return [=] { return std::unique_ptr<CCollisionShape>(Segment(a, b, c, d)); }; };
    auto cir = [](float x, float y, float r) { return [=] { return std::unique_ptr<CCollisionShape>(Circle(x, y, r)); }; };
    auto box = [](float a, float b, float c, float d) { return [=] { return std::unique_ptr<CCollisionShape>(Box(a, b, c, d)); }; };
    auto poly = [](std::vector<Vec2> pts) {
        return [=] {
            auto p = std::make_unique<CCollisionPolygon>();
            p->SetPoints({0, 0}, pts);
            return std::unique_ptr<CCollisionShape>(std::move(p));
        };
    };
    const Case cases[] = {
        {"segments crossing", seg(0, 0, 2, 2), seg(0, 2, 2, 0), true},
        {"segment from upper left to lower right", seg(0, 3, 3, 0), seg(1, 1, 3, 3), true},
        {"segments meeting in a T", seg(0, 0, 2, 0), seg(1, 0, 1, 1), true},
        {"segments apart", seg(0, 0, 1, 0), seg(0, 1, 1, 1), false},
        {"crossing lines beyond the ends", seg(0, 0, 1, 1), seg(3, 0, 2, 1), false},
        {"collinear, sharing part", seg(0, 0, 2, 0), seg(1, 0, 3, 0), true},
        {"collinear and slanted, sharing part", seg(0, 0, 2, 2), seg(1, 1, 3, 3), true},
        {"collinear vertical, sharing part", seg(0, 0, 0, 2), seg(0, 1, 0, 3), true},
        {"identical segments", seg(0, 0, 2, 1), seg(0, 0, 2, 1), true},
        {"collinear, apart", seg(0, 0, 1, 0), seg(2, 0, 3, 0), false},
        {"parallel on different lines", seg(0, 0, 2, 0), seg(0, 0.5f, 2, 0.5f), false},
        {"segment through circle", seg(0, 0, 10, 0), cir(5, 0.5f, 1), true},
        {"segment below circle", seg(0, 0, 10, 0), cir(5, 2, 1), false},
        {"circle over the segment's end", seg(0, 0, 10, 0), cir(10.5f, 0.5f, 1), true},
        {"circle beyond the end", seg(0, 0, 10, 0), cir(12, 0, 1), false},
        {"segment across box", seg(-1, 1, 3, 1), box(0, 0, 2, 2), true},
        {"segment inside box", seg(0.5f, 0.5f, 1.5f, 1.5f), box(0, 0, 2, 2), true},
        {"segment beside box", seg(3, 0, 3, 2), box(0, 0, 2, 2), false},
        {"segment along the box's side", seg(2, -1, 2, 3), box(0, 0, 2, 2), true},
        {"circles 2.00005 apart", cir(0, 0, 1), cir(2.00005f, 0, 1), true},
        {"circles 2.001 apart", cir(0, 0, 1), cir(2.001f, 0, 1), false},
        {"circle inside box", cir(1, 1, 0.1f), box(0, 0, 2, 2), true},
        {"circle over the box's side", cir(3, 1, 1.5f), box(0, 0, 2, 2), true},
        {"circle beside box", cir(4, 1, 1), box(0, 0, 2, 2), false},
        {"circle near corner, short", cir(2.5f, 2.5f, 0.6f), box(0, 0, 2, 2), false},
        {"circle over corner", cir(2.5f, 2.5f, 0.75f), box(0, 0, 2, 2), true},
        {"circle inside a triangle's box, outside it", cir(3, 3, 0.5f), poly({{0, 0}, {4, 0}, {0, 4}}), false},
        {"boxes overlapping", box(0, 0, 2, 2), box(1, 1, 3, 3), true},
        {"box inside box", box(0, 0, 4, 4), box(1, 1, 2, 2), true},
        {"boxes apart", box(0, 0, 1, 1), box(2, 2, 3, 3), false},
        {"boxes sharing a side", box(0, 0, 1, 1), box(1, 0, 2, 1), true},
        {"boxes whose boxes meet, shapes not", poly({{0, 0}, {4, 0}, {0, 4}}), box(3, 3, 4, 4), false},
    };
    for (const Case& c : cases) {
        auto a = c.a();
        auto b = c.b();
        EXPECT_EQ(a->Overlaps(*b), c.overlap) << c.name;
        EXPECT_EQ(b->Overlaps(*a), c.overlap) << c.name << " (swapped)";
    }
}

// A shape whose kind is none of the three.
struct Oddity : CCollisionCircle {
    Oddity() { kind = 7; }
};

TEST(Dispatch, HeightRangesAndUnknownKinds) {
    auto a = Circle(0, 0, 1, 4, 0);
    auto b = Circle(1.5f, 0, 1);
    ASSERT_TRUE(a->Overlaps(*b));

    // Ranges that touch meet; ranges that miss reject, answering 0 for times.
    a->height = 2; b->height = 1;
    b->z = 2;
    EXPECT_TRUE(a->Overlaps(*b));
    b->z = 2.01f;
    EXPECT_FALSE(a->Overlaps(*b));
    EXPECT_EQ(a->Penetration(*b), 0.0f);
    EXPECT_EQ(a->TimeOfImpactStatic(*b), 0.0f);
    EXPECT_EQ(a->TimeOfImpactMoving(*b), 0.0f);
    // A height of 0 or less on either shape compares in the plane only.
    b->height = 0;
    EXPECT_TRUE(a->Overlaps(*b));
    b->height = 1;
    a->height = -1;
    EXPECT_TRUE(a->Overlaps(*b));

    Oddity odd;
    Vec2 n{5, 5};
    EXPECT_FALSE(a->Overlaps(odd));
    EXPECT_EQ(a->TimeOfImpactStatic(odd), kNoImpact);
    EXPECT_EQ(a->TimeOfImpactMoving(odd), kNoImpact);
    EXPECT_EQ(a->Penetration(odd), 0.0f);
    a->ContactNormal(odd, n);
    EXPECT_EQ(n, (Vec2{0, 0}));
}

TEST(Motion, SettleAndIntegrate) {
    auto s = Segment(0, 0, 2, 0);
    s->dx = 2;
    s->Integrate(0.5f);
    EXPECT_EQ(s->x0, 1.0f);
    EXPECT_EQ(s->x1, 3.0f);
    s->Integrate(-0.5f);
    EXPECT_EQ(s->x0, 0.0f);
    EXPECT_EQ(s->x1, 2.0f);

    // A fixed shape neither settles nor moves.
    auto c = Circle(0, 0, 1, 3, 3);
    GiveBody(*c)->velocity = {10, 0};
    c->movable = false;
    c->Settle(1);
    c->Integrate(1);
    EXPECT_EQ(c->dx, 3.0f);
    EXPECT_EQ(c->x, 0.0f);
    EXPECT_EQ(c->body->velocity.x, 10.0f);

    // A creeping body stops, and a settled-still shape keeps its moved flag.
    c->movable = true;
    c->moved = false;
    c->body->velocity = {0.00005f, -0.00005f};
    c->Settle(1);
    EXPECT_EQ(c->body->velocity, (Vec2{0, 0}));
    EXPECT_EQ(c->dx, 0.0f);
    EXPECT_FALSE(c->moved);

    c->body->velocity = {2, -4};
    c->Settle(0.5f);
    EXPECT_EQ(c->dx, 1.0f);
    EXPECT_EQ(c->dy, -2.0f);
    EXPECT_TRUE(c->moved && c->dirty);

    // A polygon ignores a displacement below 0.0001.
    auto p = Box(0, 0, 1, 1);
    p->moved = false;
    p->dx = 0.00005f;
    p->Integrate(1);
    EXPECT_FALSE(p->moved);
    EXPECT_EQ(p->minX, 0.0f);
    p->dx = 1;
    p->Integrate(1);
    EXPECT_EQ(p->minX, 1.0f);
    EXPECT_TRUE(p->moved);

    // Update raises an airborne shape.
    c->z = 1;
    c->body->verticalVelocity = 2;
    c->Update(0.5f);
    EXPECT_EQ(c->z, 2.0f);
    c->body->airborne = false;
    c->Update(0.5f);
    EXPECT_EQ(c->z, 2.0f);
}

} // namespace
