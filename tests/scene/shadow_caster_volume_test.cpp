// The shadow-caster volume: the hull of a light outside the view and the
// view volume, checked on a light before the near face, off a corner, on a
// face's plane, with too few silhouette corners and with a wrap across the
// loop, and on random lights around random views.
#include "scene/light.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

struct Frame {
    Vec3 eye;
    Vec3 forward{0, 1, 0};
    Vec3 up{0, 0, 1};
    Vec3 right{1, 0, 0};
};

// A perspective view volume in the box numbering: bit 0 bottom/top, bit 1
// left/right, bit 2 near/far, planes in face order pointing inward.
CConvexVolume ViewVolume(const Frame& f, float nearD, float farD, float halfW, float halfH) {
    std::vector<Vec3> corners(8);
    for (unsigned k = 0; k < 8; ++k) {
        const float d = (k & 4) ? farD : nearD;
        const float sy = (k & 1) ? 1.0f : -1.0f;
        const float sx = (k & 2) ? 1.0f : -1.0f;
        corners[k] = f.eye + f.forward * d + f.up * (sy * halfH * d) + f.right * (sx * halfW * d);
    }
    FaceList faces;
    CConvexVolume::MakeBoxFaces(faces);
    CConvexVolume v;
    EXPECT_TRUE(v.SetGeometry(corners, faces));
    return v;
}

CConvexVolume StandardView() { return ViewVolume(Frame{}, 1.0f, 10.0f, 0.5f, 0.5f); }

// Every plane keeps the light and the eight view corners inside, within a
// slack that grows with the scene's size.
void ExpectHullContainsAll(const CConvexVolume& hull, const CConvexVolume& view, const Vec3& light,
                           float slack) {
    std::vector<Vec3> points(view.corners.begin(), view.corners.end());
    points.push_back(light);
    for (std::size_t i = 0; i < hull.normals.size(); ++i)
        for (const Vec3& p : points)
            ASSERT_GE(hull.normals[i].Dot(p) + hull.distances[i], -slack) << "plane " << i;
}

// The triangles from the light (faces holding corner 8) walk the silhouette
// once round: each starts where the previous one ended, every step is an
// edge of the box (the corners differ in one index bit), and no corner
// comes twice.
void ExpectSilhouetteLoop(const CConvexVolume& hull, std::size_t viewFaces, std::size_t n) {
    ASSERT_EQ(hull.faces.size(), viewFaces + n);
    std::vector<unsigned> loop;
    for (std::size_t h = viewFaces; h < hull.faces.size(); ++h) {
        const auto& f = hull.faces[h];
        ASSERT_EQ(f.size(), 3u);
        ASSERT_EQ(f[0], 8u);
        EXPECT_EQ(std::popcount(f[1] ^ f[2]), 1) << f[1] << "-" << f[2];
        if (h > viewFaces) {
            EXPECT_EQ(f[1], hull.faces[h - 1][2]);
        }
        loop.push_back(f[1]);
    }
    EXPECT_EQ(hull.faces.back()[2], hull.faces[viewFaces][1]);
    std::sort(loop.begin(), loop.end());
    EXPECT_EQ(std::unique(loop.begin(), loop.end()), loop.end());
}

} // namespace

