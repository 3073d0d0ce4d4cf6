// The scribble, spiral and star shapes on generated strokes: the scribble
// around its point, outlier and grid-cell thresholds; spirals both ways
// round, drawn outward and inward, of too few and enough turns; pentagrams
// and the strokes a star must refuse; FindCorners and IntersectEdges.
#include "controllers/shapes/internal/drawn_shapes.h"

#include "tests/controllers/stroke_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace strokes;

// Points at the middles of grid cells, each with its mirror image, and
// `middles` points at the centre: laid out so that the mean distance from
// the centre is about 2 cells, each pair marks two cells of the scribble's
// grid and the centre points the middle cell.
std::vector<Vec2> GridPairs(const std::vector<Vec2>& cells, int repeats, int middles, float scale = 1.0f,
                            Vec2 at = {}) {
    std::vector<Vec2> points;
    for (int r = 0; r < repeats; ++r)
        for (const Vec2& c : cells) {
            points.push_back({at.x + scale * c.x, at.y + scale * c.y});
            points.push_back({at.x - scale * c.x, at.y - scale * c.y});
        }
    for (int i = 0; i < middles; ++i) points.push_back(at);
    return points;
}

// Seven pairs: fifteen cells with the middle one.
const std::vector<Vec2> kFifteenCells{{1.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}, {-1.5f, 1.5f},
                                      {2.5f, 0.5f}, {0.5f, 2.5f}, {2.5f, 2.5f}};

// Six pairs, the middle cell and one cell more (two points in it, balanced
// by four in the middle cell): fourteen cells from 30 points.
std::vector<Vec2> FourteenCells() {
    std::vector<Vec2> points =
        GridPairs({{1.5f, 1.5f}, {-1.5f, 1.5f}, {0.5f, 1.5f}, {2.5f, 0.5f}, {0.5f, 2.5f}, {2.5f, 2.5f}}, 2, 0);
    for (const Vec2 p : {Vec2{1.5f, 0.5f}, Vec2{1.5f, -0.5f}}) points.push_back(p);
    for (int i = 0; i < 4; ++i) points.push_back({-0.75f, 0.0f});
    return points;
}

TEST(ScribbleShapeTest, AcceptsADenseTangleFillingADisc) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float score;
    };
    std::vector<Vec2> outliers = Tangle(40, 3.0f);
    for (int i = 0; i < 11; ++i) outliers.push_back({40.0f + static_cast<float>(i % 3), 40.0f + static_cast<float>(i / 3)});
    const Case cases[] = {
        {"15 cells from 29 points", GridPairs(kFifteenCells, 2, 1), -1.0f},
        {"15 cells from 30 points", GridPairs(kFifteenCells, 2, 2), 0.5f},
        {"15 cells from 32 points", GridPairs(kFifteenCells, 2, 4, 0.7f, {5.0f, 3.0f}), 0.5f},
        {"14 cells from 30 points", FourteenCells(), -1.0f},
        {"a tangle", Tangle(200, 3.0f), 0.5f},
        {"a tangle whose mean radius is under 0.5", Tangle(200, 0.35f), -1.0f},
        {"more than a fifth of the points far out", outliers, -1.0f},
        {"a hatch fill", Hatch(8, 6.0f, 0.8f), 0.5f},
        {"a circle", Circle(60, 3.0f), -1.0f},
    };
    CKestWorld world;
    for (const Case& c : cases) {
        CScribbleShape scribble;
        scribble.points = c.points;
        EXPECT_EQ(scribble.Score(world), c.score) << c.name;
    }
}

