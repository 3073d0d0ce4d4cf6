// The terrain's cell edits: ground raised within its range or set freely,
// water added, set, levelled and set over a connected lake, land types set
// and flood-filled, and what each does to the surface, the splats and the
// edit counter.
#include "tests/terrain/terrain_fixture.h"

#include <cmath>
#include <limits>

namespace {

using Access = CTerrainTestAccess;

} // namespace

TEST_F(TerrainTest, GroundEditsKeepTheSurfaceOnTheWaterAndRestartTheEditCounter) {
    const CLandType* grass = AddLandType(ColorRGBA(0.2f, 0.6f, 0.2f));
    CTerrain& t = MakeTerrain(4, 4, 1.0f, 5000.0f, grass);
    Access::SetWater(t, 1, 1, 300.0f);

    struct Case {
        const char* what;
        bool set;
        float value, ground;
    } cases[] = {
        {"raise within the range", false, 1200.0f, 6200.0f},
        {"raise past the top stops at 10000", false, 9000.0f, 10000.0f},
        {"lower past 0 stops at 0", false, -20000.0f, 0.0f},
        {"set above the top is stored", true, 12345.0f, 12345.0f},
        {"set below 0 is stored", true, -50.0f, -50.0f},
    };
    for (const Case& c : cases) {
        t.Update(0.0f);
        ASSERT_GT(t.EditCounter(), 0);
        if (c.set) t.SetGround(1, 1, c.value);
        else t.RaiseGround(1, 1, c.value);
        EXPECT_EQ(t.GetGroundSample(1, 1), c.ground) << c.what;
        EXPECT_EQ(t.SurfaceLayer()[Access::Cell(t, 1, 1)], c.ground + 300.0f) << c.what;
        EXPECT_EQ(t.GetWaterSample(1, 1), 300.0f) << c.what;
        EXPECT_EQ(t.EditCounter(), 0) << c.what;
    }
    // The edited cell's splat was scattered anew from its height: brighter
    // ground is higher, so the splat sits where the last value puts it.
    const CGroundSplat& splat = t.Splat(Access::Cell(t, 1, 1));
    EXPECT_LT(splat.z, t.Splat(Access::Cell(t, 0, 0)).z);

    // Outside the grid nothing changes, and the counter keeps counting.
    t.Update(0.0f);
    const std::vector<float> ground = t.GroundLayer();
    t.RaiseGround(-1, 0, 100.0f);
    t.SetGround(4, 0, 100.0f);
    t.SetGround(0, 4, 100.0f);
    EXPECT_EQ(t.GroundLayer(), ground);
    EXPECT_EQ(t.EditCounter(), 1);
}

TEST_F(TerrainTest, WaterEditsAddSetAndLevel) {
    CTerrain& t = MakeTerrain(3, 2, 1.0f, 1000.0f);
    const std::size_t c = Access::Cell(t, 1, 0);

    t.AddWater(1, 0, 3.0f);
    EXPECT_EQ(t.GetWaterSample(1, 0), 3.0f);
    EXPECT_EQ(t.SurfaceLayer()[c], 1003.0f);
    // Taking more than is there empties the cell; the surface loses what was.
    t.AddWater(1, 0, -5.0f);
    EXPECT_EQ(t.GetWaterSample(1, 0), 0.0f);
    EXPECT_EQ(t.SurfaceLayer()[c], 1000.0f);

    // Setting a depth stops the column; adding keeps its speed.
    t.SetWaterDepthAt(1, 0, 40.0f);
    EXPECT_EQ(t.GetWaterSample(1, 0), 40.0f);
    EXPECT_EQ(t.SurfaceLayer()[c], 1040.0f);
    EXPECT_EQ(t.WaterSpeedLayer()[c], 0.0f);
    t.AddWater(7, 7, 5.0f);
    t.SetWaterDepthAt(-1, 0, 5.0f);
    EXPECT_EQ(t.GetWaterSample(0, 0), 0.0f);

    // The level in world units over a ground of 1000 raw (2 world) and one
    // cell at 6000 raw (12 world).
    Access::SetGround(t, 2, 1, 6000.0f);
    struct Case {
        float level, raw;
    } cases[] = {
        {5.0f, 2500.0f},                                      // floods the low cells only
        {-1.0f, 0.0f},                                        // below 0: every cell dry
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},      // not a number: dry
        {30.0f, 10000.0f},                                    // held at 20 world, not 15000 raw
    };
    for (const Case& k : cases) {
        t.SetWaterLevel(k.level);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                const float g = t.GetGroundSample(col, row);
                const float depth = g >= k.raw ? 0.0f : k.raw - g;
                EXPECT_EQ(t.GetWaterSample(col, row), depth) << k.level << " at " << col << "," << row;
                EXPECT_EQ(t.SurfaceLayer()[Access::Cell(t, col, row)], g + depth);
                EXPECT_EQ(t.WaterSpeedLayer()[Access::Cell(t, col, row)], 0.0f);
            }
        }
    }
}

