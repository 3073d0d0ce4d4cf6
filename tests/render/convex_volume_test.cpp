#include "render/convex_volume.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The unit cube [0, 2]^3 in the box numbering (bit 0 x, bit 1 y, bit 2 z).
std::vector<Vec3> CubeCorners() {
    std::vector<Vec3> c(8);
    for (unsigned k = 0; k < 8; ++k)
        c[k] = {(k & 1) ? 2.0f : 0.0f, (k & 2) ? 2.0f : 0.0f, (k & 4) ? 2.0f : 0.0f};
    return c;
}

void ExpectInside(const CConvexVolume& v, const Vec3& p, float slack = 1e-4f) {
    for (std::size_t i = 0; i < v.normals.size(); ++i)
        EXPECT_GE(v.normals[i].Dot(p) + v.distances[i], -slack) << "plane " << i;
}

} // namespace

TEST(ConvexVolume, BoxFacesInTheirFixedOrder) {
    FaceList faces{{9, 9, 9}};
    CConvexVolume::MakeBoxFaces(faces);
    const FaceList expected{{0, 4, 6, 2}, {1, 5, 7, 3}, {0, 4, 5, 1},
                            {2, 6, 7, 3}, {2, 0, 1, 3}, {6, 4, 5, 7}};
    EXPECT_EQ(faces, expected);
}

TEST(ConvexVolume, PlanesPointInwardWhateverTheWinding) {
    FaceList faces;
    CConvexVolume::MakeBoxFaces(faces);
    // Every other face wound the other way round.
    for (std::size_t i = 0; i < faces.size(); i += 2) std::reverse(faces[i].begin(), faces[i].end());

    CConvexVolume v;
    ASSERT_TRUE(v.SetGeometry(CubeCorners(), faces));
    ASSERT_EQ(v.normals.size(), 6u);
    // Face 2k is the side where bit k is clear: its normal points up axis k.
    const Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(v.normals[2 * k].NearlyEquals(axis[k])) << k;
        EXPECT_TRUE(v.normals[2 * k + 1].NearlyEquals(-axis[k])) << k;
        EXPECT_FLOAT_EQ(v.distances[2 * k], 0.0f);
        EXPECT_FLOAT_EQ(v.distances[2 * k + 1], 2.0f);
    }
    EXPECT_TRUE(PointInsidePlanes({1, 1, 1}, v));
    EXPECT_FALSE(PointInsidePlanes({1, 1, 2.5f}, v));
}

TEST(ConvexVolume, ShortFaceStopsTheBuildKeepingEarlierPlanes) {
    FaceList faces;
    CConvexVolume::MakeBoxFaces(faces);
    faces[3] = {2, 6};
    CConvexVolume v;
    EXPECT_FALSE(v.SetGeometry(CubeCorners(), faces));
    EXPECT_EQ(v.normals.size(), 3u);
    EXPECT_EQ(v.distances.size(), 3u);
    EXPECT_EQ(v.faces.size(), 6u); // the lists are taken whole

    // A corner index past the list fails the same way instead of reading
    // beyond it; a new build empties the old planes first.
    faces[3] = {2, 6, 8};
    EXPECT_FALSE(v.SetGeometry(CubeCorners(), faces));
    EXPECT_EQ(v.normals.size(), 3u);
}

TEST(ConvexVolume, RebuildFromItsOwnLists) {
    FaceList faces;
    CConvexVolume::MakeBoxFaces(faces);
    CConvexVolume v;
    ASSERT_TRUE(v.SetGeometry(CubeCorners(), faces));
    v.corners[1].x = 4.0f; // stretch one corner, then rebuild in place
    ASSERT_TRUE(v.SetGeometry(v.corners, v.faces));
    EXPECT_EQ(v.corners.size(), 8u);
    EXPECT_EQ(v.normals.size(), 6u);
}

TEST(ConvexVolume, BoundsAroundTheCorners) {
    CConvexVolume v;
    Vec3 min{7, 7, 7}, max{8, 8, 8};
    v.GetBounds(min, max); // no corners: untouched
    EXPECT_EQ(min, (Vec3{7, 7, 7}));
    EXPECT_EQ(max, (Vec3{8, 8, 8}));

    v.corners = {{1, -2, 3}, {-4, 5, 0}, {2, 0, -6}, {0, 9, 1}};
    v.GetBounds(min, max);
    EXPECT_EQ(min, (Vec3{-4, -2, -6}));
    EXPECT_EQ(max, (Vec3{2, 9, 3}));
}

TEST(ConvexVolume, FrustumFromApexKeepsTheBoxNumbering) {
    const Vec3 apex{0, 0, 10};
    const Vec3 f0{2, 2, 0}, f1{-2, 2, 0}, f2{-2, -2, 0}, f3{2, -2, 0};
    CConvexVolume v;
    v.SetFrustumFromApex(apex, 1.0f, f0, f1, f2, f3);
    ASSERT_EQ(v.corners.size(), 8u);
    EXPECT_EQ(v.corners[4], f0);
    EXPECT_EQ(v.corners[5], f1);
    EXPECT_EQ(v.corners[7], f2);
    EXPECT_EQ(v.corners[6], f3);
    for (int k = 0; k < 4; ++k) {
        const Vec3 d = v.corners[k] - apex;
        EXPECT_NEAR(d.Dot(d), 1.0f, 1e-5f) << k; // at the near distance
        Vec3 towards = v.corners[k + 4] - apex;
        towards.Normalize();
        EXPECT_TRUE((apex + towards).NearlyEquals(v.corners[k])) << k;
    }
    ASSERT_EQ(v.normals.size(), 6u);
    for (const Vec3& c : v.corners) ExpectInside(v, c);
    ExpectInside(v, {0, 0, 5});
    EXPECT_FALSE(PointInsidePlanes({0, 0, 9.5f}, v)); // between apex and near face
    EXPECT_FALSE(PointInsidePlanes({3, 0, 1}, v));
}