TEST(ScribbleShapeTest, MeasuresItsCentreRadiusAndDensity) {
    CKestWorld world;
    CScribbleShape scribble;
    scribble.points = GridPairs(kFifteenCells, 2, 4, 0.7f, {5.0f, 3.0f});
    ASSERT_EQ(scribble.Score(world), 0.5f);
    EXPECT_NEAR(scribble.x, 5.0f, 1e-5f);
    EXPECT_NEAR(scribble.y, 3.0f, 1e-5f);
    double sum = 0.0;
    for (const Vec2& p : kFifteenCells) sum += 4.0 * 0.7 * std::hypot(p.x, p.y);
    const float rad = static_cast<float>(2.0 * sum / 32.0);
    EXPECT_NEAR(scribble.rad, rad, 1e-4f);
    EXPECT_NEAR(scribble.density, 32.0f / (rad * rad * 3.141592f), 1e-4f); // none outside
}

TEST(SpiralShapeTest, AcceptsStrokesWindingTwiceRoundAnEnd) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float score;
        int inward;
        int leftHanded;
    };
    std::vector<Vec2> short49 = Spiral(2.5f, 2.0f, 0.25f, false, false);
    short49.resize(49);
    const Case cases[] = {
        {"2.5 turns outward, counter-clockwise", Spiral(2.5f, 2.0f, 0.25f, false, false), 2.0f, 0, 0},
        {"2.5 turns outward, clockwise", Spiral(2.5f, 2.0f, 0.25f, true, false), 2.0f, 0, 1},
        {"2.5 turns inward, counter-clockwise", Spiral(2.5f, 2.0f, 0.25f, false, true), 2.0f, 1, 0},
        {"2.5 turns inward, clockwise", Spiral(2.5f, 2.0f, 0.25f, true, true), 2.0f, 1, 1},
        {"3 turns", Spiral(3.0f, 1.5f, 0.25f, false, false), 2.0f, 0, 0},
        {"2 turns", Spiral(2.0f, 2.0f, 0.25f, false, false), -1.0f, 0, 0},
        {"1.5 turns", Spiral(1.5f, 2.0f, 0.25f, false, true), -1.0f, 0, 0},
        {"1 turn", Spiral(1.0f, 4.0f, 0.25f, false, false), -1.0f, 0, 0},
        {"49 points", short49, -1.0f, 0, 0},
        {"a hatch fill", Hatch(8, 6.0f, 0.8f), -1.0f, 0, 0},
        {"a circle drawn three times", Ellipse(150, 3.0f, 3.0f, {}, 3.0f * kTwoPiF), -1.0f, 0, 0},
    };
    CKestWorld world;
    for (const Case& c : cases) {
        CSpiralShape spiral;
        spiral.points = c.points;
        ASSERT_GE(c.points.size(), 49u) << c.name;
        EXPECT_EQ(spiral.Score(world), c.score) << c.name;
        if (c.score < 0.0f) continue;
        EXPECT_EQ(spiral.inward, c.inward) << c.name;
        EXPECT_EQ(spiral.leftHanded, c.leftHanded) << c.name;
        EXPECT_GE(spiral.turns, 1.95f) << c.name;
        EXPECT_LT(spiral.turns, 2.7f) << c.name;
    }
}

TEST(SpiralShapeTest, MeasuresItsEndsSizeAndTurnsTheSameWhicheverWayItWasDrawn) {
    CKestWorld world;
    CSpiralShape outward, inward;
    outward.points = Spiral(2.5f, 2.0f, 0.25f, false, false, {7.0f, -3.0f});
    inward.points = Spiral(2.5f, 2.0f, 0.25f, false, true, {7.0f, -3.0f});
    ASSERT_EQ(outward.Score(world), 2.0f);
    ASSERT_EQ(inward.Score(world), 2.0f);
    for (const CSpiralShape* s : {&outward, &inward}) {
        // Both ends within the smoothing of the centre and of the last
        // turn's end (5 from the centre, along -x).
        EXPECT_NEAR(s->xIn, 7.0f, 0.75f);
        EXPECT_NEAR(s->yIn, -3.0f, 0.75f);
        EXPECT_NEAR(s->xOut, 2.0f, 0.75f);
        EXPECT_NEAR(s->yOut, -3.0f, 0.75f);
        EXPECT_GT(s->rad, 3.0f);
        EXPECT_LT(s->rad, 5.0f);
    }
    EXPECT_NEAR(outward.turns, inward.turns, 0.15f);
}