TEST_F(TerrainTest, ConnectedWaterDepthSetsTheWholeLakeAndStopsAtDryCells) {
    // Two lakes split by a dry column (depth 0.1 counts as dry), on 5 × 3:
    //   A A . B B
    //   A A . B B
    //   A . . B B
    CTerrain& t = MakeTerrain(5, 3);
    const char* rows[] = {"AA.BB", "AA.BB", "A..BB"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            Access::SetWater(t, col, row, rows[row][col] == '.' ? 0.1f : 50.0f);

    t.SetConnectedWaterDepth(0, 2, 7.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            const char k = rows[row][col];
            const float want = k == 'A' ? 7.0f : k == 'B' ? 50.0f : 0.1f;
            EXPECT_EQ(t.GetWaterSample(col, row), want) << col << "," << row;
        }
    }
    // From a dry cell, nothing.
    t.SetConnectedWaterDepth(2, 0, 9.0f);
    t.SetConnectedWaterDepth(9, 0, 9.0f);
    EXPECT_EQ(t.GetWaterSample(2, 0), 0.1f);
    EXPECT_EQ(t.GetWaterSample(3, 0), 50.0f);
}

TEST_F(TerrainTest, LandTypeEditsAndTheFloodFillStopAtOtherTypes) {
    // Type 1 in a ring of type 2 splits the grid; the fill from the corner
    // reaches its own region and no further.
    //   0 0 2 0
    //   0 2 0 0
    //   2 0 0 0
    CTerrain& t = MakeTerrain(4, 3);
    const char* rows[] = {"0020", "0200", "2000"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) Access::SetLandType(t, col, row, static_cast<std::uint16_t>(rows[row][col] - '0'));

    EXPECT_FALSE(t.SetCellLandType(-1, 1));
    EXPECT_FALSE(t.SetCellLandType(12, 1));
    EXPECT_FALSE(t.SetCellLandType(0, 0)); // already that type
    EXPECT_TRUE(t.SetCellLandType(0, 5));
    EXPECT_EQ(t.GetLandTypeAt(0, 0), 5);
    t.SetLandTypeAt(0, 0, 0);
    t.SetLandTypeAt(4, 0, 3); // outside: nothing

    t.FloodFillLandType(0, 0, 1);
    const char* filled[] = {"1120", "1200", "2000"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(t.GetLandTypeAt(col, row), filled[row][col] - '0') << col << "," << row;

    // Filling a region with its own type changes nothing.
    t.FloodFillLandType(3, 2, 0);
    t.FloodFillLandType(-1, 0, 4);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(t.GetLandTypeAt(col, row), filled[row][col] - '0');

    // The large region fills across every row.
    t.FloodFillLandType(3, 2, 7);
    EXPECT_EQ(t.GetLandTypeAt(2, 1), 7);
    EXPECT_EQ(t.GetLandTypeAt(3, 0), 7);
    EXPECT_EQ(t.GetLandTypeAt(1, 2), 7);
    EXPECT_EQ(t.GetLandTypeAt(2, 0), 2);
}
