// The pushable's model ray test and its per-frame squash, pull and release
// of a small model instance, with a fake owner and puller.
#include "scene/pushable.h"

#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using meshfx::FakePushable;
using meshfx::PlacedInstance;

class PushableTest : public ::testing::Test {
protected:
    void Load(const meshfx::Mesh& mesh) {
        std::ostringstream out;
        ASSERT_TRUE(WriteDamFile(out, meshfx::ModelOf(mesh)));
        std::istringstream in(out.str());
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&p.instance));
        own = p.instance.vertices.positions;
    }
    void SetUp() override { Load(meshfx::Cube()); }

    // One frame of an owner's update: prepare, animate, deform.
    void Frame(float dt = 0.1f) {
        p.PrepareDeform(dt);
        p.instance.Update(dt);
        p.Deform(dt);
    }
    const std::vector<Vec3>& Shown() const { return p.instance.vertices.positions; }

    CModelDesc desc;
    FakePushable p;
    std::vector<Vec3> own; // the cube's corners, (±1, ±1, ±1)
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectSameShape(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ExpectNear(a[i], b[i]);
}

float Length(const Vec3& v) { return std::sqrt(v.Dot(v)); }

} // namespace

TEST_F(PushableTest, AnIdleObjectIsNeverTouched) {
    p.instance.warmupFrames = -1;
    p.instance.worldBoxDirty = false;
    Frame();
    EXPECT_EQ(Shown(), own);
    EXPECT_EQ(p.instance.warmupFrames, -1);
    EXPECT_FALSE(p.instance.worldBoxDirty);
    EXPECT_TRUE(p.storedVertices.positions.empty());

    // A puller that has let go and no pull amount leaves it idle too.
    CPuller puller;
    puller.released = true;
    puller.Add(&p.link);
    Frame();
    EXPECT_EQ(Shown(), own);
    EXPECT_EQ(p.instance.warmupFrames, -1);
}

TEST_F(PushableTest, FullSquashFlattensAndBulgesTowardTheSphere) {
    p.squashAmount = 1.0f;
    Frame();
    // Every corner is √3 from the box centre, the farthest: it moves out by
    // half its gap to 1.05 √3, then every z becomes 0.45.
    for (std::size_t i = 0; i < own.size(); ++i) {
        ExpectNear(Shown()[i], {own[i].x * 1.025f, own[i].y * 1.025f, 0.45f});
    }
    EXPECT_EQ(p.storedVertices.positions, own); // this frame's undeformed ones
    EXPECT_EQ(p.instance.warmupFrames, 2);
    EXPECT_FLOAT_EQ(p.instance.worldMax.z, 0.45f); // the box brought up to date

    // Next frame the instance gets its own vertices back before animating.
    p.PrepareDeform(0.1f);
    EXPECT_EQ(Shown(), own);
    EXPECT_FLOAT_EQ(p.storedVertices.positions[0].z, 0.45f);
}

TEST_F(PushableTest, PartialSquashBlendsFromTheLastShownShape) {
    p.squashAmount = 0.5f;
    Frame();
    // First frame: blended half way from the undeformed corner (−1, −1, −1)
    // to the squashed one (−1.0125, −1.0125, −0.28125).
    ExpectNear(Shown()[0], {-1.00625f, -1.00625f, -0.640625f});
    Frame();
    // Then from that shape, again half way.
    ExpectNear(Shown()[0], {-1.009375f, -1.009375f, -0.4609375f});
}

TEST_F(PushableTest, PullDrawsTheNearestVertexTowardThePointAndTracksIt) {
    p.instance.offset = {10, 0, 0};
    CPuller puller;
    puller.Add(&p.link);
    puller.pullPoint = {13, 2, 2}; // (3, 2, 2) in the model's frame, beyond corner 7
    p.trackedVertex = 7;
    p.radius = 100.0f; // every corner within reach: the farthest one stays
    Frame();
    // Corner 7 goes half way towards the point, then a tenth of that shows.
    ExpectNear(Shown()[7], own[7] + (Vec3{3, 2, 2} - own[7]) * 0.05f);
    ExpectNear(Shown()[0], own[0]);
    ExpectNear(puller.trackedPoint, Shown()[7] + Vec3{10, 0, 0});
    EXPECT_EQ(&p.link, puller[0]);
    EXPECT_EQ(p.Puller(), &puller);

    // Over more frames the shape creeps toward the point.
    float gap = Length(Vec3{3, 2, 2} - Shown()[7]);
    for (int i = 0; i < 5; ++i) {
        Frame();
        const float next = Length(Vec3{3, 2, 2} - Shown()[7]);
        EXPECT_LT(next, gap);
        gap = next;
    }
}

