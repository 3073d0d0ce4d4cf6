/*
 * Checks the vector and matrix helpers against values worked out by hand, with most weight on edge
 * cases: zero and denormal lengths, the exact nearness limit, an output that aliases its input and
 * a matrix with no inverse. Results that are exact in float are compared with EXPECT_EQ, while
 * those that pass through roots or trigonometry get a tolerance.
 */
#include "core/math_constants.h"
#include "core/matrix.h"
#include "core/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

void ExpectNear(const Vec3& v, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}


} // namespace

// Squaring 1e-30f in float underflows to 0, so a length taken from float squares alone would
// mistake that input for the zero vector, which becomes (1, 0, 0).
TEST(Vec3, NormalizeReplacesOnlyAnExactlyZeroVector) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}},
        {{0, 0, 1e-30f}, {0, 0, 1}},  // tiny but not zero: divided
        {{0, 1e-40f, 0}, {0, 1, 0}},  // a denormal length too
        {{3, 0, -4}, {0.6f, 0, -0.8f}},
        {{-2, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        v.Normalize();
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(v, c.out.x, c.out.y, c.out.z);
    }
}

TEST(Vec3, ArithmeticAndNearEquality) {
    const Vec3 a{1, 2, 3}, b{4, -5, 6};
    EXPECT_EQ(a.Cross(b), (Vec3{2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4}));
    EXPECT_EQ(a.Dot(b), 1 * 4 + 2 * -5 + 3 * 6);
    EXPECT_EQ(a.PlusXYZ(1, 1, 1), (Vec3{2, 3, 4}));
    EXPECT_EQ(a.MinusXYZ(1, 1, 1), (Vec3{0, 1, 2}));
    EXPECT_EQ(b.Divided(4.0f), (Vec3{1, -1.25f, 1.5f}));
    Vec3 c = a;
    // Adding b and taking a away leaves b, (4, -5, 6), which halves to (2, -2.5, 3); these small
    // values are exact in float.
    c.AddInPlace(b);
    c.SubInPlace(a);
    c.DivideInPlace(2.0f);
    EXPECT_EQ(c, (Vec3{2, -2.5f, 3}));
    std::vector<Vec3> list{a, b};
    ScaleVec3List(list, 2.0f);
    EXPECT_EQ(list[1], (Vec3{8, -10, 12}));

    const Vec3 z{0, 0, 0};
    EXPECT_FALSE(z.NearlyEquals({0.00001f, 0, 0})); // exactly the limit: not near
    // Each component is held to the limit by itself: the length of this difference is about
    // 0.000014, over the limit, yet it counts as near.
    EXPECT_TRUE(z.NearlyEquals({0, 0.0000099f, -0.0000099f}));
    EXPECT_FALSE(z.NearlyEquals({0, 0, -0.00002f}));
}

TEST(Vec3, RotateAboutAxisIsRightHanded) {
    Vec3 v{1, 0, 0};
    v.RotateAboutAxis(0, 0, 5, kPiF / 2); // the axis need not be unit length
    ExpectNear(v, 0, 1, 0);
    v = {0, 1, 0};
    v.RotateAboutAxis(0, 0, 0, kPiF / 2); // a zero axis counts as x
    ExpectNear(v, 0, 0, 1);
    v = {1, 2, 3};
    // x goes to y, y to z and z to x, so (1, 2, 3) becomes (3, 1, 2).
    v.RotateAboutAxis(1, 1, 1, 2 * kPiF / 3); // a third of a turn cycles the axes
    ExpectNear(v, 3, 1, 2, 1e-5f);
}

// Headings start at -y and grow through +x, +y and -x. Straight along -y gives a full turn, not 0,
// and the zero vector gives three quarters of a turn.
TEST(Vec2, HeadingRotateAndDivide) {
    struct Case {
        float x, y, heading;
    } cases[] = {
        {1, 0, kPiF / 2},   {0, 1, kPiF},       {-1, 0, 3 * kPiF / 2}, {0, -1, 2 * kPiF},
        {0, 0, 3 * kPiF / 2}, {1, -1, kPiF / 4}, {1, 1, 3 * kPiF / 4},  {-1, 1, 5 * kPiF / 4},
        {-1, -1, 7 * kPiF / 4}, {1e-30f, 0, kPiF / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const Vec2 v{c.x, c.y};
        EXPECT_NEAR(v.Heading(), c.heading, 1e-5f);
        EXPECT_EQ(v, (Vec2{c.x, c.y})); // unchanged
    }
    EXPECT_EQ((Vec2{0, -1}).Heading(), 6.2831855f);

    Vec2 r{1, 0};
    // A positive angle turns +x towards -y here, the opposite sense to RotateAboutAxis about +z.
    r.Rotate(kPiF / 2);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, -1, 1e-6f);
    r = {3, 4};
    r.DivideBy(2);
    r.Add({1, 1});
    EXPECT_EQ(r, (Vec2{2.5f, 3}));
    EXPECT_EQ(r.Scaled(2).Dot({1, 1}), 11.0f);
}

TEST(Matrix4, InvertUndoesAWorldMatrixAndTransformIgnoresTheLastRow) {
    // Rotation about z by 30 degrees, scale 2, translation (5, -3, 7).
    const float c = std::cos(kPiF / 6) * 2, s = std::sin(kPiF / 6) * 2;
    Matrix4 world;
    // The translation sits in elements 12 to 14, so x comes from elements 0, 4, 8 and 12; for p, z
    // is 2 * 3 + 7 = 13.
    const float values[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 2, 0, 5, -3, 7, 1};
    for (int i = 0; i < 16; ++i) world[i] = values[i];

    const Vec3 p{1, 2, 3};
    Vec3 w;
    TransformPoint(w, world, p);
    ExpectNear(w, c * 1 - s * 2 + 5, s * 1 + c * 2 - 3, 6 + 7, 1e-5f);

    Matrix4 inverse = world;
    EXPECT_EQ(&InvertMatrix4(inverse), &inverse);
    Vec3 back;
    TransformPoint(back, inverse, w);
    ExpectNear(back, 1, 2, 3, 1e-5f);
    EXPECT_NEAR(inverse[15], 1.0f, 1e-6f);

    Matrix4 odd = world; // a last row other than (0, 0, 0, 1) is ignored
    // Were the last row used, p would get w = 4 * 1 + 9 = 13, and a divide by it would shrink the
    // result.
    odd[3] = 4;
    odd[15] = 9;
    Vec3 same;
    ExpectNear(TransformPoint(same, odd, p), w.x, w.y, w.z);
    // The assignment yields same itself, so x, y and z must all be read before the first is
    // written.
    TransformPoint(same, world, same = p); // dst may alias p
    ExpectNear(same, w.x, w.y, w.z);

    Matrix4 singular; // all zero: left as it is, never filled with infinities
    InvertMatrix4(singular);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(singular[i], 0.0f);
}
