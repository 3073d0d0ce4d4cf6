// The circle, line and fail shapes on generated strokes, and FitLine. The
// circle follows its acceptance formula (the spread of the squared distances
// against their mean), which takes every ellipse and a half-open arc, with
// a low roundness; only the cap on the spread refuses a large ellipse.
#include "controllers/shapes/internal/basic_shapes.h"

#include "core/math_constants.h"
#include "tests/controllers/stroke_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using strokes::Circle;
using strokes::Ellipse;
using strokes::Line;

// One stroke with the score it should get. NaN serves as the mark for a noisy stroke because no
// real score can be mistaken for it.
struct CircleCase {
    const char* name;
    std::vector<Vec2> points;
    float score; // the expected score; NaN: any score in (0, 4)
};

TEST(CircleShapeTest, ScoresRoundStrokesByTheSpreadOfTheirSquaredDistances) {
    const float any = std::numeric_limits<float>::quiet_NaN();
    // The 14 and 15 point strokes pin the smallest accepted count, since they differ only in
    // number and place. Fractional scores are written as 4, the score of a perfect circle, times
    // the expected roundness: the 3 to 1 ellipse gives 4 * 0.13135, about 0.53, and the half-open
    // arc only about 0.17.
    const CircleCase cases[] = {
        {"15 evenly spaced", Circle(15, 5.0f, {3.0f, -2.0f}), 4.0f},
        {"14 evenly spaced", Circle(14, 5.0f), -1.0f},
        {"256 evenly spaced", Circle(256, 7.0f, {-40.0f, 12.0f}), 4.0f},
        {"radius under 0.5", Circle(40, 0.45f), -1.0f},
        {"noisy", strokes::Jittered(Circle(40, 5.0f), 1.5f), any},
        {"ellipse 3 to 1", Ellipse(40, 3.0f, 1.0f), 4.0f * 0.13135f},
        {"half-open arc", Ellipse(40, 5.0f, 5.0f, {}, kPiF), 4.0f * 0.042307f},
        {"three quarters of a circle", Ellipse(40, 5.0f, 5.0f, {}, 1.5f * kPiF), 4.0f * 0.48216f},
        {"large ellipse, spread above 45", Ellipse(40, 100.0f, 90.0f), -1.0f},
        {"straight line", Line(20), -1.0f},
    };
    CKestWorld world;
    for (const CircleCase& c : cases) {
        // A new shape for each case, because a refused stroke leaves some fields as they were and
        // would carry them into the next case.
        CCircleShape circle;
        circle.points = c.points;
        const float score = circle.Score(world);
        // EXPECT_NEAR can't pass against NaN, so these cases check the open range and the fitted
        // radius instead.
        if (std::isnan(c.score)) {
            EXPECT_GT(score, 0.0f) << c.name;
            EXPECT_LT(score, 4.0f) << c.name;
            EXPECT_NEAR(circle.rad, 5.0f, 0.3f) << c.name;
        } else {
            EXPECT_NEAR(score, c.score, 1e-4f) << c.name;
        }
        // Only an accepted stroke ties quality to the score; after a -1 the two need not agree.
        if (score > 0.0f) {
            EXPECT_FLOAT_EQ(circle.quality * 4.0f, score) << c.name;
        }
    }
}

TEST(CircleShapeTest, MeasuresTheCentreRadiusAndRoundness) {
    CKestWorld world;
    CCircleShape circle;
    circle.points = Circle(15, 5.0f, {3.0f, -2.0f});
    EXPECT_EQ(circle.Score(world), 4.0f);
    EXPECT_NEAR(circle.x, 3.0f, 1e-5f);
    EXPECT_NEAR(circle.y, -2.0f, 1e-5f);
    EXPECT_NEAR(circle.rad, 5.0f, 1e-5f);
    EXPECT_EQ(circle.quality, 1.0f);
    // A refusal after the centre keeps the radius and roundness it had.
    circle.points = Circle(30, 0.3f, {8.0f, 1.0f});
    // The same object is scored again on purpose: its x moves to 8 while the radius stays at 5,
    // not 0.3, which shows where the refusal cuts in.
    EXPECT_EQ(circle.Score(world), -1.0f);
    EXPECT_NEAR(circle.x, 8.0f, 1e-5f);
    EXPECT_NEAR(circle.rad, 5.0f, 1e-5f);
    EXPECT_EQ(circle.quality, 1.0f);
}