TEST(ShadowCasterVolume, LightBeforeTheNearFace) {
    const CConvexVolume view = StandardView();
    CLight light;
    light.position = {0.0f, 0.5f, 0.0f}; // between the eye and the near face
    const CConvexVolume hull = light.BuildShadowCasterVolume(view);

    ASSERT_EQ(hull.corners.size(), 9u);
    EXPECT_EQ(hull.corners[8], light.position);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(hull.corners[k], view.corners[k]);
    // Five view faces (all but the near one), then four triangles over the
    // near face's corners.
    ASSERT_EQ(hull.faces.size(), 9u);
    const FaceList viewFaces{{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {4, 5, 7, 6}};
    EXPECT_EQ(FaceList(hull.faces.begin(), hull.faces.begin() + 5), viewFaces);
    ExpectSilhouetteLoop(hull, 5, 4);
    for (std::size_t h = 5; h < 9; ++h) EXPECT_LT(hull.faces[h][1], 4u);
    EXPECT_EQ(hull.normals.size(), 9u);
    ExpectHullContainsAll(hull, view, light.position, 1e-4f);
    // A point beyond the far face is outside; one between light and view is in.
    EXPECT_FALSE(PointInsidePlanes({0, 11, 0}, hull));
    EXPECT_TRUE(PointInsidePlanes({0, 0.8f, 0}, hull));
}

TEST(ShadowCasterVolume, LightOffACornerSeesThreeFaces) {
    const CConvexVolume view = StandardView();
    CLight light;
    light.position = {30.0f, 30.0f, 30.0f}; // beyond the far, top and right faces
    const CConvexVolume hull = light.BuildShadowCasterVolume(view);

    const FaceList viewFaces{{0, 2, 6, 4}, {0, 1, 5, 4}, {0, 1, 3, 2}};
    ASSERT_EQ(hull.faces.size(), 9u);
    EXPECT_EQ(FaceList(hull.faces.begin(), hull.faces.begin() + 3), viewFaces);
    ExpectSilhouetteLoop(hull, 3, 6);
    ExpectHullContainsAll(hull, view, light.position, 1e-3f);
    // Corner 7 (far, top, right) faces the light and is no silhouette corner.
    for (std::size_t h = 3; h < 9; ++h) EXPECT_NE(hull.faces[h][1], 7u);
}

TEST(ShadowCasterVolume, LightOnAFacePlaneDoesNotSeeThatFace) {
    // The eye lies on the four side planes: it sees only the near face.
    const CConvexVolume view = StandardView();
    CLight light;
    light.position = {0.0f, 0.0f, 0.0f};
    const CConvexVolume hull = light.BuildShadowCasterVolume(view);
    ASSERT_EQ(hull.faces.size(), 9u);
    ExpectSilhouetteLoop(hull, 5, 4);

    // On the far face's plane, beside the view: sees only the right face.
    light.position = {20.0f, 10.0f, 0.0f};
    const CConvexVolume side = light.BuildShadowCasterVolume(view);
    ASSERT_EQ(side.faces.size(), 9u);
    EXPECT_EQ(side.faces[4], (std::vector<unsigned>{4, 5, 7, 6})); // the far face kept
    ExpectSilhouetteLoop(side, 5, 4);
}

TEST(ShadowCasterVolume, FewerThanThreeSilhouetteCornersGiveNoPlanes) {
    // A light inside the view sees no face: no silhouette, and a volume
    // without planes lets every caster through instead of refusing them.
    const CConvexVolume view = StandardView();
    CLight light;
    light.position = {0.0f, 5.0f, 0.0f};
    const CConvexVolume hull = light.BuildShadowCasterVolume(view);
    EXPECT_TRUE(hull.normals.empty());
    EXPECT_TRUE(hull.faces.empty());
    EXPECT_TRUE(BoxIntersectsPlanes({100, 100, 100}, {101, 101, 101}, hull));

    // Not a box: nothing to build from.
    CConvexVolume broken;
    broken.corners.resize(3);
    EXPECT_TRUE(light.BuildShadowCasterVolume(broken).normals.empty());
}

TEST(ShadowCasterVolume, WrapThatCutsAcrossTheLoopIsWalkedAlongTheEdges) {
    // From this light the corners flattened into the reference plane are
    // not in convex position, and wrapping them jumps across the loop.
    const std::vector<Vec3> corners{
        {38.4487f, -13.3181839f, -45.5910263f},   {39.6623001f, -13.044302f, -46.0878448f},
        {39.2049103f, -14.1352596f, -44.1942291f}, {40.4185104f, -13.8613777f, -44.6910477f},
        {15.9059515f, -26.7762985f, -67.1426239f}, {44.6238747f, -20.2953033f, -78.899025f},
        {33.8004723f, -46.1111298f, -34.0895996f}, {62.5183983f, -39.6301346f, -45.8460007f}};
    FaceList faces;
    CConvexVolume::MakeBoxFaces(faces);
    CConvexVolume view;
    ASSERT_TRUE(view.SetGeometry(corners, faces));
    CLight light;
    light.position = {8.58638954f, -45.2515411f, -44.8091888f};
    const CConvexVolume hull = light.BuildShadowCasterVolume(view);
    ExpectSilhouetteLoop(hull, 4, 6);
    ExpectHullContainsAll(hull, view, light.position, 1e-3f);
}

TEST(ShadowCasterVolume, RandomLightsAroundRandomViews) {
    std::mt19937 rng(20240522u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto randomUnit = [&] {
        Vec3 v{unit(rng), unit(rng), unit(rng)};
        v.Normalize();
        return v;
    };
    int built = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Frame f;
        f.eye = Vec3{unit(rng), unit(rng), unit(rng)} * 50.0f;
        f.forward = randomUnit();
        f.right = f.forward.Cross(randomUnit());
        f.right.Normalize();
        f.up = f.right.Cross(f.forward);
        const float farD = 20.0f + 180.0f * (unit(rng) + 1.0f) * 0.5f;
        const float halfW = 0.3f + 0.7f * (unit(rng) + 1.0f) * 0.5f;
        const CConvexVolume view = ViewVolume(f, 1.0f, farD, halfW, halfW * 0.75f);

        CLight light;
        light.position = f.eye + randomUnit() * (farD * 2.0f * (unit(rng) + 1.0f));
        if (PointInsidePlanes(light.position, view)) continue;
        const CConvexVolume hull = light.BuildShadowCasterVolume(view);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        std::size_t viewFaces = 0;
        for (const auto& face : hull.faces) viewFaces += face.size() == 4 ? 1 : 0;
        const std::size_t n = hull.faces.size() - viewFaces;
        ASSERT_TRUE(n == 4 || n == 6) << n;
        ExpectSilhouetteLoop(hull, viewFaces, n);
        ExpectHullContainsAll(hull, view, light.position, farD * 1e-4f);
        ++built;
    }
    EXPECT_GT(built, 300);
}