TEST_F(PushableTest, PullReachesTwiceTheRadiusBeyondTheNearestVertex) {
    CPuller puller;
    puller.Add(&p.link);
    puller.pullPoint = {3, 3, 3};
    p.radius = 1.0f; // nearest √12, reach √12 + 2: corners 3, 5, 6 (√24) move a little, 0 (√48) not
    Frame();
    const float w = 1.0f - (std::sqrt(24.0f) - std::sqrt(12.0f)) / 2.0f;
    ExpectNear(Shown()[3], own[3] + (Vec3{3, 3, 3} - own[3]) * (0.1f * 0.5f * w * w));
    for (const std::size_t far : {0u, 1u, 2u, 4u}) ExpectNear(Shown()[far], own[far]);
}

TEST_F(PushableTest, NoVertexMovesWhenAllAreEquallyFarAndABadTrackedIndexIsNotRead) {
    CPuller puller;
    puller.Add(&p.link);
    puller.pullPoint = {0, 0, 0}; // the centre: every corner √3 away
    puller.trackedPoint = {7, 7, 7};
    p.trackedVertex = 8;
    Frame();
    ExpectSameShape(Shown(), own);
    EXPECT_EQ(puller.trackedPoint, (Vec3{7, 7, 7}));
    p.trackedVertex = -1;
    Frame();
    EXPECT_EQ(puller.trackedPoint, (Vec3{7, 7, 7}));
}

TEST_F(PushableTest, ReleaseEasesBackAndEndsWithTheModelsOwnVertices) {
    CPuller puller;
    puller.Add(&p.link);
    puller.pullPoint = {3, 2, 2};
    p.radius = 100.0f;
    p.pullAmount = 1.0f;
    for (int i = 0; i < 3; ++i) Frame();
    const Vec3 pulled = Shown()[7];

    puller.released = true;
    Frame(0.1f); // a = 0.75: blended from the own shape toward the last shown by √0.75
    ExpectNear(Shown()[7], own[7] + (pulled - own[7]) * std::sqrt(0.75f));
    for (int i = 0; i < 2; ++i) {
        Frame(0.1f);
        EXPECT_NE(Shown()[7], own[7]);
    }
    Frame(0.1f); // a = 0 after 0.4 s: over
    EXPECT_EQ(Shown(), own);
    EXPECT_TRUE(p.storedVertices.positions.empty());
    EXPECT_LE(p.pullAmount, 0.0f);

    p.instance.warmupFrames = -1;
    Frame(); // idle again
    EXPECT_EQ(Shown(), own);
    EXPECT_EQ(p.instance.warmupFrames, -1);
}

TEST_F(PushableTest, ListsOfDifferentLengthAreNeverSwappedOrAssigned) {
    p.squashAmount = 1.0f;
    p.storedVertices.positions.resize(3);
    p.storedVertices.normals.resize(3);
    p.PrepareDeform(0.1f);
    EXPECT_EQ(Shown(), own);                     // kept its own
    EXPECT_EQ(p.storedVertices.positions, own);  // the stored list is its copy
}

TEST_F(PushableTest, SegmentHitModelMeasuresAlongTheRayInItsUnits) {
    p.instance.offset = {10, 0, 0};
    // The cube spans x 9 to 11; the ray from the origin meets the side it
    // comes from (the game winds faces clockwise seen from outside).
    EXPECT_NEAR(p.SegmentHitModel({0, 0, 0}, {1, 0, 0}), 9.0f, 1e-3f);
    EXPECT_NEAR(p.SegmentHitModel({0, 0, 0}, {2, 0, 0}), 4.5f, 1e-3f);
    EXPECT_EQ(p.SegmentHitModel({0, 5, 0}, {1, 0, 0}), -1.0f);  // beside the box
    EXPECT_EQ(p.SegmentHitModel({0, 0, 0}, {-1, 0, 0}), -1.0f); // away from it
}

TEST_F(PushableTest, SegmentThroughTheBoxCanMissTheTriangles) {
    CModelDesc tetra;
    FakePushable t;
    std::ostringstream out;
    ASSERT_TRUE(WriteDamFile(out, meshfx::ModelOf(meshfx::Tetrahedron())));
    std::istringstream in(out.str());
    ASSERT_TRUE(tetra.Read(in));
    ASSERT_TRUE(tetra.Attach(&t.instance));
    EXPECT_EQ(t.SegmentHitModel({-5, 0.9f, 0.9f}, {1, 0, 0}), -1.0f); // inside the box, outside the tetrahedron
    EXPECT_GT(t.SegmentHitModel({-5, 0.2f, 0.2f}, {1, 0, 0}), 0.0f);
}