TEST(LineShapeTest, AcceptsStraightStrokesOfTenPointsOrMore) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float score;
    };
    // Too few points score 0, while a stroke that is long enough but not straight scores -1. An
    // accepted stroke gets 1.5 times the fourth power of its straightness, so 0.99737 gives about
    // 1.484. Twelve points in one place have no direction, and FitLine gives NaN for such input;
    // since NaN fails every ordered comparison, the refusal must hold for it too.
    const Case cases[] = {
        {"9 straight points", Line(9), 0.0f},
        {"10 straight points", Line(10), 1.5f},
        {"10 points on a slant", Line(10, {4.0f, 1.0f}, 0.5f, {0.6f, -0.8f}), 1.5f},
        {"slightly bent", Line(20, {}, 0.5f, {1.0f, 0.0f}, 0.02f), 1.5f * std::pow(0.99736695f, 4.0f)},
        {"bent below 0.96", Line(20, {}, 0.5f, {1.0f, 0.0f}, 0.1f), -1.0f},
        {"a circle", Circle(30, 3.0f), -1.0f},
        {"12 points in one place", std::vector<Vec2>(12, Vec2{2.0f, 2.0f}), -1.0f},
    };
    CKestWorld world;
    for (const Case& c : cases) {
        CLineShape line;
        line.points = c.points;
        EXPECT_NEAR(line.Score(world), c.score, 1e-4f) << c.name;
    }
}

TEST(LineShapeTest, MeasuresItsEndsAndStraightness) {
    CKestWorld world;
    CLineShape line;
    line.points = Line(12, {1.0f, 2.0f}, 0.5f, {0.0f, 1.0f});
    EXPECT_NEAR(line.Score(world), 1.5f, 1e-5f);
    EXPECT_EQ(line.x1, 1.0f);
    EXPECT_EQ(line.y1, 2.0f);
    EXPECT_EQ(line.x2, 1.0f);
    // Twelve points have eleven gaps of 0.5, so the end lies at 2 + 11 * 0.5 = 7.5.
    EXPECT_FLOAT_EQ(line.y2, 7.5f);
    EXPECT_NEAR(line.quality, 1.0f, 1e-6f);
    // A bent stroke stores its straightness but keeps the old ends.
    line.points = Line(20, {9.0f, 9.0f}, 0.5f, {1.0f, 0.0f}, 0.1f);
    EXPECT_EQ(line.Score(world), -1.0f);
    // This is the same bend as the refused one in the cases above, and its 0.938 lies under the
    // 0.96 named there.
    EXPECT_NEAR(line.quality, 0.93809f, 1e-4f);
    EXPECT_EQ(line.x1, 1.0f);
}

TEST(FitLineTest, IsTheShareOfTheScatterAlongItsMainAxis) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float linearity;
    };
    // The result is the larger of the two axis scatters over their sum, so it runs from 0.5, no
    // preferred direction, to 1, a perfect line. For the 2 by 1 box the squared offsets from the
    // centre add up to 4 * 1 = 4 along x and 4 * 0.25 = 1 along y, which gives 4 / 5 = 0.8.
    const Case cases[] = {
        {"two points", {{0.0f, 0.0f}, {3.0f, 4.0f}}, 1.0f},
        {"collinear on a slant", Line(7, {-2.0f, 5.0f}, 1.0f, {0.8f, 0.6f}), 1.0f},
        {"square corners", {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, 0.5f},
        {"a circle", Circle(32, 2.0f), 0.5f},
        {"a 2 by 1 box", {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 1.0f}, {2.0f, 1.0f}}, 0.8f},
    };
    for (const Case& c : cases) EXPECT_NEAR(FitLine(c.points), c.linearity, 1e-5f) << c.name;
    // Points in one place have no scatter at all, so the share is 0 / 0. NaN is unequal even to
    // itself, hence isnan and not a comparison.
    EXPECT_TRUE(std::isnan(FitLine({{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}})));
}

TEST(FailShapeTest, TakesEveryStrokeWithItsEndsAndSize) {
    CKestWorld world;
    CFailShape fail;
    fail.points = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, -6.0f}};
    // The score is tiny but positive, so it still ranks above the 0 and -1 that the other shapes
    // give to strokes they turn down.
    EXPECT_EQ(fail.Score(world), 0.01f);
    EXPECT_EQ(fail.xStart, 1.0f);
    EXPECT_EQ(fail.yStart, 2.0f);
    EXPECT_EQ(fail.xEnd, 5.0f);
    EXPECT_EQ(fail.yEnd, -6.0f);
    EXPECT_EQ(fail.size, 3);
    // No points: nothing is read, both ends at (0, 0), size 0.
    fail.points.clear();
    // Reusing the object shows that the old ends, such as -6 for yEnd, are overwritten with 0 and
    // not kept.
    EXPECT_EQ(fail.Score(world), 0.01f);
    EXPECT_EQ(fail.xStart, 0.0f);
    EXPECT_EQ(fail.yEnd, 0.0f);
    EXPECT_EQ(fail.size, 0);
}

} // namespace
