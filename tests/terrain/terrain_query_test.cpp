// The terrain grid's point queries on hand-made grids: heights inside, on
// the edges and outside, the normals of ground and water, land types and
// traction, and what sizing and destruction do to the grid and its members.
#include "tests/terrain/terrain_fixture.h"

#include "terrain/paint_item.h"

#include <bit>
#include <cmath>

namespace {

using Access = CTerrainTestAccess;

constexpr float kWorld = 0.002f; // world units per raw unit

class CountedItem : public CPaintItem {
public:
    explicit CountedItem(int* deleted) : m_deleted(deleted) {}
    ~CountedItem() override { ++*m_deleted; }
    void GetBounds(Vec2* min, Vec2* max) override { *min = {0, 0}; *max = {1, 1}; }
    void Draw() override {}

private:
    int* m_deleted;
};

} // namespace

TEST_F(TerrainTest, HeightsAtSamplesBetweenThemAndAcrossTheLastCell) {
    CTerrain& t = MakeTerrain(4, 2);
    Access::SetGround(t, 0, 0, 1000.0f);
    Access::SetGround(t, 1, 0, 3000.0f);
    Access::SetGround(t, 2, 0, 5000.0f);
    Access::SetGround(t, 3, 0, 7000.0f);
    Access::SetGround(t, 0, 1, 1000.0f);
    Access::SetGround(t, 1, 1, 3000.0f);
    Access::SetGround(t, 2, 1, 5000.0f);
    Access::SetGround(t, 3, 1, 7000.0f);

    struct Case {
        float x, y, world;
    } cases[] = {
        {1.0f, 0.0f, 3000.0f * kWorld},   // a sample point
        {1.5f, 0.0f, 4000.0f * kWorld},   // halfway along a row
        {1.5f, 0.5f, 4000.0f * kWorld},   // inside a cell of equal rows
        {3.5f, 0.0f, 3500.0f * kWorld},   // the last cell falls toward column 4, outside
        {4.0f, 0.0f, 0.0f},               // the far edge
        {-0.5f, 0.0f, 0.0f},              // column 0 extrapolated: 1000 - 0.5 × 2000
        {1.0f, 1.5f, 1500.0f * kWorld},   // the last row falls toward row 2, outside
        {9.0f, 9.0f, 0.0f},               // outside altogether
    };
    for (const Case& c : cases) EXPECT_NEAR(t.GetHeight(c.x, c.y), c.world, 1e-5f) << c.x << ", " << c.y;
    EXPECT_EQ(t.GetGroundSample(3, 1), 7000.0f);
    EXPECT_EQ(t.GetGroundSample(4, 0), 0.0f);
    EXPECT_EQ(t.GetGroundSample(-1, 0), 0.0f);
}

TEST_F(TerrainTest, HeightIsTheCoonsFormInSinglePrecision) {
    // Bit patterns of the patch evaluated term by term in float; the plain
    // bilinear formula differs from them in the last bits.
    struct Case {
        float s00, s10, s01, s11, x, y;
        std::uint32_t bits;
    } cases[] = {
        {9894.0f, 7766.0f, 9516.0f, 1073.0f, 0.621f, 0.014f, 0x41883270u},
        {2467.0f, 3799.0f, 2484.0f, 8571.0f, 0.4f, 0.76f, 0x410ea9e5u},
    };
    CTerrain& t = MakeTerrain(2, 2);
    for (const Case& c : cases) {
        Access::SetGround(t, 0, 0, c.s00);
        Access::SetGround(t, 1, 0, c.s10);
        Access::SetGround(t, 0, 1, c.s01);
        Access::SetGround(t, 1, 1, c.s11);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t.GetHeight(c.x, c.y)), c.bits);
    }
}

TEST_F(TerrainTest, NormalsOfGroundAndWater) {
    CTerrain& t = MakeTerrain(8, 8, 1.0f, 5000.0f);
    const Vec3 up{0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(t.NormalAt(3.3f, 4.6f).NearlyEquals(up));
    EXPECT_TRUE(t.WaterNormalAt(3.3f, 4.6f).NearlyEquals(up));

    // Ground rising 500 raw (1 world unit) a column: a slope of 1 along x.
    // Water deepening 250 raw a row: a slope of 0.5 along y. The sum of the
    // four differences is (-2 × 0.1 × slope, ..., 0.4).
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) {
            Access::SetGround(t, col, row, 500.0f * static_cast<float>(col));
            Access::SetWater(t, col, row, 250.0f * static_cast<float>(row));
        }
    }
    Vec3 ground{-1.0f, 0.0f, 2.0f};
    ground.Normalize();
    Vec3 water{0.0f, -1.0f, 4.0f};
    water.Normalize();
    const Vec3 n = t.NormalAt(3.5f, 4.5f);
    const Vec3 w = t.WaterNormalAt(3.5f, 4.5f);
    EXPECT_NEAR(n.x, ground.x, 1e-4f);
    EXPECT_NEAR(n.y, ground.y, 1e-4f);
    EXPECT_NEAR(n.z, ground.z, 1e-4f);
    EXPECT_NEAR(w.x, water.x, 1e-4f);
    EXPECT_NEAR(w.y, water.y, 1e-4f);
    EXPECT_NEAR(w.z, water.z, 1e-4f);
    EXPECT_NEAR(t.GetWaterDepth(3.0f, 4.0f), 1000.0f * kWorld, 1e-5f);
}

