#include "render/geometry.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Geometry, RectsOverlapOnlyWithPositiveArea) {
    struct Case {
        Vec3 aMin, aMax, bMin, bMax;
        bool overlap;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 0}, false},        // shared edge
        {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, false},        // shared edge in y
        {{0, 0, 0}, {4, 4, 0}, {1, 1, 9}, {2, 2, 9}, true},         // inside; z not read
        {{0, 0, 0}, {2, 2, 0}, {1, 1, 0}, {3, 3, 0}, true},         // partial
        {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 3, 0}, false},       // apart
        {{0, 0, 0}, {1, 1, 0}, {0.5f, 1.5f, 0}, {0.7f, 2, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsOverlap2D(c.aMin, c.aMax, c.bMin, c.bMax), c.overlap);
        EXPECT_EQ(RectsOverlap2D(c.bMin, c.bMax, c.aMin, c.aMax), c.overlap);
        EXPECT_EQ(RectsOverlap2D(Vec2{c.aMin.x, c.aMin.y}, Vec2{c.aMax.x, c.aMax.y},
                                 Vec2{c.bMin.x, c.bMin.y}, Vec2{c.bMax.x, c.bMax.y}),
                  c.overlap);
    }
}

TEST(Geometry, BoxAndPointAgainstPlanes) {
    PlaneSet up; // z >= 0
    up.normals = {{0, 0, 1}};
    up.distances = {0};
    struct Case {
        float zMin, zMax;
        bool intersects, contained;
    } cases[] = {
        {-2, 0, true, false},  // farthest corner exactly on the plane
        {0, 2, true, true},    // nearest corner exactly on the plane
        {-1, 1, true, false},  // straddles
        {-3, -1, false, false},
        {1, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zMin);
        const Vec3 lo{-1, -1, c.zMin}, hi{1, 1, c.zMax};
        EXPECT_EQ(BoxIntersectsPlanes(lo, hi, up), c.intersects);
        EXPECT_EQ(PlanesContainBox(up, lo, hi), c.contained);
    }

    // The wedge x >= |y|: a box beside its tip is outside every point of the
    // wedge, yet each plane alone sees a corner inside, so the test passes it.
    PlaneSet wedge;
    wedge.normals = {{1, 1, 0}, {1, -1, 0}};
    wedge.distances = {0, 0};
    EXPECT_TRUE(BoxIntersectsPlanes({-1.5f, -2, 0}, {-0.5f, 2, 1}, wedge));
    EXPECT_FALSE(PlanesContainBox(wedge, {-1.5f, -2, 0}, {-0.5f, 2, 1}));
    EXPECT_TRUE(PlanesContainBox(wedge, {2, -1, 0}, {3, 1, 1}));

    EXPECT_TRUE(PointInsidePlanes({0, 0, 0}, up)); // on the plane is inside
    EXPECT_TRUE(PointInsidePlanes({3, 0, 0}, wedge));
    EXPECT_FALSE(PointInsidePlanes({1, 2, 0}, wedge));
    EXPECT_TRUE(PointInsidePlanes({5, 5, 5}, PlaneSet{}));
}

namespace {

// Exact reference for integer coordinates: the parameter intervals of the
// three slabs, kept as fractions, must meet inside [0, 1].
bool ReferenceSegmentHitsBox(const int p0[3], const int p1[3], const int lo[3], const int hi[3]) {
    std::int64_t minNum = 0, minDen = 1, maxNum = 1, maxDen = 1;
    for (int i = 0; i < 3; ++i) {
        const std::int64_t d = p1[i] - p0[i];
        if (d == 0) {
            if (p0[i] < lo[i] || p0[i] > hi[i]) return false;
            continue;
        }
        std::int64_t a = lo[i] - p0[i], b = hi[i] - p0[i], den = d;
        if (d < 0) {
            a = p0[i] - hi[i];
            b = p0[i] - lo[i];
            den = -d;
        }
        if (a * minDen > minNum * den) { minNum = a; minDen = den; }
        if (b * maxDen < maxNum * den) { maxNum = b; maxDen = den; }
    }
    return minNum * maxDen <= maxNum * minDen;
}

} // namespace

TEST(Geometry, SegmentAgainstBox) {
    struct Case {
        Vec3 p0, p1;
        bool hit;
    } cases[] = {
        {{-1, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, true},        // ends exactly on a face
        {{-1, 0.5f, 1}, {2, 0.5f, 1}, true},              // lies in the top face
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},   // zero length inside
        {{1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, false},  // zero length outside
        {{-1, 1.5f, 0.5f}, {2, 1.5f, 0.5f}, false},       // passes beside
        {{-1, 0.5f, 0.5f}, {0.5f, 2, 0.5f}, false},       // cuts past the corner
        {{-1, 0, 0.5f}, {1, 2, 0.5f}, true},              // through the corner exactly
        {{-2, 0.5f, 0.5f}, {-0.1f, 0.5f, 0.5f}, false},   // stops short
        {{-1, -1, -1}, {2, 2, 2}, true},
        {{2, 2, 2}, {-1, -1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0.x << "," << c.p0.y << "," << c.p0.z << " -> "
                                        << c.p1.x << "," << c.p1.y << "," << c.p1.z);
        EXPECT_EQ(SegmentHitsBox(c.p0, c.p1, 0, 0, 0, 1, 1, 1), c.hit);
    }

    // Integer segments against an exact reference; touching cases abound.
    const int lo[3] = {-1, 0, -1}, hi[3] = {2, 2, 1};
    KestSeedRandom(7);
    for (int n = 0; n < 4000; ++n) {
        int p0[3], p1[3];
        for (int i = 0; i < 3; ++i) {
            p0[i] = KestRand() % 9 - 4;
            p1[i] = KestRand() % 9 - 4;
        }
        const Vec3 a{float(p0[0]), float(p0[1]), float(p0[2])};
        const Vec3 b{float(p1[0]), float(p1[1]), float(p1[2])};
        ASSERT_EQ(SegmentHitsBox(a, b, -1, 0, -1, 2, 2, 1), ReferenceSegmentHitsBox(p0, p1, lo, hi))
            << p0[0] << "," << p0[1] << "," << p0[2] << " -> " << p1[0] << "," << p1[1] << ","
            << p1[2];
    }
}

TEST(Geometry, SegmentAgainstTriangleFrontFace) {
    const Vec3 A{0, 0, 0}, B{1, 0, 0}, C{0, 1, 0}; // front face looks along +z
    struct Case {
        Vec3 p0, p1;
        float t;
        bool hit;
    } cases[] = {
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, -1}, 0.5f, true},
        {{0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, -1, false},   // from the back
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, 0}, 1, true},      // ends on the triangle
        {{0, 0.5f, 1}, {0, 0.5f, -1}, 0.5f, true},        // through edge AC (u = 0)
        {{0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}, 0.5f, true},  // through edge BC (u + w = det)
        {{2, 2, 1}, {2, 2, -1}, -1, false},               // beside
        {{0.2f, 0.2f, 3}, {0.2f, 0.2f, 2}, 3, false},     // the line hits, the segment not
        {{0, 0, 1}, {1, 0, 1}, -1, false},                // parallel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0.x << "," << c.p0.y << "," << c.p0.z);
        EXPECT_FLOAT_EQ(SegmentTriangleParam(c.p0, c.p1, A, B, C), c.t);
        EXPECT_EQ(SegmentHitsTriangle(c.p0, c.p1, A, B, C), c.hit);
    }
}