TEST(SpiralShapeTest, ALaterCrossingNearerTheCentreFailsTheRay) {
    // A spiral whose path ends by coming back to the middle: on the rays it
    // meets there it crosses nearer than its earlier turns did.
    CSpiralShape spiral;
    std::vector<Vec2> r = Spiral(3.0f, 1.5f, 0.25f, false, false);
    const Vec2 origin = r.front();
    for (Vec2& p : r) p = p - origin;
    EXPECT_TRUE(spiral.ScanRays(r));
    r.push_back({0.5f, 0.5f});
    EXPECT_FALSE(spiral.ScanRays(r));
}

TEST(StarShapeTest, AcceptsAClosedPentagram) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float score;
    };
    std::vector<Vec2> open = Pentagram(5.0f);
    open.resize(open.size() - 7); // 3.5 short of the start
    std::vector<Vec2> thirty = Pentagram(5.0f);
    thirty.resize(30);
    const float s = 2.0f; // the non-convex five corners: turns of 120 degrees, two edges parallel
    const Vec2 a{0.0f, 0.0f}, b{6.0f * s, 0.0f}, c{b.x - 2.0f * s, 3.4641016f * s}, d{c.x - 6.0f * s, c.y - 10.392305f * s},
        e{d.x + 6.0f * s, d.y};
    const Case cases[] = {
        {"radius 2.5", Pentagram(2.5f, {4.0f, -2.0f}), 1.0f},
        {"radius 5", Pentagram(5.0f, {4.0f, -2.0f}), 1.0f},
        {"radius 10", Pentagram(10.0f, {4.0f, -2.0f}), 1.0f},
        {"radius 5, the other way round", Pentagram(5.0f, {4.0f, -2.0f}, 3), 1.0f},
        {"left open", open, -1.0f},
        {"30 points", thirty, -1.0f},
        {"a square", Polygon({{0.0f, 0.0f}, {6.0f, 0.0f}, {6.0f, 6.0f}, {0.0f, 6.0f}}), -1.0f},
        {"a six-corner zigzag", Polygon({{0, 0}, {6, 1}, {0, 2}, {6, 3}, {0, 4}, {6, 5}}), -1.0f},
        {"a convex pentagon", Polygon(Circle(5, 5.0f)), -1.0f},
        {"five sharp corners, edges not crossing", Polygon({a, b, c, d, e}), 0.0f},
    };
    CKestWorld world;
    for (const Case& k : cases) {
        CStarShape star;
        star.points = k.points;
        EXPECT_EQ(star.Score(world), k.score) << k.name;
        if (k.score == 1.0f) {
            EXPECT_NEAR(star.x, 4.0f, 0.15f) << k.name;
            EXPECT_NEAR(star.y, -2.0f, 0.15f) << k.name;
        }
    }
}

TEST(StarShapeTest, ABowedEdgeIsNotStraight) {
    // A pentagram whose third edge bows out by up to 3 units.
    std::vector<Vec2> path;
    std::vector<Vec2> tips;
    for (int k = 0; k <= 5; ++k) {
        const float a = kTwoPiF * static_cast<float>((2 * k) % 5) / 5.0f;
        tips.push_back({5.0f * std::sin(a), 5.0f * std::cos(a)});
    }
    for (std::size_t k = 0; k + 1 < tips.size(); ++k) {
        const Vec2 from = tips[k], to = tips[k + 1];
        const Vec2 along = to - from;
        const float length = std::hypot(along.x, along.y);
        for (int i = 0; i < 100; ++i) {
            const float t = static_cast<float>(i) / 100.0f;
            const float bow = k == 2 ? 3.0f * 4.0f * t * (1.0f - t) : 0.0f;
            path.push_back({from.x + along.x * t - along.y / length * bow, from.y + along.y * t + along.x / length * bow});
        }
    }
    path.push_back(tips.back());
    CKestWorld world;
    CStarShape star;
    star.points = Resampled(path, 0.5f);
    EXPECT_EQ(star.Score(world), -1.0f);
    star.points = Pentagram(5.0f);
    EXPECT_EQ(star.Score(world), 1.0f);
}

