#include "scene/model_instance.h"

#include "scene/model_desc.h"
#include "tests/scene/model_fixtures.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using modelfx::Bytes;
using modelfx::Tetra;

namespace {

class ModelAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { Load(Tetra()); }

    void Load(const DamFile& f) {
        std::istringstream in(Bytes(f));
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&instance));
    }

    // One update of an instance that is drawn every frame.
    void Step(float dt) {
        instance.animateFrames = 2;
        instance.Update(dt);
    }

    // Corner 0 sits at x = 10 × (the frame number the blend stands at), and
    // every normal's z at that frame number + 1.
    float FrameX() const { return instance.vertices.positions[0].x; }

    CModelDesc desc;
    CModelInstance instance;
};

} // namespace

TEST_F(ModelAnimationTest, OneAnimationShowsItsKeyFramesInterpolated) {
    ASSERT_TRUE(instance.SetAnimationWeight(0, 1.0f, 0.0f));
    Step(0.125f); // a quarter of key 0 (0.5 s)
    EXPECT_FLOAT_EQ(FrameX(), 2.5f);
    EXPECT_FLOAT_EQ(instance.vertices.positions[1].x, 3.5f);
    EXPECT_FLOAT_EQ(instance.vertices.normals[0].z, 1.25f); // not renormalised
    // Both frames show skin 0: one merged layer.
    EXPECT_EQ(instance.layers, (std::vector<CModelLayer>{{0, 1.0f}}));
    Step(0.5f); // key 1, a quarter of the way back to key 0
    EXPECT_FLOAT_EQ(FrameX(), 7.5f);
    EXPECT_FLOAT_EQ(instance.GetAnimationTime(0, true), 0.625f);
    EXPECT_FLOAT_EQ(instance.GetAnimationTime(0, false), 0.625f);
    EXPECT_EQ(instance.warmupFrames, 2);
    EXPECT_FALSE(instance.localBoundsDirty); // the world box was brought up to date
    EXPECT_FLOAT_EQ(instance.localMin.x, 7.5f);
    EXPECT_FLOAT_EQ(instance.localMax.x, 8.5f);
}

