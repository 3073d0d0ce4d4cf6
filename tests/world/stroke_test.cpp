// The drawn stroke: points resampled at spell_add_point_dist along the brush
// path with the rest carried, its duration, and the spacing it falls back to.
#include "world/stroke.h"

#include "platform/msgbox.h"
#include "script/global_var.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class StrokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageBoxJournal();
        SetSpacing(0.5f);
    }
    void TearDown() override { GlobalVars().Remove("spell_add_point_dist"); }
    static void SetSpacing(float d) {
        AddGlobalVar("spell_add_point_dist", GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar("spell_add_point_dist", GVT_FLOAT)) = d;
    }
};

TEST_F(StrokeTest, TheFirstPointComesAtOnceJustOffTheBrushAndResetsTheDuration) {
    CShape stroke;
    stroke.duration = 9.0f;
    EXPECT_EQ(stroke.AddPoint(2.0f, 3.0f), 1);
    ASSERT_EQ(stroke.points.size(), 1u);
    EXPECT_FLOAT_EQ(stroke.points[0].x, 2.0f);
    EXPECT_NEAR(stroke.points[0].y, 3.0f - 0.0001f * 0.5f, 1e-6f);
    EXPECT_EQ(stroke.duration, 0.0f);
    EXPECT_NEAR(stroke.carried, 0.0001f * 0.5f, 1e-6f);
}

TEST_F(StrokeTest, MovesEmitPointsEveryDistanceAndCarryTheRest) {
    // From a carried 0.25 d, one straight move of 3.5 d: points at 0.75 d,
    // 1.75 d and 2.75 d along it, 0.75 d carried. d = 0.5.
    CShape stroke;
    stroke.AddPoint(0.0f, 0.0f);
    stroke.carried = 0.125f;
    stroke.lastPosition = {0.0f, 0.0f};
    EXPECT_EQ(stroke.AddPoint(1.75f, 0.0f), 3);
    ASSERT_EQ(stroke.points.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(stroke.points[static_cast<std::size_t>(i) + 1].x, 0.375f + 0.5f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(stroke.points[static_cast<std::size_t>(i) + 1].y, 0.0f);
    }
    EXPECT_NEAR(stroke.carried, 0.375f, 1e-5f);
    EXPECT_FLOAT_EQ(stroke.lastPosition.x, 1.75f);

    // A move that brings the carried length to exactly d emits nothing; a
    // zero move neither, and carries nothing more.
    EXPECT_EQ(stroke.AddPoint(1.875f, 0.0f), 0);
    EXPECT_EQ(stroke.AddPoint(1.875f, 0.0f), 0);
    EXPECT_NEAR(stroke.carried, 0.5f, 1e-5f);
    EXPECT_EQ(stroke.AddPoint(1.876f, 0.0f), 1);
}

TEST_F(StrokeTest, TimeCountsOnlyWhileThereArePointsAndClearingStartsANewStroke) {
    CShape stroke;
    stroke.AddTime(1.0f);
    EXPECT_EQ(stroke.duration, 0.0f);
    stroke.AddPoint(0.0f, 0.0f);
    stroke.AddTime(0.25f);
    stroke.AddTime(0.5f);
    EXPECT_FLOAT_EQ(stroke.duration, 0.75f);
    stroke.AddPoint(5.0f, 0.0f);
    stroke.ClearPoints();
    EXPECT_TRUE(stroke.points.empty());
    EXPECT_EQ(stroke.AddPoint(9.0f, 9.0f), 1); // a new first point, not the path from (5, 0)
    EXPECT_EQ(stroke.duration, 0.0f);
}

TEST_F(StrokeTest, ASpacingMissingOrNotAboveZeroIsHalfAUnit) {
    for (const float bad : {0.0f, -1.0f, std::nanf("")}) {
        SetSpacing(bad);
        CShape stroke;
        stroke.AddPoint(0.0f, 0.0f);
        EXPECT_EQ(stroke.AddPoint(0.0f, 1.0f), 2) << bad;
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
    // Missing: reported once for the run, however many frames paint.
    GlobalVars().Remove("spell_add_point_dist");
    CShape stroke;
    stroke.AddPoint(0.0f, 0.0f);
    for (int frame = 1; frame <= 4; ++frame) EXPECT_EQ(stroke.AddPoint(0.0f, 0.5f * static_cast<float>(frame)), 1);
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

TEST_F(StrokeTest, AStrokeLeavesTheWorldsListWhenItGoes) {
    CStrokeList list;
    {
        CShape stroke;
        EXPECT_TRUE(list.Add(&stroke));
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