TEST(StarShapeTest, ItsCornersAreTheTipsInDrawingOrder) {
    CKestWorld world;
    CStarShape star;
    star.points = Pentagram(5.0f, {1.0f, 1.0f});
    ASSERT_EQ(star.Score(world), 1.0f);
    ASSERT_EQ(star.corners.size(), 10u);
    for (int k = 0; k < 5; ++k) {
        const float a = kTwoPiF * static_cast<float>((2 * k) % 5) / 5.0f;
        EXPECT_NEAR(star.corners[2 * static_cast<std::size_t>(k)], 1.0f + 5.0f * std::sin(a), 0.5f) << k;
        EXPECT_NEAR(star.corners[2 * static_cast<std::size_t>(k) + 1], 1.0f + 5.0f * std::cos(a), 0.5f) << k;
    }
}

TEST(FindCornersTest, FindsTheMiddlesOfRunsOfSharpTurns) {
    std::vector<int> corners{99};
    const std::vector<Vec2> star = Pentagram(5.0f);
    std::vector<Vec2> thirteen(star.begin(), star.begin() + 13);
    EXPECT_FALSE(FindCorners(thirteen, 0.0f, 5, corners));
    EXPECT_EQ(corners, std::vector<int>{99}) << "untouched below 14 points";
    // The tip at the start is found from the run at the beginning, at its
    // middle; the run still open at the last points (the same tip) is
    // dropped, so no sixth corner.
    ASSERT_TRUE(FindCorners(star, 0.0f, 0, corners));
    ASSERT_EQ(corners.size(), 5u);
    EXPECT_EQ(corners[0], 1);
    // A limit: false as soon as one corner more is found.
    EXPECT_FALSE(FindCorners(star, 0.0f, 4, corners));
    EXPECT_EQ(corners.size(), 5u);
    // A higher threshold takes gentler turns as corners too.
    ASSERT_TRUE(FindCorners(Polygon({{0.0f, 0.0f}, {6.0f, 0.0f}, {6.0f, 6.0f}, {0.0f, 6.0f}}), 0.5f, 0, corners));
    EXPECT_EQ(corners.size(), 4u);
}

TEST(IntersectEdgesTest, AddsTheCrossingWhenItLiesOnTheSecondEdge) {
    struct Case {
        const char* name;
        Vec2 p, d, q, e;
        bool crosses;
        Vec2 sum;
    };
    const Case cases[] = {
        {"crossing inside both", {0, 0}, {4, 0}, {2, -1}, {0, 2}, true, {2, 0}},
        {"beyond the first edge's end", {0, 0}, {1, 0}, {2, -1}, {0, 2}, false, {2, 0}},
        {"before the first edge's start", {3, 0}, {1, 0}, {2, -1}, {0, 2}, false, {2, 0}},
        {"beyond the second edge", {0, 0}, {4, 0}, {2, 1}, {0, 2}, false, {0, 0}},
        {"a level first edge", {0, 1}, {4, 0}, {1, 0}, {2, 2}, true, {2, 1}},
        {"a slanted first edge", {0, 0}, {4, 2}, {2, -1}, {0, 4}, true, {2, 1}},
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 0}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        Vec2 sum;
        EXPECT_EQ(CStarShape::IntersectEdges(c.p, c.d, c.q, c.e, sum), c.crosses) << c.name;
        EXPECT_NEAR(sum.x, c.sum.x, 1e-4f) << c.name;
        EXPECT_NEAR(sum.y, c.sum.y, 1e-4f) << c.name;
    }
}

} // namespace