TEST_F(TerrainTest, LandTypesAndTraction) {
    CLandType* grass = AddLandType(ColorRGBA(0, 1, 0));
    CLandType* ice = AddLandType(ColorRGBA(1, 1, 1));
    ice->traction = 0.25f;
    CTerrain& t = MakeTerrain(4, 4, 1.0f, 0.0f, grass);
    Access::SetLandType(t, 2, 3, 1);
    Access::SetLandType(t, 3, 3, kNoLandType);

    EXPECT_EQ(t.GetLandTypeAt(0, 0), 0);
    EXPECT_EQ(t.GetLandTypeAt(2, 3), 1);
    EXPECT_EQ(t.GetLandTypeAt(4, 0), kNoLandType);
    EXPECT_EQ(t.GetLandTypeAt(0, -1), kNoLandType);
    EXPECT_EQ(t.TractionAt(2, 3), 0.25f);
    EXPECT_EQ(t.TractionAt(0, 0), 1.0f);
    EXPECT_EQ(t.TractionAt(3, 3), 1.0f);  // no land type
    EXPECT_EQ(t.TractionAt(-1, 2), 1.0f); // outside

    // The land types cleared under a living terrain: the indices name nothing.
    ClearLandTypes();
    EXPECT_EQ(t.TractionAt(2, 3), 1.0f);
    EXPECT_EQ(t.GetLandTypeAt(2, 3), 1);
}

TEST_F(TerrainTest, NewFlatTerrainWithoutLandTypesAndBeforeAnySize) {
    CTerrain empty;
    EXPECT_EQ(empty.Width(), -1);
    EXPECT_EQ(empty.GetHeight(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(empty.GetLandTypeAt(0, 0), kNoLandType);
    EXPECT_EQ(empty.TractionAt(0, 0), 1.0f);

    CTerrain& t = MakeTerrain(3, 2, 1.0f, 10000.0f, nullptr);
    EXPECT_EQ(t.CellCount(), 6);
    for (std::uint16_t lt : t.LandTypeLayer()) EXPECT_EQ(lt, kNoLandType);
    for (float s : t.SurfaceLayer()) EXPECT_EQ(s, 10000.0f);
    EXPECT_EQ(t.GetHeight(1.0f, 0.0f), 20.0f);
    EXPECT_NE(t.WaterTexture(), nullptr);
    EXPECT_NE(t.SparkleTexture(), nullptr);
    EXPECT_NE(t.RippleTexture(), nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());

    // Both renderables span the grid up to height 20.
    CRenderable& ground = t.GroundRenderable();
    EXPECT_EQ(ground.WorldBoxMax(), (Vec3{3.0f, 2.0f, 20.0f}));
    EXPECT_EQ(t.WaterRenderable().WorldBoxMin(), (Vec3{}));
    EXPECT_FALSE(ground.castsShadow);
    EXPECT_FALSE(t.WaterRenderable().opaque);
}

TEST_F(TerrainTest, MissingTextureFolderCountsAsNoPrefix) {
    GlobalVars().Remove("path_texture");
    MakeTerrain(2, 2);
    // The table's box for the variable, then the library's for the file
    // looked up with no prefix.
    ASSERT_GE(MessageBoxJournal().size(), 2u);
    EXPECT_NE(MessageBoxJournal()[0].text.find("path_texture"), std::string::npos);
    EXPECT_NE(MessageBoxJournal()[1].text.find("sky_01.tga"), std::string::npos);
    EXPECT_EQ(terrain->WaterTexture(), nullptr);
}

TEST_F(TerrainTest, ResizeDropsPaintAndKeepsTheChunkGrid) {
    CTerrain& t = MakeTerrain(8, 8);
    t.SetPaintTiles(510, 255, 256);
    int deleted = 0;
    t.QueuePaint(std::make_unique<CountedItem>(&deleted));
    t.QueuePaint(std::make_unique<CountedItem>(&deleted));
    t.Resize(16, 4, 2.0f, 2.0f);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(t.PendingPaint().empty());
    EXPECT_EQ(t.ChunkColumns(), 2);
    EXPECT_EQ(t.ChunkRows(), 1);
    EXPECT_EQ(t.Chunks().size(), 2u);
    EXPECT_TRUE(t.RebuildsAll());
    EXPECT_EQ(t.CellCount(), 64);
    EXPECT_EQ(t.GroundLayer().size(), 64u);

    t.Resize(-3, 5, 1.0f, 1.0f); // no grid at all rather than a bad one
    EXPECT_EQ(t.CellCount(), 0);
    EXPECT_EQ(t.GetHeight(0.5f, 0.5f), 0.0f);
}

TEST_F(TerrainTest, DestroyedTerrainDetachesItsMembers) {
    CTerrainContact a, b;
    {
        CTerrain t;
        t.Add(&a);
        t.Add(&b);
        EXPECT_EQ(b.owner, &t);
        EXPECT_EQ(b.index, 1);
    }
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(a.index, -1);
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_EQ(b.index, -1);
}