TEST_F(ModelAnimationTest, AFadingInAnimationSharesTheBlendByWeight) {
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    instance.SetAnimationWeight(1, 1.0f, 0.5f);
    EXPECT_EQ(instance.animationStates[1].fadeRate, 2.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(instance.animationStates[1].weight, 0.5f);
    // "walk" stands half way from frame 0 to 1 (x 5), "wave" a quarter of
    // the way from frame 2 to 3 (x 22.5); they weigh two thirds and one third.
    EXPECT_NEAR(FrameX(), 5.0f * 2 / 3 + 22.5f / 3, 1e-4f);
    ASSERT_EQ(instance.layers.size(), 2u);
    EXPECT_EQ(instance.layers[0].skin, 0);
    EXPECT_NEAR(instance.layers[0].weight, 2.0f / 3, 1e-6f);
    EXPECT_EQ(instance.layers[1].skin, 1);
    EXPECT_NEAR(instance.layers[1].weight, 1.0f / 3, 1e-6f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(instance.animationStates[1].weight, 1.0f); // stops at the target
}

TEST_F(ModelAnimationTest, StoppingFadesOutOrEndsAtOnce) {
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    instance.SetAnimationWeight(1, 1.0f, 0.0f);
    instance.SetAnimationWeight(0, 0.0f, 0.5f);
    Step(0.25f);
    EXPECT_EQ(instance.activeAnimations, (std::vector<std::int32_t>{0, 1}));
    EXPECT_FLOAT_EQ(instance.animationStates[0].weight, 0.5f);
    Step(0.25f);
    EXPECT_EQ(instance.activeAnimations, (std::vector<std::int32_t>{1}));
    // Only "wave" counts now: frames 2 and 3, skin 1.
    EXPECT_EQ(instance.layers.front().skin, 1);
    EXPECT_FLOAT_EQ(instance.layers.front().weight, 1.0f);

    instance.SetAnimationWeight(1, -3.0f, 0.0f); // below 0 counts as 0
    EXPECT_TRUE(instance.activeAnimations.empty());
    EXPECT_EQ(instance.animationStates[1].weight, 0.0f);
    const CVertexList before = instance.vertices;
    Step(0.25f); // nothing plays: nothing changes
    EXPECT_EQ(instance.vertices.positions, before.positions);

    // A restart continues where the animation was.
    const float position = instance.animationStates[1].position;
    instance.SetAnimationWeight(1, 1.0f, 0.0f);
    EXPECT_EQ(instance.animationStates[1].position, position);
}

TEST_F(ModelAnimationTest, PositionsWrapBothWaysAndTheKeySearchStopsAtTheLastKey) {
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    instance.SetAnimationSpeed(0, 2.0f);
    instance.SetAnimationTime(0, 0.9f, true);
    Step(0.1f);
    EXPECT_NEAR(instance.animationStates[0].position, 0.1f, 1e-6f);
    EXPECT_NEAR(FrameX(), 2.0f, 1e-4f);

    // A negative speed plays backwards: 0.1 - 0.3 wraps to 0.8, 0.3 s into
    // key 1, on the way from frame 1 back to frame 0.
    instance.SetAnimationSpeed(0, -1.0f);
    Step(0.3f);
    EXPECT_NEAR(instance.animationStates[0].position, 0.8f, 1e-6f);
    EXPECT_NEAR(FrameX(), 4.0f, 1e-4f);
    // However long it plays, the model stays between its frames.
    for (const float speed : {-1.0f, -7.3f, -1.0e30f}) {
        instance.SetAnimationSpeed(0, speed);
        for (int i = 0; i < 50; ++i) {
            Step(0.37f);
            ASSERT_GE(instance.animationStates[0].position, 0.0f) << speed;
            ASSERT_LT(instance.animationStates[0].position, 1.0f) << speed;
            ASSERT_GE(FrameX(), -1e-4f) << speed;
            ASSERT_LE(FrameX(), 10.0f + 1e-4f) << speed;
        }
    }

    // Durations adding up to less than the length: the last key holds, at
    // its end, which is key 0's frame.
    DamFile f = Tetra();
    f.animations[0].length = 3.0f;
    Load(f);
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    ASSERT_TRUE(instance.SetAnimationTime(0, 0.25f, false));
    Step(0.0f);
    EXPECT_FLOAT_EQ(FrameX(), 5.0f);
    ASSERT_TRUE(instance.SetAnimationTime(0, 2.5f, false));
    Step(0.0f);
    EXPECT_FLOAT_EQ(FrameX(), 0.0f);
}

TEST_F(ModelAnimationTest, TimesAreCheckedClampedAndInSeconds) {
    EXPECT_TRUE(instance.SetAnimationTime(1, 3.0f, false));
    EXPECT_EQ(instance.animationStates[1].position, 1.0f);
    EXPECT_EQ(instance.GetAnimationTime(1, false), 2.0f);
    EXPECT_TRUE(instance.SetAnimationTime(1, 0.5f, false));
    EXPECT_EQ(instance.GetAnimationTime(1, true), 0.25f);
    EXPECT_TRUE(instance.SetAnimationTime(1, -2.0f, true));
    EXPECT_EQ(instance.GetAnimationTime(1, true), 0.0f);
    for (const std::int32_t bad : {-1, 2}) {
        EXPECT_FALSE(instance.SetAnimationTime(bad, 0.0f, true));
        EXPECT_EQ(instance.GetAnimationTime(bad, true), -1.0f);
        EXPECT_FALSE(instance.SetAnimationWeight(bad, 1.0f, 0.0f));
        EXPECT_FALSE(instance.SetAnimationSpeed(bad, 1.0f));
    }
    EXPECT_EQ(instance.FindAnimation("wave"), 1);
    EXPECT_EQ(instance.FindAnimation("Wave"), -1);
    EXPECT_FALSE(instance.SetAnimationByName("run", 1.0f, 0.0f));
    EXPECT_TRUE(instance.SetAnimationByName("wave", 1.0f, 0.0f));
    EXPECT_EQ(instance.activeAnimations, std::vector<std::int32_t>{1});
    // The state value goes only to an active animation.
    EXPECT_TRUE(instance.SetAnimationState(1, 7));
    EXPECT_EQ(instance.animationStates[1].value, 7);
    for (const std::int32_t bad : {-1, 0, 2}) EXPECT_FALSE(instance.SetAnimationState(bad, 3));
    EXPECT_EQ(instance.animationStates[0].value, 0);

    CModelInstance loose;
    EXPECT_EQ(loose.GetAnimationTime(0, true), -1.0f);
    EXPECT_FALSE(loose.SetAnimationTime(0, 0.0f, true));
    EXPECT_EQ(loose.FindAnimation("walk"), -1);
    loose.Update(0.1f); // nothing attached: nothing to animate
}

TEST_F(ModelAnimationTest, OnlyInstancesDrawnWithinTwoUpdatesAnimate) {
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    instance.animateFrames = 2; // as a draw leaves it
    instance.Update(0.1f);
    instance.Update(0.1f);
    EXPECT_EQ(instance.animateFrames, 0);
    EXPECT_NEAR(instance.animationStates[0].position, 0.2f, 1e-6f);
    const std::vector<Vec3> still = instance.vertices.positions;
    instance.Update(0.1f);
    instance.Update(0.1f);
    EXPECT_EQ(instance.vertices.positions, still);
    // Drawn again, it resumes from where it stopped.
    Step(0.1f);
    EXPECT_NEAR(instance.animationStates[0].position, 0.3f, 1e-6f);
    EXPECT_NEAR(FrameX(), 6.0f, 1e-4f);
}

TEST_F(ModelAnimationTest, NegligibleFramesAreSkippedAndTheScaleApplies) {
    instance.scale = 2.0f;
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    Step(0.0f); // exactly on key 0: frame 1 weighs nothing
    EXPECT_EQ(instance.layers, (std::vector<CModelLayer>{{0, 1.0f}}));
    EXPECT_FLOAT_EQ(instance.vertices.positions[1].x, 2.0f);

    // The second animation exactly on its key: its frame B is left out.
    instance.SetAnimationWeight(1, 1.0f, 0.0f);
    Step(0.0f);
    ASSERT_EQ(instance.layers.size(), 2u);
    EXPECT_EQ(instance.layers[1], (CModelLayer{1, 0.5f}));
    EXPECT_FLOAT_EQ(FrameX(), (0.0f * 0.5f + 20.0f * 0.5f) * 2.0f);
}

TEST_F(ModelAnimationTest, SegmentTestsFaceOppositeWays) {
    CModelDesc crate;
    std::ifstream in(SourcePath("Data/models/crate.dam"), std::ios::binary);
    ASSERT_TRUE(crate.Read(in));
    CModelInstance box;
    ASSERT_TRUE(crate.Attach(&box));
    // Towards the box from -y: the near face turns its back to the start.
    const Vec3 start{0.0f, -3.0f, 0.5f};
    EXPECT_NEAR(box.SegmentDistance(start, {0.0f, 6.0f, 0.0f}), 2.5f / 6.0f, 1e-5f);
    EXPECT_NEAR(box.SegmentDistance(start, {0.0f, 2.0f, 0.0f}), 1.25f, 1e-5f); // the line, not the segment
    const Vec3 through{0.0f, 3.0f, 0.5f}, shortOf{0.0f, -1.0f, 0.5f};
    EXPECT_TRUE(box.HitSegment(&start, &through)); // meets the far face's front
    EXPECT_FALSE(box.HitSegment(&start, &shortOf));
    const Vec3 besideStart{5.0f, -3.0f, 0.5f}, besideEnd{5.0f, 3.0f, 0.5f};
    EXPECT_FALSE(box.HitSegment(&besideStart, &besideEnd));
    EXPECT_EQ(box.SegmentDistance(besideStart, {0.0f, 6.0f, 0.0f}), -1.0f);

    CModelInstance loose;
    EXPECT_FALSE(loose.HitSegment(&start, &through));
    EXPECT_EQ(loose.SegmentDistance(start, {0.0f, 6.0f, 0.0f}), -1.0f);
    Vec3 min{7, 7, 7}, max{8, 8, 8};
    loose.ComputeLocalBounds(&min, &max);
    EXPECT_EQ(min, Vec3(7, 7, 7)); // untouched without a description
}
