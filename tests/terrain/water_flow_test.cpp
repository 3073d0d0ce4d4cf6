// The water flow on small grids worked out by hand: the timer's one step a
// frame, the first steps of a column spreading, water kept and never
// crossing the edge, far dry cells left alone, the 9700 ceiling, and the
// refill of an overdrawn cell from donors picked by the seeded random source.
#include "tests/terrain/terrain_fixture.h"

#include <cmath>
#include <numeric>

namespace {

using Access = CTerrainTestAccess;

constexpr float kDt = 0.025f;
constexpr float kK = 0.03981f;
constexpr float kDamp = 0.9625f;

float TotalWater(const CTerrain& t) {
    const std::vector<float>& d = t.WaterDepthLayer();
    return std::accumulate(d.begin(), d.end(), 0.0f);
}

} // namespace

TEST_F(TerrainTest, UpdateStepsTheFlowOnceAFrameAndCountsFrames) {
    CTerrain& t = MakeTerrain(3, 1);
    Access::SetWater(t, 1, 0, 100.0f);
    const auto steps = [&t] { return t.ActiveLayer()[0]; }; // the side turns active at the first step

    t.Update(0.01f); // the first update only counts down
    EXPECT_FLOAT_EQ(t.FlowTimer(), -0.01f);
    EXPECT_EQ(steps(), 0);
    t.Update(0.5f); // steps, and does not count this frame's time
    EXPECT_EQ(steps(), 1);
    EXPECT_FLOAT_EQ(t.FlowTimer(), 0.015f);
    t.Update(0.5f);
    EXPECT_FLOAT_EQ(t.FlowTimer(), -0.485f);
    t.Update(0.5f); // one step however long the frame
    EXPECT_FLOAT_EQ(t.FlowTimer(), -0.46f);
    EXPECT_EQ(t.EditCounter(), 4);
}

