// Times of impact, penetration depths and contact normals for every ordered
// pair of kinds, and a sampled check that a reported time is the first touch.
#include "physics_fixtures.h"

#include "platform/random.h"

#include <cmath>
#include <functional>

using namespace phys;

namespace {

// Each table row holds a factory that builds two shapes, and a loop puts one query to the pair:
// time of impact, penetration depth or contact normal. A Scene owns both shapes and is built
// inside the loop, so no row sees a shape another row has moved or used. The last test joins the
// queries on random pairs: it takes the reported time, places the circle there and at earlier
// fractions, and lets the overlap and depth queries judge that time. Its scenes come from one
// seeded random sequence, so the order of draws matters.
struct Scene {
    std::unique_ptr<CCollisionShape> a, b;
};

TEST(TimeOfImpact, Table) {
    struct Case {
        const char* name;
        std::function<Scene()> make;
        bool moving; // TimeOfImpactMoving, else Static
        // A time is a fraction of the step's displacement, not seconds. In the first row the
        // circles are 3 apart with radii 1 and 1, so the gap is 1; a displacement of 4 closes it
        // at 1 / 4 = 0.25.
        float expected;
    };
    auto segBase = [] { return Segment(0, 0, 10, 0); };
    // The grazing row meets the end point (10, 0) and not the line. At x = 10.5 a circle of radius
    // 1 touches that point when its centre is sqrt(1 - 0.25) = 0.8660 above it, so the time is (3
    // - 0.8660) / 4 = 0.53349, later than the 0.5 of a circle that lands on the segment's inside.
    const Case cases[] = {
        {"circle to circle", [] { return Scene{Circle(0, 0, 1, 4, 0), Circle(3, 0, 1)}; }, false, 0.25f},
        {"circle moving away", [] { return Scene{Circle(0, 0, 1, -4, 0), Circle(3, 0, 1)}; }, false, kNoImpact},
        {"circles already overlapping", [] { return Scene{Circle(0, 0, 1, 4, 0), Circle(1, 0, 1)}; }, false, kNoImpact},
        {"circle that does not move", [] { return Scene{Circle(0, 0, 1), Circle(3, 0, 1)}; }, false, kNoImpact},
        {"circles moving alike", [] { return Scene{Circle(0, 0, 1, 1, 0), Circle(3, 0, 1, 1, 0)}; }, true, kNoImpact},
        {"circles closing", [] { return Scene{Circle(0, 0, 1, 2, 0), Circle(3, 0, 1, -2, 0)}; }, true, 0.25f},
        // Touching now and closing in: a contact at once, dated just after 0
        // (the event search takes no time that is not later than the last).
        {"circles touching and closing", [] { return Scene{Circle(0, 0, 1, 2, 0), Circle(2, 0, 1, -2, 0)}; }, true, kTouchTime},
        {"circles touching and parting", [] { return Scene{Circle(0, 0, 1, -2, 0), Circle(2, 0, 1)}; }, false, kNoImpact},
        {"circle touching a segment and closing", [&] { return Scene{Circle(5, 1, 1, 0, -4), segBase()}; }, false, kTouchTime},
        {"circle touching a box and closing", [] { return Scene{Circle(3, 1, 1, -4, 0), Box(0, 0, 2, 2)}; }, false, kTouchTime},
        {"circle onto segment", [&] { return Scene{Circle(5, 3, 1, 0, -4), segBase()}; }, false, 0.5f},
        {"circle grazing the segment's end", [&] { return Scene{Circle(10.5f, 3, 1, 0, -4), segBase()}; }, false, 0.53349f},
        {"circle past the segment", [&] { return Scene{Circle(12, 3, 1, 0, -4), segBase()}; }, false, kNoImpact},
        {"circle along the line to the first end", [&] { return Scene{Circle(-3, 0, 1, 4, 0), segBase()}; }, false, 0.5f},
        {"circle along the line to the second end", [&] { return Scene{Circle(13, 0, 1, -4, 0), segBase()}; }, false, 0.5f},
        // Touching the first end and moving away along the line is no impact.
        {"circle leaving the first end", [&] { return Scene{Circle(-0.5f, 0, 1, -4, 0), segBase()}; }, false, kNoImpact},
        {"circle leaving the second end", [&] { return Scene{Circle(10.5f, 0, 1, 4, 0), segBase()}; }, false, kNoImpact},
        {"circle along a vertical segment", [] { return Scene{Circle(0, -3, 1, 0, 4), Segment(0, 0, 0, 10)}; }, false, 0.5f},
        {"segment asks the circle", [&] {
             auto s = segBase();
             // Here the still segment is asked and the moving circle is the argument. The static
             // query must give the same 0.5 as with the circle asked: a gap of 2 over a
             // displacement of 4.
             return Scene{std::move(s), Circle(5, 3, 1, 0, -4)};
         }, false, 0.5f},
        {"moving segment and circle", [&] {
             auto s = segBase();
             // Both shapes move, so only their relative motion gives the answer: 2 up and 2 down
             // close the gap of 2 at 2 / 4 = 0.5. With the segment's own displacement left out the
             // time would be 1.
             s->dy = 2;
             return Scene{Circle(5, 3, 1, 0, -2), std::move(s)};
         }, true, 0.5f},
        {"circle onto box", [] { return Scene{Circle(4, 1, 0.5f, -4, 0), Box(0, 0, 2, 2)}; }, false, 0.375f},
        {"box asks for the circle", [] { return Scene{Box(0, 0, 2, 2), Circle(4, 1, 0.5f, -4, 0)}; }, true, 0.375f},
        {"circle inside box", [] { return Scene{Circle(1, 1, 0.5f, 4, 0), Box(0, 0, 2, 2)}; }, false, kNoImpact},
        {"segment and segment", [] { return Scene{Segment(0, 0, 1, 0), Segment(0, 1, 1, 1)}; }, false, kNoImpact},
        {"segment and box", [] { return Scene{Segment(0, 5, 1, 5), Box(0, 0, 2, 2)}; }, true, kNoImpact},
        {"box and box", [] { return Scene{Box(0, 0, 1, 1), Box(3, 0, 4, 1)}; }, false, kNoImpact},
    };
    for (const Case& c : cases) {
        Scene s = c.make();
        const float t = c.moving ? s.a->TimeOfImpactMoving(*s.b) : s.a->TimeOfImpactStatic(*s.b);
        // The two constants are compared exactly, because a tolerance could let an ordinary time
        // close to one of them pass. Computed times get 1e-4 for rounding.
        if (c.expected == kNoImpact || c.expected == kTouchTime) { EXPECT_EQ(t, c.expected) << c.name; }
        else EXPECT_NEAR(t, c.expected, 1e-4f) << c.name;
    }
}

TEST(Penetration, Table) {
    struct Case { const char* name; std::function<Scene()> make; float expected; };
    // Where the circle's centre lies outside the other shape, the depth is the radius less the
    // distance to the nearest point: 1 - 0.25 = 0.75 in the first row. A circle centred in the box
    // gives its whole radius, 0.3, though the nearest side is 1 away. Pairs without a circle give
    // 0 even when they cross.
    const Case cases[] = {
        {"circle on the segment", [] { return Scene{Circle(5, 0.25f, 1), Segment(0, 0, 10, 0)}; }, 0.75f},
        {"circle beyond the end", [] { return Scene{Circle(11, 0, 1), Segment(0, 0, 10, 0)}; }, 0.0f},
        {"circle over the end", [] { return Scene{Circle(10.5f, 0, 1), Segment(0, 0, 10, 0)}; }, 0.5f},
        {"circle over the first end", [] { return Scene{Circle(-0.5f, 0, 1), Segment(0, 0, 10, 0)}; }, 0.5f},
        {"circle clear of the segment", [] { return Scene{Circle(5, 2, 1), Segment(0, 0, 10, 0)}; }, 0.0f},
        {"circles overlapping", [] { return Scene{Circle(0, 0, 1), Circle(1.5f, 0, 1)}; }, 0.5f},
        {"circles apart", [] { return Scene{Circle(0, 0, 1), Circle(3, 0, 1)}; }, 0.0f},
        {"circle centred in box", [] { return Scene{Circle(1, 1, 0.3f), Box(0, 0, 2, 2)}; }, 0.3f},
        {"circle over the box's side", [] { return Scene{Circle(2.5f, 1, 1), Box(0, 0, 2, 2)}; }, 0.5f},
        {"circle clear of the box", [] { return Scene{Circle(4, 1, 1), Box(0, 0, 2, 2)}; }, 0.0f},
        {"segments", [] { return Scene{Segment(0, 0, 2, 2), Segment(0, 2, 2, 0)}; }, 0.0f},
        {"segment and box", [] { return Scene{Segment(-1, 1, 3, 1), Box(0, 0, 2, 2)}; }, 0.0f},
        {"boxes", [] { return Scene{Box(0, 0, 2, 2), Box(1, 1, 3, 3)}; }, 0.0f},
    };
    for (const Case& c : cases) {
        Scene s = c.make();
        EXPECT_NEAR(s.a->Penetration(*s.b), c.expected, 1e-5f) << c.name;
        // Depth has no direction, so one expected value serves both orders, unlike the normals
        // below, whose sign depends on which shape is asked.
        EXPECT_NEAR(s.b->Penetration(*s.a), c.expected, 1e-5f) << c.name << " (swapped)";
    }
}

TEST(ContactNormal, Table) {
    struct Case { const char* name; std::function<Scene()> make; Vec2 expected; };
    const float r2 = std::sqrt(0.5f);
    // The mean of three edge normals around the box's corner, not normalised.
    const float meanX = (2.0f / 3) * (0.5f * -r2 + 0.5f * -1) + (1.0f / 3) * -r2;
    // With a circle in the pair, the normal points from the argument towards the shape that is
    // asked. For the circle at (-3, 4) the nearest point is the end (0, 0), so the direction is
    // (3, -4) / 5 = (0.6, -0.8). Where the centres coincide, or the centre sits on the segment's
    // end, there is no such direction and a fixed or perpendicular one is expected. Radius 1.1
    // reaches only the box's right side; radius 1.5 also reaches both corners, 1.414 away, which
    // brings in three edges and meanX, about -0.805.
    const Case cases[] = {
        {"circle from circle", [] { return Scene{Circle(0, 0, 1), Circle(3, 0, 1)}; }, {-1, 0}},
        {"circles at one centre", [] { return Scene{Circle(1, 1, 1), Circle(1, 1, 2)}; }, {0, 1}},
        {"segment from circle above", [] { return Scene{Segment(0, 0, 10, 0), Circle(5, 2, 1)}; }, {0, -1}},
        {"segment from circle below", [] { return Scene{Segment(0, 0, 10, 0), Circle(5, -2, 1)}; }, {0, 1}},
        {"segment from circle beyond the second end", [] { return Scene{Segment(0, 0, 10, 0), Circle(12, 0, 1)}; }, {-1, 0}},
        {"segment from circle before the first end", [] { return Scene{Segment(0, 0, 10, 0), Circle(-3, 4, 1)}; }, {0.6f, -0.8f}},
        {"segment from circle on its end", [] { return Scene{Segment(0, 0, 10, 0), Circle(10, 0, 1)}; }, {0, 1}},
        {"circle from segment", [] { return Scene{Circle(5, 2, 1), Segment(0, 0, 10, 0)}; }, {0, 1}},
        {"segment from segment", [] { return Scene{Segment(0, 0, 10, 0), Segment(0, 1, 1, 1)}; }, {0, 1}},
        {"segment from box", [] { return Scene{Segment(0, 0, 10, 0), Box(0, 1, 1, 2)}; }, {0, -1}},
        {"box from segment", [] { return Scene{Box(0, 1, 1, 2), Segment(0, 0, 10, 0)}; }, {0, 1}},
        {"box from box", [] { return Scene{Box(0, 0, 1, 1), Box(5, 5, 6, 6)}; }, {1, 0}},
        {"box from circle at one side", [] { return Scene{Box(0, 0, 2, 2), Circle(3, 1, 1.1f)}; }, {-1, 0}},
        {"box from circle over a corner", [] { return Scene{Box(0, 0, 2, 2), Circle(3, 1, 1.5f)}; }, {meanX, 0}},
        {"box from circle inside", [] { return Scene{Box(0, 0, 2, 2), Circle(0.5f, 1, 0.1f)}; }, {1, 0}},
        {"circle from box", [] { return Scene{Circle(3, 1, 1.1f), Box(0, 0, 2, 2)}; }, {1, 0}},
    };
    for (const Case& c : cases) {
        Scene s = c.make();
        // The query reads the normal it is given as well as writing it, as the checks after the
        // loop show, so each row starts from zero and not from the previous row's result.
        Vec2 n{0, 0};
        s.a->ContactNormal(*s.b, n);
        EXPECT_NEAR(n.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(n.y, c.expected.y, 1e-5f) << c.name;
    }

    // With no edge touched, a normal that still points at the polygon is kept.
    auto box = Box(0, 0, 2, 2);
    auto far = Circle(10, 1, 1);
    // A length of 0.5 tells a kept normal from a computed one, which would have length 1.
    Vec2 n{-0.5f, 0};
    box->ContactNormal(*far, n);
    EXPECT_EQ(n, (Vec2{-0.5f, 0}));
    n = {0.5f, 0}; // pointing away from it: replaced
    box->ContactNormal(*far, n);
    EXPECT_NEAR(n.x, -1.0f, 1e-6f);
}

// A draw of 0 gives lo and 32767 gives hi. Each call advances the shared sequence, so a call added
// or removed changes every scene after it.
float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(KestRand()) / 32767.0f; }

// Places the circle at its start moved by fraction f of its displacement.
void PlaceAt(CCollisionCircle& c, float x, float y, float f) {
    // The start is passed in because c.x and c.y are overwritten here; measuring from them would
    // add up the fractions of repeated calls.
    c.x = x + f * c.dx;
    c.y = y + f * c.dy;
}

// For random pairs with a circle that start apart: a reported time brings
// the pair into contact, and no earlier sampled fraction overlaps.
TEST(TimeOfImpact, ReportedTimeIsTheFirstTouch) {
    // The fixed seed lets a failing trial, named in the messages, be run again.
    KestSeedRandom(1234);
    int hits = 0;
    for (int trial = 0; trial < 600; ++trial) {
        // The kinds take turns, 200 trials each: circle, segment, box.
        const int kind = trial % 3;
        auto c = Circle(Uniform(-10, 10), Uniform(-10, 10), Uniform(0.2f, 2), Uniform(-15, 15), Uniform(-15, 15));
        std::unique_ptr<CCollisionShape> other;
        if (kind == 0) other = Circle(Uniform(-5, 5), Uniform(-5, 5), Uniform(0.2f, 2));
        else if (kind == 1) other = Segment(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5));
        else {
            // The corner is drawn first because both corners of the box need it; sides of at least
            // 0.5 keep the box from collapsing to a line.
            const float x = Uniform(-5, 3), y = Uniform(-5, 3);
            other = Box(x, y, x + Uniform(0.5f, 3), y + Uniform(0.5f, 3));
        }
        // A pair already in contact has no first touch to find: the table expects kNoImpact for
        // overlapping circles.
        if (c->Penetration(*other) > 0.0f || c->Overlaps(*other)) continue;
        const float x0 = c->x, y0 = c->y;
        const float t = c->TimeOfImpactStatic(*other);
        if (t == kNoImpact) continue;
        ++hits;
        ASSERT_GE(t, 0.0f);
        ASSERT_LT(t, 1.0f);
        PlaceAt(*c, x0, y0, t);
        // The two checks bound the time from both sides. Too early and the shapes do not meet yet;
        // too late and the circle has sunk in by more than 1e-3. A circle may travel about 21
        // units in the step, so a small rounding error in t grows by that factor in its position.
        EXPECT_TRUE(c->Overlaps(*other)) << "trial " << trial << " kind " << kind << " t " << t;
        EXPECT_LT(c->Penetration(*other), 1e-3f) << "trial " << trial;
        // The samples run from 0 to 0.95 t and leave out t itself, where contact is expected. A
        // depth here would mean that the query passed over an earlier touch, such as a nearer edge
        // of the box.
        for (int k = 0; k < 20; ++k) {
            const float f = t * static_cast<float>(k) / 20.0f;
            PlaceAt(*c, x0, y0, f);
            ASSERT_LT(c->Penetration(*other), 1e-4f) << "trial " << trial << " kind " << kind << " at " << f;
        }
    }
    // Misses are skipped above, so without this count a query that reported no impact for every
    // pair would pass.
    EXPECT_GT(hits, 60); // the scenes do meet often enough to mean something
}

} // namespace