TEST_F(TerrainTest, AColumnSpreadsToItsNeighboursAsWorkedOutByHand) {
    CTerrain& t = MakeTerrain(3, 1);
    Access::SetWater(t, 1, 0, 100.0f);

    // Step 1: nothing is active yet; the wet cell and its neighbours become so.
    t.FlowWater();
    EXPECT_EQ(t.WaterDepthLayer(), (std::vector<float>{0.0f, 100.0f, 0.0f}));
    EXPECT_EQ(t.WetLayer(), (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_EQ(t.ActiveLayer(), (std::vector<std::int32_t>{1, 1, 1}));

    // Step 2: the middle pushes on each side with k × 100 × 100 (the rows
    // above and below are the cell itself and push nothing).
    t.FlowWater();
    const float sideSpeed = kDt * kK * 10000.0f * kDamp;
    const float middleSpeed = -2.0f * kDt * kK * 10000.0f * kDamp;
    EXPECT_NEAR(t.WaterSpeedLayer()[0], sideSpeed, 1e-3f);
    EXPECT_NEAR(t.WaterSpeedLayer()[2], sideSpeed, 1e-3f);
    EXPECT_NEAR(t.WaterSpeedLayer()[1], middleSpeed, 1e-3f);
    EXPECT_NEAR(t.GetWaterSample(0, 0), kDt * sideSpeed, 1e-4f);
    EXPECT_NEAR(t.GetWaterSample(1, 0), 100.0f + kDt * middleSpeed, 1e-3f);
    EXPECT_NEAR(t.SurfaceLayer()[0], t.GetWaterSample(0, 0), 1e-6f);
    EXPECT_NEAR(TotalWater(t), 100.0f, 1e-3f);
}

TEST_F(TerrainTest, WaterIsKeptStaysInsideTheGridAndLeavesFarDryCellsAlone) {
    // A lake in the corner of a flat 16 × 16 grid, against two edges.
    CTerrain& t = MakeTerrain(16, 16, 1.0f, 2000.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) Access::SetWater(t, col, row, 400.0f);
    // A stale surface on a far dry cell shows it is never computed.
    const std::size_t far = Access::Cell(t, 15, 15);
    Access::SetGround(t, 15, 15, 2000.0f);
    const float staleSurface = 1234.0f;
    CTerrainTestAccess::SetSurface(t, 15, 15, staleSurface);
    for (int i = 0; i < 40; ++i) {
        t.FlowWater();
        ASSERT_NEAR(TotalWater(t), 9.0f * 400.0f, 0.5f) << "step " << i;
    }
    for (float d : t.WaterDepthLayer()) EXPECT_GE(d, 0.0f);
    EXPECT_GT(t.GetWaterSample(4, 4), 0.0f); // it spread
    EXPECT_EQ(t.GetWaterSample(15, 15), 0.0f);
    EXPECT_EQ(t.ActiveLayer()[far], 0);
    EXPECT_EQ(t.SurfaceLayer()[far], staleSurface);
}

TEST_F(TerrainTest, TheCeilingLeavesANegativeDepthUntilTheNextStepDropsIt) {
    // One cell: no neighbour pushes, no donor within reach.
    CTerrain& t = MakeTerrain(1, 1, 1.0f, 9800.0f);
    Access::SetWater(t, 0, 0, 200.0f);
    t.FlowWater(); // becomes active
    EXPECT_EQ(t.GetWaterSample(0, 0), 200.0f);
    t.FlowWater(); // active: held under 9700
    EXPECT_EQ(t.GetWaterSample(0, 0), -100.0f);
    EXPECT_EQ(t.SurfaceLayer()[0], 9700.0f);
    EXPECT_EQ(t.ActiveLayer()[0], 1);
    t.FlowWater(); // the deficit finds no donor; dry, so inactive and emptied
    EXPECT_EQ(t.GetWaterSample(0, 0), 0.0f);
    EXPECT_EQ(t.ActiveLayer()[0], 0);
    EXPECT_EQ(t.SurfaceLayer()[0], 9700.0f);
}

TEST_F(TerrainTest, AnOverdrawnCellIsRefilledFromDonorsTheRandomSourcePicks) {
    // A still lake of 100 on 21 × 21; the middle cell is 40 short and sinking
    // at 8 a second. Nothing is active, so the step only integrates,
    // refills and flags.
    CTerrain& t = MakeTerrain(21, 21);
    for (int row = 0; row < 21; ++row)
        for (int col = 0; col < 21; ++col) Access::SetWater(t, col, row, 100.0f);
    Access::SetWater(t, 10, 10, -39.8f);
    const std::size_t middle = Access::Cell(t, 10, 10);
    CTerrainTestAccess::SetSpeed(t, 10, 10, -8.0f);

    // The donors the step will pick: every target lies inside the grid.
    KestSeedRandom(77);
    const auto offset = [] {
        const int size = KestRand() % 10 + 1;
        return KestRand() % 2 != 0 ? size : -size;
    };
    int first[2], second[2];
    first[0] = offset();
    first[1] = offset();
    second[0] = offset();
    second[1] = offset();
    KestSeedRandom(77);
    t.FlowWater();

    // The first gives a quarter (25) with 25/40 of the speed, the second the
    // remaining 15 (it holds more than four times that) with the rest.
    EXPECT_EQ(t.GetWaterSample(10, 10), 0.0f);
    EXPECT_EQ(t.WaterSpeedLayer()[middle], 0.0f);
    const std::size_t a = Access::Cell(t, 10 + first[0], 10 + first[1]);
    const std::size_t b = Access::Cell(t, 10 + second[0], 10 + second[1]);
    if (a == b) {
        EXPECT_NEAR(t.WaterDepthLayer()[a], 60.0f, 1e-3f);
        EXPECT_NEAR(t.WaterSpeedLayer()[a], -8.0f, 1e-3f);
    } else {
        EXPECT_NEAR(t.WaterDepthLayer()[a], 75.0f, 1e-3f);
        EXPECT_NEAR(t.WaterSpeedLayer()[a], -5.0f, 1e-3f);
        EXPECT_NEAR(t.WaterDepthLayer()[b], 85.0f, 1e-3f);
        EXPECT_NEAR(t.WaterSpeedLayer()[b], -3.0f, 1e-3f);
    }
    // The donors gave what the cell lacked.
    EXPECT_NEAR(TotalWater(t), 440.0f * 100.0f - 40.0f, 0.05f);
}
